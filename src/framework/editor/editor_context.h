// EditorContext (framework layer): what the framework hands an effect's CreateEditor. The editor
// changes parameters through Parameters and asks the host, through the hooks the framework fills,
// to resize the view, run timers, watch a file descriptor and flag the project as modified.
#pragma once

#include <chrono>
#include <functional>

#include "framework/editor/editor_parameters.h"
#include "support/error.h"
#include "support/result.h"

namespace kestle::editor {

struct EditorSize;

// Cancels one timer; calling it again does nothing.
using StopFunction = std::function<void()>;
using TimerCallback = std::function<void()>;
using InputCallback = std::function<void()>;

struct EditorContext {
  EditorParameters Parameters;
  std::function<Error(EditorSize)> resizeHook;
  std::function<Result<StopFunction>(std::chrono::nanoseconds, TimerCallback)> startTimerHook;
  std::function<Error()> markDirtyHook;
  std::function<Result<StopFunction>(int, InputCallback)> watchInputHook;

  // Main thread. Asks the host to give the view this size; the view learns the outcome through
  // its Resize. The host may instead close the view from inside the call: an editor running
  // inside a framework call (Attach, a key, a timer tick) stays alive until that call returns.
  // vst3::ErrNotImplemented without a hook, or once the view is gone.
  Error RequestResize(EditorSize size) const;
  // Main thread. Runs callback on the main thread every interval (rounded up to whole
  // milliseconds) until the returned function is called or the view is removed. Only while the
  // view is attaching or attached. vst3::ErrNotImplemented without a hook.
  Result<StopFunction> StartTimer(std::chrono::nanoseconds interval, TimerCallback callback) const;
  // Main thread. Flags the host's project as modified. vst3::ErrNotImplemented without a hook.
  Error MarkDirty() const;
  // Main thread. Runs callback on the main thread, through the host's run loop, whenever fd has
  // input, until the returned function is called or the view is removed. Only while the view is
  // attaching or attached; vst3::ErrNotImplemented without a hook or when the host offers no run
  // loop (there is no other way to watch a descriptor on the host's thread).
  Result<StopFunction> WatchInput(int fd, InputCallback callback) const;
};

}  // namespace kestle::editor
