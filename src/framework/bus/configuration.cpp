// Bus queries and activation (framework layer).
#include "framework/bus/configuration.h"

#include "support/format.h"

namespace kestle::bus {

// Answers bus queries by walking one media type's list and counting only the buses of the wanted
// direction. findBus does the lookup for both GetBusInfo and SetBusActive; the lists themselves
// are not changed here, only a bus's activation state.
const std::vector<Info>* Configuration::list(MediaType mediaType) const {
  switch (mediaType) {
    case MediaType::Audio:
      return &audioBuses_;
    case MediaType::Event:
      return &eventBuses_;
  }
  // Reached when mediaType holds a value outside the two cases; callers then report no buses or no
  // bus.
  return nullptr;
}

const Info* Configuration::findBus(MediaType mediaType, Direction direction, int32_t index) const {
  const std::vector<Info>* buses = list(mediaType);
  if (!buses) return nullptr;
  // With input, output, input in the list, input index 1 is the third entry. A negative or too
  // large index matches nothing and ends in null.
  int32_t position = 0;
  for (const Info& info : *buses) {
    if (info.Direction != direction) continue;
    if (position == index) return &info;
    ++position;
  }
  return nullptr;
}

int32_t Configuration::GetBusCount(MediaType mediaType, Direction direction) const {
  const std::vector<Info>* buses = list(mediaType);
  if (!buses) return 0;
  int32_t count = 0;
  for (const Info& info : *buses) {
    if (info.Direction == direction) ++count;
  }
  return count;
}

std::optional<Info> Configuration::GetBusInfo(MediaType mediaType, Direction direction,
                                              int32_t index) const {
  const Info* bus = findBus(mediaType, direction, index);
  if (!bus) return std::nullopt;
  Info snapshot = *bus;
  snapshot.IsActive = bus->Active();
  return snapshot;
}

Error Configuration::SetBusActive(MediaType mediaType, Direction direction, int32_t index,
                                  bool state) {
  // findBus returns a const pointer, but this method is not const, so the bus may be changed
  // through the cast.
  Info* bus = const_cast<Info*>(findBus(mediaType, direction, index));
  if (!bus) {
    return errorf("%w: mediaType=%d, direction=%d, index=%d", ErrBusNotFound,
                  static_cast<int32_t>(mediaType), static_cast<int32_t>(direction), index);
  }
  bus->setActive(state);
  return Error();
}

}  // namespace kestle::bus
