// The buses of one processor (framework layer): fixed lists of audio and event buses whose only
// changing part is each bus's shared activation flag. Made by the Builder (builder.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/bus/info.h"
#include "support/error.h"

namespace kestle::bus {

class Configuration {
 public:
  // Any thread. A bus's index counts only the buses of its direction in its media type's list.
  int32_t GetBusCount(MediaType mediaType, Direction direction) const;
  // A copy with IsActive set to the live state; it shares the bus's activation flag.
  std::optional<Info> GetBusInfo(MediaType mediaType, Direction direction, int32_t index) const;
  // Any thread (atomic store). ErrBusNotFound, wrapped with the three arguments, for no such bus.
  Error SetBusActive(MediaType mediaType, Direction direction, int32_t index, bool state);

  // Any thread, no copy: the bus itself, or null. Lets the audio thread read activation states.
  const Info* findBus(MediaType mediaType, Direction direction, int32_t index) const;
  const std::vector<Info>& AudioBuses() const { return audioBuses_; }
  const std::vector<Info>& EventBuses() const { return eventBuses_; }

 private:
  friend class Builder;
  friend std::shared_ptr<Configuration> Stereo();
  const std::vector<Info>* list(MediaType mediaType) const;

  std::vector<Info> audioBuses_;
  std::vector<Info> eventBuses_;
};

}  // namespace kestle::bus
