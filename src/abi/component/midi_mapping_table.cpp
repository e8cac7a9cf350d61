// Interface layer: IMidiMapping's one slot.
#include "abi/component/midi_mapping_table.h"

#include "abi/host/table.h"
#include "core/bridge/bridge.h"

namespace kestle::abi {

using Steinberg::kInvalidArgument;

// Answers which parameter a MIDI controller drives by forwarding the question to the core, after
// checking that there is somewhere to write the id; otherwise it returns kInvalidArgument and the
// core is not asked.
tresult MidiMappingTable::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                      CtrlNumber midiControllerNumber,
                                                      ParamID& id) {
  if (missing(&id)) return kInvalidArgument;
  return kestle::core::BridgeGetMIDIControllerAssignment(instanceHandle(), busIndex, channel,
                                                         midiControllerNumber, &id);
}

}  // namespace kestle::abi
