// The three calls the note code makes on a host event list, each safe with a null list.
// Framework core; kept in one place so the boundary checks are written once.
#pragma once

#include <cstdint>

#include "pluginterfaces/vst/ivstevents.h"

namespace kestle::core {

// 0 without a list. Audio thread.
int32_t getEventCount(Steinberg::Vst::IEventList* list);
// The host's answer; kResultFalse without a list or record, which then stays as it was.
// Audio thread.
Steinberg::tresult getEvent(Steinberg::Vst::IEventList* list, int32_t index,
                            Steinberg::Vst::Event* event);
// The host record of an outgoing note: bus 0, no flags, no position or tuning, note ID -1, the
// velocity byte as a fraction of 127. Any thread.
Steinberg::Vst::Event makeOutputNote(int32_t sampleOffset, int16_t channel, int16_t pitch,
                                     uint8_t velocity, bool noteOn);
// Adds that record to the list; nothing without a list. The host's answer is not used: a host
// that refuses a note has no better channel to hear about it. Audio thread.
void addOutputNote(Steinberg::Vst::IEventList* list, int32_t sampleOffset, int16_t channel,
                   int16_t pitch, uint8_t velocity, bool noteOn);

}  // namespace kestle::core
