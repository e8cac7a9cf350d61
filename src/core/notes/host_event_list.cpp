// Null-safe calls on the host's event list and the outgoing note record (framework core).
#include "core/notes/host_event_list.h"

namespace kestle::core {

using Steinberg::Vst::Event;
using Steinberg::Vst::IEventList;

int32_t getEventCount(IEventList* list) {
  return list ? list->getEventCount() : 0;
}

Steinberg::tresult getEvent(IEventList* list, int32_t index, Event* event) {
  // The host call takes the record by reference, so a null pointer has to be caught before it is
  // dereferenced. The index goes to the host unchecked.
  if (list == nullptr || event == nullptr) return Steinberg::kResultFalse;
  return list->getEvent(index, *event);
}

Event makeOutputNote(int32_t sampleOffset, int16_t channel, int16_t pitch, uint8_t velocity,
                     bool noteOn) {
  Event e{};
  e.busIndex = 0;
  e.sampleOffset = sampleOffset;
  e.ppqPosition = 0;
  e.flags = 0;
  // 127 gives 1.0 and 64 about 0.504. Nothing is clamped here: a byte above 127 would give more
  // than 1, so sendQueuedNotes drops such notes beforehand.
  const float fraction = static_cast<float>(velocity) / 127.0f;
  if (noteOn) {
    e.type = Event::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.tuning = 0;
    e.noteOn.velocity = fraction;
    e.noteOn.length = 0;
    // VST 3 uses -1 for a note without an ID, which leaves channel and pitch to pair a note-off
    // with its note-on.
    e.noteOn.noteId = -1;
  } else {
    e.type = Event::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = fraction;
    e.noteOff.noteId = -1;
    e.noteOff.tuning = 0;
  }
  return e;
}

void addOutputNote(IEventList* list, int32_t sampleOffset, int16_t channel, int16_t pitch,
                   uint8_t velocity, bool noteOn) {
  if (list == nullptr) return;
  // addEvent takes a non-const reference, so the record needs a name.
  Event e = makeOutputNote(sampleOffset, channel, pitch, velocity, noteOn);
  list->addEvent(e);
}

}  // namespace kestle::core
