// EditorContext: each operation calls its hook.
#include "framework/editor/editor_context.h"

#include "framework/editor/editor.h"
#include "vst3/errors.h"

namespace kestle::editor {

// Forwards each editor request to its hook and answers ErrNotImplemented where that hook is empty,
// since calling an empty std::function would throw std::bad_function_call.
Error EditorContext::RequestResize(EditorSize size) const {
  return resizeHook ? resizeHook(size) : vst3::ErrNotImplemented;
}

Result<StopFunction> EditorContext::StartTimer(std::chrono::nanoseconds interval,
                                               TimerCallback callback) const {
  if (!startTimerHook) return vst3::ErrNotImplemented;
  return startTimerHook(interval, std::move(callback));
}

Error EditorContext::MarkDirty() const {
  return markDirtyHook ? markDirtyHook() : vst3::ErrNotImplemented;
}

Result<StopFunction> EditorContext::WatchInput(int fd, InputCallback callback) const {
  if (!watchInputHook) return vst3::ErrNotImplemented;
  // A failure from the hook comes back unchanged, so the caller must check the Result before using
  // the stop function.
  return watchInputHook(fd, std::move(callback));
}

}  // namespace kestle::editor
