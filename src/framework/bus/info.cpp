// Bus description and its shared activation flag (framework layer).
#include "framework/bus/info.h"

namespace kestle::bus {

// Builds bus descriptions whose copies share one activation flag, and counts setActive calls so
// that readers know when to reread the flags.
std::atomic<uint64_t> detail::activationCount{0};

Info newInfo(bus::MediaType mediaType, bus::Direction direction, int32_t channels,
             std::string name) {
  Info info;
  info.MediaType = mediaType;
  info.Direction = direction;
  info.ChannelCount = channels;
  info.Name = std::move(name);
  info.BusType = Type::Main;
  info.IsActive = true;
  info.defaultActive_ = true;
  info.active_ = std::make_shared<std::atomic<bool>>(true);
  return info;
}

bool Info::DefaultActive() const {
  return active_ ? defaultActive_ : IsActive;
}

void Info::setActive(bool state) {
  if (active_) {
    active_->store(state, std::memory_order_release);
  } else {
    IsActive = state;
  }
  // Release order after the store: a reader that acquires the new count also sees the new flag.
  // Setting an unchanged state counts too.
  detail::activationCount.fetch_add(1, std::memory_order_release);
}

}  // namespace kestle::bus
