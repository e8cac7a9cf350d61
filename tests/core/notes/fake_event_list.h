// A host event list for tests: hands out prepared events, can refuse chosen indexes, and keeps
// what the module adds.
#pragma once

#include <set>
#include <vector>

#include "pluginterfaces/vst/ivstevents.h"

namespace kestle::core::testing {

using Steinberg::Vst::Event;

// Reference counting is inert here: addRef and release both answer 1 and delete nothing, so the
// test that declares the list owns it and must keep it alive while the module uses it.
class FakeEventList final : public Steinberg::Vst::IEventList {
 public:
  std::vector<Event> events;
  std::set<Steinberg::int32> refused;  // getEvent answers kResultFalse for these
  std::vector<Event> added;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Steinberg::int32 PLUGIN_API getEventCount() override {
    return static_cast<Steinberg::int32>(events.size());
  }
  Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Event& e) override {
    // The range is tested before the refused set, and both before the vector is indexed. On a
    // refusal the caller's record keeps whatever it held.
    if (index < 0 || index >= getEventCount() || refused.count(index)) {
      return Steinberg::kResultFalse;
    }
    e = events[static_cast<size_t>(index)];
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API addEvent(Event& e) override {
    added.push_back(e);
    return Steinberg::kResultFalse;  // the module must not care
  }
};

// Bus, musical position, flags, tuning, length and note id get non-zero values, while the
// converted text the tests compare shows only channel, pitch, velocity and offset.
inline Event hostNoteOn(Steinberg::int32 offset, Steinberg::int16 channel, Steinberg::int16 pitch,
                        float velocity) {
  Event e{};
  e.busIndex = 3;
  e.sampleOffset = offset;
  e.ppqPosition = 12.5;
  e.flags = Event::kIsLive;
  e.type = Event::kNoteOnEvent;
  e.noteOn = {channel, pitch, 7.0f, velocity, 480, 99};
  return e;
}

inline Event hostNoteOff(Steinberg::int32 offset, Steinberg::int16 channel, Steinberg::int16 pitch,
                         float velocity) {
  Event e{};
  e.sampleOffset = offset;
  e.type = Event::kNoteOffEvent;
  // The aggregate order differs from the note-on above: velocity comes third here, and note id
  // precedes tuning.
  e.noteOff = {channel, pitch, velocity, 99, 3.0f};
  return e;
}

}  // namespace kestle::core::testing
