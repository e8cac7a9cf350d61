// Interface layer: accessors through which the framework core reads and calls host objects
// during one call (parameter queues, event lists, audio buffers, reference counts). Each tests
// the object, makes at most one host call and hands back plain values; an unusable object gives
// the neutral answer listed beside each. They keep no state and may be called from any thread.
#pragma once

#include <cstdint>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace kestle::abi {

using Steinberg::tresult;
using Steinberg::Vst::AudioBusBuffers;
using Steinberg::Vst::Event;
using Steinberg::Vst::IEventList;
using Steinberg::Vst::IParameterChanges;
using Steinberg::Vst::IParamValueQueue;
using Steinberg::Vst::NoteOffEvent;
using Steinberg::Vst::NoteOnEvent;

// 0 for an unusable object.
int32_t getParameterChangeCount(IParameterChanges* changes);
// Null for an unusable object.
IParamValueQueue* getParameterData(IParameterChanges* changes, int32_t index);
// 0 for an unusable queue.
uint32_t getParameterId(IParamValueQueue* queue);
// 0 for an unusable queue.
int32_t getPointCount(IParamValueQueue* queue);
// The host's result; kResultFalse for an unusable queue or a null destination. The host writes
// sampleOffset itself; value changes only when the host answers kResultOk.
tresult getPoint(IParamValueQueue* queue, int32_t index, int32_t* sampleOffset, double* value);

// 0 for an unusable list.
int32_t getEventCount(IEventList* list);
// The host's result (it fills event); kResultFalse for an unusable list or a null record.
tresult getEvent(IEventList* list, int32_t index, Event* event);
uint16_t getEventType(const Event* event);
NoteOnEvent* getNoteOnEvent(Event* event);
NoteOffEvent* getNoteOffEvent(Event* event);
// Sends one note to the host's output list: a note-on when noteOn, else a note-off, on bus 0 with
// the velocity byte scaled to 0…1. Nothing happens for an unusable list; the answer is ignored.
void addOutputNote(IEventList* list, int32_t sampleOffset, int16_t channel, int16_t pitch,
                   uint8_t velocity, bool noteOn);

// A field, not a host call: inline, as every block reads it of every bus.
inline float** getChannelBuffers32(AudioBusBuffers* buffers) {
  return buffers->channelBuffers32;
}

// Nothing happens for an unusable object.
void funknown_addRef(Steinberg::FUnknown* obj);
void funknown_release(Steinberg::FUnknown* obj);

}  // namespace kestle::abi
