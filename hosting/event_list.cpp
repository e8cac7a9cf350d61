// Host side: the fixed-capacity event list and note event makers.
#include "hosting/event_list.h"

namespace kestle::hosting {

using namespace Steinberg;

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e) {
  // Checked against count_, not the capacity: slots past count_ can still hold events from before
  // a clear().
  if (index < 0 || index >= count_) return kResultFalse;
  e = events_[static_cast<size_t>(index)];
  return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e) {
  // With a capacity of 2, the third add finds count_ at 2 and is refused. The vector never grows.
  if (count_ >= static_cast<int32_t>(events_.size())) return kResultFalse;
  events_[static_cast<size_t>(count_++)] = e;
  return kResultOk;
}

Vst::Event noteOnEvent(int32_t sampleOffset, int16_t channel, int16_t pitch, float velocity,
                       int32_t noteId) {
  // Zeroing first also settles the fields not set below, such as the musical position and the
  // flags.
  Vst::Event e{};
  e.sampleOffset = sampleOffset;
  e.type = Vst::Event::kNoteOnEvent;
  e.noteOn.channel = channel;
  e.noteOn.pitch = pitch;
  e.noteOn.velocity = velocity;
  e.noteOn.noteId = noteId;
  return e;
}

Vst::Event noteOffEvent(int32_t sampleOffset, int16_t channel, int16_t pitch, float velocity,
                        int32_t noteId) {
  Vst::Event e{};
  e.sampleOffset = sampleOffset;
  // noteOff shares its storage with the other event kinds, so readers rely on type to pick the
  // right member.
  e.type = Vst::Event::kNoteOffEvent;
  e.noteOff.channel = channel;
  e.noteOff.pitch = pitch;
  e.noteOff.velocity = velocity;
  e.noteOff.noteId = noteId;
  return e;
}

}  // namespace kestle::hosting
