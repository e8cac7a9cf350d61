// Interface layer: host parameter queues, event lists, audio buffers and reference counts.
#include "abi/host/host_objects.h"

#include "abi/host/table.h"

namespace kestle::abi {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;

// Slots after FUnknown's three, in the order of the VST 3 interface tables.
namespace slot {
constexpr size_t addRef = 1, release = 2;
// Each of these lines indexes a different table, so equal numbers do not clash: slot 3 is
// getParameterCount, getParameterId or getEventCount, depending on the object.
constexpr size_t changesCount = 3, changesData = 4;
constexpr size_t queueId = 3, queueCount = 4, queuePoint = 5;
constexpr size_t eventCount = 3, eventGet = 4, eventAdd = 5;
}  // namespace slot

KESTLE_HOST_CALL
int32_t getParameterChangeCount(IParameterChanges* changes) {
  return usable(changes, slot::changesCount) ? changes->getParameterCount() : 0;
}

// The index goes to the host unchecked. A null the host itself returns passes through too, so
// callers must test the result even for a usable object.
KESTLE_HOST_CALL
IParamValueQueue* getParameterData(IParameterChanges* changes, int32_t index) {
  return usable(changes, slot::changesData) ? changes->getParameterData(index) : nullptr;
}

KESTLE_HOST_CALL
uint32_t getParameterId(IParamValueQueue* queue) {
  return usable(queue, slot::queueId) ? queue->getParameterId() : 0;
}

KESTLE_HOST_CALL
int32_t getPointCount(IParamValueQueue* queue) {
  return usable(queue, slot::queueCount) ? queue->getPointCount() : 0;
}

KESTLE_HOST_CALL
tresult getPoint(IParamValueQueue* queue, int32_t index, int32_t* sampleOffset, double* value) {
  if (!usable(queue, slot::queuePoint) || sampleOffset == nullptr || value == nullptr) {
    return kResultFalse;
  }
  // The host writes into a local, so a value it leaves behind with a failing result never reaches
  // the caller.
  double got = 0;
  tresult r = queue->getPoint(index, *sampleOffset, got);
  if (r == kResultOk) *value = got;
  return r;
}

KESTLE_HOST_CALL
int32_t getEventCount(IEventList* list) {
  return usable(list, slot::eventCount) ? list->getEventCount() : 0;
}

KESTLE_HOST_CALL
tresult getEvent(IEventList* list, int32_t index, Event* event) {
  if (!usable(list, slot::eventGet) || event == nullptr) return kResultFalse;
  return list->getEvent(index, *event);
}

// Unlike the host calls above, this and the two accessors below test nothing: event must be
// non-null and already filled.
uint16_t getEventType(const Event* event) {
  return event->type;
}
// noteOn and noteOff share storage in Event, so check the type before using either pointer. It
// points into the event itself and lasts no longer than that.
NoteOnEvent* getNoteOnEvent(Event* event) {
  return &event->noteOn;
}
NoteOffEvent* getNoteOffEvent(Event* event) {
  return &event->noteOff;
}

KESTLE_HOST_CALL
void addOutputNote(IEventList* list, int32_t sampleOffset, int16_t channel, int16_t pitch,
                   uint8_t velocity, bool noteOn) {
  if (!usable(list, slot::eventAdd)) return;
  Event e{};
  e.busIndex = 0;
  e.sampleOffset = sampleOffset;
  // 127 becomes 1.0, 64 about 0.504 and 0 stays 0. Only the noteOn flag picks the event kind, so
  // velocity 0 with noteOn still goes out as a note-on.
  const float v = static_cast<float>(velocity) / 127.0f;
  if (noteOn) {
    e.type = Event::kNoteOnEvent;
    // Tuning and length are 0, and the note ID of -1 means none is given.
    e.noteOn = NoteOnEvent{channel, pitch, 0.0f, v, 0, -1};
  } else {
    e.type = Event::kNoteOffEvent;
    // The field order differs from NoteOnEvent: velocity comes third here and tuning last.
    e.noteOff = NoteOffEvent{channel, pitch, v, -1, 0.0f};
  }
  list->addEvent(e);
}

KESTLE_HOST_CALL
void funknown_addRef(Steinberg::FUnknown* obj) {
  if (usable(obj, slot::addRef)) obj->addRef();
}

KESTLE_HOST_CALL
void funknown_release(Steinberg::FUnknown* obj) {
  if (usable(obj, slot::release)) obj->release();
}

}  // namespace kestle::abi
