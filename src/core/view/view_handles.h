// Framework core: the handle table of the editor bridge. It maps nonzero handles, handed out in
// increasing order and never reused, to the plug-view bridges and to the timer callbacks a host
// run loop fires; 0 names nothing. A reader keeps what it found alive while it uses it, so a
// handle deleted meanwhile never frees it underneath. Any thread.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/editor/editor_context.h"

namespace kestle::core {

using Handle = uintptr_t;

class editorViewBridge;

// What a host run-loop timer runs: the callback, while its view's bridge still exists.
struct timerCallback {
  std::weak_ptr<editorViewBridge> bridge;
  editor::TimerCallback callback;
};

// The new handle; 0 once handles are used up.
Handle registerView(std::shared_ptr<editorViewBridge> bridge);
Handle registerTimerCallback(std::shared_ptr<const timerCallback> callback);
// Null for a handle that names no view (a timer callback's handle included).
std::shared_ptr<editorViewBridge> lookupView(Handle handle);
// Null for a handle that names no timer callback.
std::shared_ptr<const timerCallback> lookupTimerCallback(Handle handle);
// Forgets the handle; unknown handles are ignored.
void deleteViewHandle(Handle handle);

}  // namespace kestle::core
