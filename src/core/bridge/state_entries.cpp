// Framework core: the bridge entries behind the five state calls. The bytes move through the
// stream wrapper; a state is produced whole in memory before one write. A processor that keeps
// editor state takes over the controller's two calls.
#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"
#include "support/io.h"
#include "vst3/stream_wrapper.h"

namespace kestle::core {

namespace {

// Moves component and editor state between the host's stream and the processor, through a memory
// buffer in both directions. Loading reads the whole stream before the processor sees any of it,
// so a failed read changes nothing. The component's calls and the controller's setComponentState
// use the component state; the controller's own pair uses editor state when the processor provides
// it and the component state otherwise. The helpers run inside withInstance, so they may throw and
// the host hears 1.
int32_t setComponentState(componentWrapper& w, Steinberg::IBStream* stream) {
  if (!stream) return 1;
  Result<std::vector<uint8_t>> bytes = vst3::StreamWrapper(stream).ReadAll();
  if (!bytes) return 1;
  // Asked of the processor itself: the comparison is no host call.
  componentImpl* impl = implOf(w);
  // May be null; dynamic_cast on null gives null, so watchLatency is then false and the processor
  // is not touched below.
  plugin::Processor* processor = impl ? impl->processor() : nullptr;
  const bool watchLatency = dynamic_cast<plugin::LatencyChangeProcessor*>(processor) != nullptr;
  const int32_t before = watchLatency ? processor->GetLatencySamples() : 0;
  // A true value here is an error, so a failed load leaves without comparing latency.
  if (w.component->SetState(*bytes)) return 1;
  // The host is told only of a real change: going from 64 to 128 samples notifies, loading a state
  // that keeps 64 does not. It comes after SetState so that the new latency is already in force.
  if (watchLatency && processor->GetLatencySamples() != before) w.notifyLatencyChanged();
  return 0;
}

int32_t getComponentState(componentWrapper& w, Steinberg::IBStream* stream) {
  Result<std::vector<uint8_t>> bytes = w.component->GetState();
  // The state is produced before the stream is checked, so a null stream still costs one GetState
  // call.
  if (!bytes || !stream) return 1;
  return codeOf(vst3::StreamWrapper(stream).Write(*bytes).error);
}

// Null means the processor keeps no editor state, and is what sends the controller's calls to the
// component state.
plugin::EditorStateProvider* editorState(componentWrapper& w) {
  componentImpl* impl = implOf(w);
  return impl ? dynamic_cast<plugin::EditorStateProvider*>(impl->processor()) : nullptr;
}

int32_t setEditorState(plugin::EditorStateProvider& provider, Steinberg::IBStream* stream) {
  if (!stream) return 1;
  Result<std::vector<uint8_t>> bytes = vst3::StreamWrapper(stream).ReadAll();
  if (!bytes) return 1;
  // The reader works on bytes, which must outlive the load.
  MemoryReader in(*bytes);
  return codeOf(provider.LoadEditorState(in));
}

int32_t getEditorState(plugin::EditorStateProvider& provider, Steinberg::IBStream* stream) {
  if (!stream) return 1;
  MemoryWriter out;
  // Saving goes to memory first, so an error here leaves the host's stream unwritten.
  if (provider.SaveEditorState(out)) return 1;
  return codeOf(vst3::StreamWrapper(stream).Write(out.bytes()).error);
}

}  // namespace

int32_t BridgeComponentSetState(Handle handle, Steinberg::IBStream* stream) {
  return withInstance("BridgeComponentSetState", handle, 1, 1,
                      [&](componentWrapper& w) { return setComponentState(w, stream); });
}

int32_t BridgeComponentGetState(Handle handle, Steinberg::IBStream* stream) {
  return withInstance("BridgeComponentGetState", handle, 1, 1,
                      [&](componentWrapper& w) { return getComponentState(w, stream); });
}

int32_t BridgeEditControllerSetComponentState(Handle handle, Steinberg::IBStream* stream) {
  return withInstance("BridgeEditControllerSetComponentState", handle, 1, 1,
                      [&](componentWrapper& w) {
                        w.traceHostCall("IEditController.setComponentState", 0);
                        // The controller receives the component's state and shares its component,
                        // so this loads the same state again by the same path, latency check
                        // included.
                        return setComponentState(w, stream);
                      });
}

int32_t BridgeEditControllerSetState(Handle handle, Steinberg::IBStream* stream) {
  return withInstance("BridgeEditControllerSetState", handle, 1, 1, [&](componentWrapper& w) {
    w.traceHostCall("IEditController.setState", 0);
    // Must choose as BridgeEditControllerGetState does, or bytes saved as one kind of state would
    // be loaded as the other.
    if (plugin::EditorStateProvider* provider = editorState(w)) {
      return setEditorState(*provider, stream);
    }
    return setComponentState(w, stream);
  });
}

int32_t BridgeEditControllerGetState(Handle handle, Steinberg::IBStream* stream) {
  return withInstance("BridgeEditControllerGetState", handle, 1, 1, [&](componentWrapper& w) {
    w.traceHostCall("IEditController.getState", 0);
    // With a provider, its result is final: a failed save answers 1 and does not fall back to the
    // component state.
    if (plugin::EditorStateProvider* provider = editorState(w)) {
      return getEditorState(*provider, stream);
    }
    return getComponentState(w, stream);
  });
}

}  // namespace kestle::core
