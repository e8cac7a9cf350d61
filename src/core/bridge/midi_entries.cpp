// Framework core: the bridge entries behind IMidiMapping.
#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"

namespace kestle::core {

namespace {

// Answers whether a processor maps MIDI controllers to parameters, and to which one. Both entries
// find the mapper by casting the processor, so a processor without that interface simply has no
// mapping. An assignment is checked on the way in and on the way out, so the host gets only ids
// the parameter registry knows.
constexpr uint16_t kMidiChannels = 16;
// The 128 MIDI controllers plus VST 3's aftertouch and pitch-bend pseudo-controllers.
constexpr uint16_t kControllers = 130;
constexpr uint32_t kNoParamId = 0xFFFFFFFF;

plugin::MIDIControllerMapper* mapperOf(componentWrapper& w) {
  componentImpl* impl = implOf(w);
  return impl ? dynamic_cast<plugin::MIDIControllerMapper*>(impl->processor()) : nullptr;
}

}  // namespace

int32_t BridgeHasMIDIControllerMapping(Handle handle) {
  return withInstance("BridgeHasMIDIControllerMapping", handle, 0, 0,
                      [&](componentWrapper& w) { return mapperOf(w) ? 1 : 0; });
}

int32_t BridgeGetMIDIControllerAssignment(Handle handle, int32_t busIndex, int16_t channel,
                                          int16_t controller, uint32_t* id) {
  return withInstance("BridgeGetMIDIControllerAssignment", handle, 1, 1, [&](componentWrapper& w) {
    plugin::MIDIControllerMapper* mapper = mapperOf(w);
    if (!id || !mapper) return 1;
    std::shared_ptr<bus::Configuration> buses = implOf(w)->processor()->GetBuses();
    // Without a bus configuration the count is 0, so every bus index is refused below.
    const int32_t eventInputs =
        buses ? buses->GetBusCount(bus::MediaType::Event, bus::Direction::Input) : 0;
    // The unsigned casts cover negatives as well: channel -1 becomes 65535 and fails, while
    // controller 129 passes and 130 does not.
    if (busIndex < 0 || busIndex >= eventInputs ||
        static_cast<uint16_t>(channel) >= kMidiChannels ||
        static_cast<uint16_t>(controller) >= kControllers) {
      return 1;
    }
    std::optional<uint32_t> mapped =
        mapper->MIDIControllerAssignment(busIndex, channel, controller);
    Result<param::Registry*> registry = implOf(w)->parameterRegistry();
    // The id is written only when the mapper gave one, it is not the reserved value and the
    // registry finds it; otherwise *id is unchanged.
    if (!mapped || !registry || *mapped == kNoParamId || !(*registry)->Get(*mapped)) return 1;
    *id = *mapped;
    return 0;
  });
}

}  // namespace kestle::core
