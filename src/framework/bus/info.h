// One audio or event bus as the framework describes it (framework layer), with the activation
// flag that every copy of the description shares, and the bus unit's fixed errors.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "support/error.h"

namespace kestle::bus {

enum class MediaType : int32_t { Audio = 0, Event = 1 };
enum class Direction : int32_t { Input = 0, Output = 1 };
enum class Type : int32_t { Main = 0, Auxiliary = 1 };

inline const Error ErrBusNotFound = Error::New("bus not found");
inline const Error ErrNoMainOutputBus =
    Error::New("configuration must have at least one main output bus (audio or event)");
inline const Error ErrInvalidChannelCount = Error::New("invalid channel count");
inline const Error ErrChannelCountTooHigh = Error::New("channel count exceeds maximum");

class Info {
 public:
  bus::MediaType MediaType = bus::MediaType::Audio;
  bus::Direction Direction = bus::Direction::Input;
  int32_t ChannelCount = 0;
  std::string Name;
  Type BusType = Type::Main;
  // The activation state of a bus without a shared flag; in a snapshot, the live state.
  bool IsActive = false;

  // Any thread. Inline: every audio block asks it of every bus.
  bool Active() const { return active_ ? active_->load(std::memory_order_acquire) : IsActive; }
  bool DefaultActive() const;
  // Any thread: stores into the shared flag, which every copy sees, and counts the change
  // (activationChanges).
  void setActive(bool state);

 private:
  friend Info newInfo(bus::MediaType, bus::Direction, int32_t, std::string);
  bool defaultActive_ = false;
  std::shared_ptr<std::atomic<bool>> active_;
};

// A main bus, active and active by default, with a new shared activation flag.
Info newInfo(MediaType mediaType, Direction direction, int32_t channels, std::string name);

namespace detail {
// Raised by Info::setActive after the flag's store.
extern std::atomic<uint64_t> activationCount;
}  // namespace detail

// How many times any bus of any instance has had its activation set: while the count stays,
// every flag reads as it did, so a block whose buses were mapped at that count need not read
// them again. Any thread. Inline: every audio block reads it.
inline uint64_t activationChanges() {
  return detail::activationCount.load(std::memory_order_acquire);
}

}  // namespace kestle::bus
