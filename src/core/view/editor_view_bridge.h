// Framework core: editorViewBridge, the framework side of one plug-view object. It holds the
// effect's EditorView, the view's rectangle and attachment state and the timers started through
// the view, and offers the editor its EditorContext hooks: resize requests and timers, which reach
// the host through the plug-view object (`native`) for as long as that exists. Main thread, all of
// it; the bridge takes no locks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/component/component_impl.h"
#include "core/component/component_wrapper.h"
#include "framework/editor/editor.h"
#include "pluginterfaces/gui/iplugview.h"
#include "support/error.h"
#include "support/result.h"

namespace kestle::abi {
class PlugViewObject;
}

namespace kestle::core {

enum class editorAttachment : uint8_t {
  editorDetached = 0,   // initial; after a failed attach; after a removal
  editorAttaching = 1,  // inside the view's Attach
  editorAttached = 2,   // after a successful attach
  editorRemoving = 3,   // inside the removal: timers stopped, the view's Remove running
};

// One timer or descriptor watch started through the view: stop cancels its host or UI timer, or
// its host event handler, and frees what it holds.
struct editorTimer {
  std::function<void()> stop;
};

class editorViewBridge : public std::enable_shared_from_this<editorViewBridge> {
 public:
  explicit editorViewBridge(std::shared_ptr<componentImpl> component)
      : component(std::move(component)) {}
  editorViewBridge(const editorViewBridge&) = delete;
  editorViewBridge& operator=(const editorViewBridge&) = delete;

  // Attaches the editor to the host's parent view: 0 when attached, 1 when refused (not detached,
  // platform unsupported) or failed. A failed attach leaves no timer running.
  int32_t attach(editor::EditorPlatform platform, uintptr_t parent);
  // Removes an attached editor, stopping its timers first; false when it was not attached.
  bool remove();
  // The hooks of the editor's context.
  Error requestResize(editor::EditorSize size);
  Result<editor::StopFunction> startTimer(std::chrono::nanoseconds interval,
                                          editor::TimerCallback callback);
  Result<editor::StopFunction> watchInput(int fd, editor::InputCallback callback);
  // Stops every timer and descriptor watch still running.
  void stopTimers();
  // False on a thread where the editor may not run (a MainThreadEditor off the main thread).
  bool onEditorThread() const;

  // The instance, for the processor and the host-call trace; declared first so the view, which
  // may refer to the processor, goes before it.
  const std::shared_ptr<componentImpl> component;
  std::unique_ptr<editor::EditorView> view;
  // The plug-view object; cleared first thing when it is destroyed.
  abi::PlugViewObject* native = nullptr;
  Steinberg::ViewRect rect;
  editorAttachment attachment = editorAttachment::editorDetached;

 private:
  // Whether timers and watches may start: the view is attaching or attached and has its
  // plug-view object.
  bool takesTimers() const;
  // Starts the host's run-loop timer, or the UI timer when the host has none to offer.
  Result<std::shared_ptr<editorTimer>> startUnderlying(uint64_t milliseconds,
                                                       editor::TimerCallback callback);
  // Keeps the timer or watch in the set and hands out its stop function.
  editor::StopFunction keep(std::shared_ptr<editorTimer> timer);

  std::vector<std::shared_ptr<editorTimer>> timers;
};

// The removal and the end of an attached editor whose view was destroyed off its thread: both
// wait for the main thread, where the UI timer runs them. The bridge is kept until then.
void removeOnMainThread(std::shared_ptr<editorViewBridge> bridge);

// The view creation of createView for the plug-view object `native`: asks an EditorProvider
// processor for its editor and registers a bridge for it. The new handle, or 0 for no view (no
// provider, no editor, an initial size below 1 by 1). Writes 1 into contentScale for a scalable
// editor.
Handle newEditorView(componentWrapper& wrapper, componentImpl& impl, abi::PlugViewObject* native,
                     uint8_t* contentScale);

}  // namespace kestle::core
