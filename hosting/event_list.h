// Host side: an IEventList of fixed capacity, used for a block's input events and to collect a
// plug-in's output events; clear() readies it for the next block without allocating.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/vst/ivstevents.h"

namespace kestle::hosting {

class EventList final : public HostObject<Steinberg::Vst::IEventList> {
 public:
  explicit EventList(int32_t capacity) : events_(static_cast<size_t>(capacity)) {}

  Steinberg::int32 PLUGIN_API getEventCount() override { return count_; }
  // kResultFalse for an index outside the list, and e is left as it was.
  Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
  // kResultFalse when the list is full.
  Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

  std::span<const Steinberg::Vst::Event> events() const {
    return {events_.data(), static_cast<size_t>(count_)};
  }
  void clear() { count_ = 0; }

 private:
  std::vector<Steinberg::Vst::Event> events_;  // sized once
  int32_t count_ = 0;
};

// A note-on event as a host sends it (bus 0, no tuning, no length).
Steinberg::Vst::Event noteOnEvent(int32_t sampleOffset, int16_t channel, int16_t pitch,
                                  float velocity, int32_t noteId = -1);
Steinberg::Vst::Event noteOffEvent(int32_t sampleOffset, int16_t channel, int16_t pitch,
                                   float velocity, int32_t noteId = -1);

}  // namespace kestle::hosting
