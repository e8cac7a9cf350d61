// Framework core: the bridge entries, the only way the interface layer reaches the framework.
// Each takes an instance handle (where it concerns an instance) and plain numbers, pointers and
// host records, finds the instance, catches every failure for itself and answers a result code
// (0 kResultOk, 1 kResultFalse) or a neutral value. Any thread unless noted; per-instance
// serialisation is the instance's own business.
#pragma once

#include <cstdint>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

namespace kestle::core {

using Handle = uintptr_t;
using Arrangement = Steinberg::Vst::SpeakerArrangement;

// Factory. Null text destinations are skipped.
void BridgeGetFactoryInfo(char* vendor, char* url, char* email, int32_t* flags);
int32_t BridgeCountClasses();
int32_t BridgeGetClassInfo(int32_t index, uint8_t* cid, int32_t* cardinality, char* category,
                           char* name);
// A new component object with one reference for the caller, or null. On null, `refusal` (when
// given) receives the code for the host: kOutOfMemory once every handle was handed out,
// kNoInterface for everything else.
Steinberg::FUnknown* BridgeCreateInstance(const uint8_t* cid, int32_t* refusal = nullptr);
// The interface layer's final release, before it frees the object.
void BridgeReleaseComponent(Handle handle);

// IComponent. Main thread.
int32_t BridgeComponentInitialize(Handle handle, Steinberg::FUnknown* context);
int32_t BridgeComponentTerminate(Handle handle);
void BridgeComponentGetControllerClassId(Handle handle, uint8_t* dst);
int32_t BridgeComponentSetIoMode(Handle handle, int32_t mode);
int32_t BridgeComponentGetBusCount(Handle handle, int32_t type, int32_t dir);
int32_t BridgeComponentGetBusInfo(Handle handle, int32_t type, int32_t dir, int32_t index,
                                  Steinberg::Vst::BusInfo* info);
int32_t BridgeComponentActivateBus(Handle handle, int32_t type, int32_t dir, int32_t index,
                                   uint8_t state);
int32_t BridgeComponentSetActive(Handle handle, uint8_t state);
int32_t BridgeComponentSetState(Handle handle, Steinberg::IBStream* stream);
int32_t BridgeComponentGetState(Handle handle, Steinberg::IBStream* stream);

// IAudioProcessor. Process on the audio thread.
int32_t BridgeAudioSetBusArrangements(Handle handle, const Arrangement* inputs, int32_t numIns,
                                      const Arrangement* outputs, int32_t numOuts);
int32_t BridgeAudioGetBusArrangement(Handle handle, int32_t dir, int32_t index, Arrangement* arr);
int32_t BridgeAudioCanProcessSampleSize(Handle handle, int32_t symbolicSize);
uint32_t BridgeAudioGetLatencySamples(Handle handle);
int32_t BridgeAudioSetupProcessing(Handle handle, const Steinberg::Vst::ProcessSetup* setup);
int32_t BridgeAudioSetProcessing(Handle handle, uint8_t state);
int32_t BridgeAudioProcess(Handle handle, Steinberg::Vst::ProcessData* data);
uint32_t BridgeAudioGetTailSamples(Handle handle);

// IEditController. Main thread.
int32_t BridgeEditControllerSetComponentState(Handle handle, Steinberg::IBStream* stream);
int32_t BridgeEditControllerSetState(Handle handle, Steinberg::IBStream* stream);
int32_t BridgeEditControllerGetState(Handle handle, Steinberg::IBStream* stream);
int32_t BridgeEditControllerGetParameterCount(Handle handle);
int32_t BridgeEditControllerGetParameterInfo(Handle handle, int32_t index,
                                             Steinberg::Vst::ParameterInfo* info);
int32_t BridgeEditControllerGetParamStringByValue(Handle handle, uint32_t id, char16_t* string,
                                                  double value);
int32_t BridgeEditControllerGetParamValueByString(Handle handle, uint32_t id,
                                                  const char16_t* string, double* value);
double BridgeEditControllerNormalizedParamToPlain(Handle handle, uint32_t id, double value);
double BridgeEditControllerPlainParamToNormalized(Handle handle, uint32_t id, double plain);
double BridgeEditControllerGetParamNormalized(Handle handle, uint32_t id);
int32_t BridgeEditControllerSetParamNormalized(Handle handle, uint32_t id, double value);
int32_t BridgeEditControllerSetComponentHandler(Handle handle,
                                                Steinberg::Vst::IComponentHandler* handler);

// IMidiMapping. Main thread.
int32_t BridgeHasMIDIControllerMapping(Handle handle);
int32_t BridgeGetMIDIControllerAssignment(Handle handle, int32_t busIndex, int16_t channel,
                                          int16_t controller, uint32_t* id);

// IUnitInfo: the factory program list. Main thread.
int32_t BridgeFactoryProgramListCount(Handle handle);
int32_t BridgeFactoryProgramListInfo(Handle handle, Steinberg::Vst::ProgramListInfo* info);
int32_t BridgeFactoryProgramName(Handle handle, int32_t listId, int32_t programIndex,
                                 char16_t* name);

}  // namespace kestle::core
