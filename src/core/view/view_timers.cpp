// Framework core: timers and descriptor watches started through an editor's context. The host's
// run loop comes first, reached through the plug-view object; the UI timer is the fallback for
// timers, and watches have none. Each is stopped once: by the stop function the editor got, or by
// the removal, whichever comes first.
#include <algorithm>

#include "abi/view/plug_view_timer.h"
#include "core/view/editor_view_bridge.h"
#include "core/view/view_handles.h"
#include "ui/uitimer/uitimer.h"
#include "vst3/errors.h"

namespace kestle::core {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Whole milliseconds, rounded up.
uint64_t ceilMilliseconds(nanoseconds interval) {
  const auto whole = std::chrono::duration_cast<milliseconds>(interval);
  return static_cast<uint64_t>(whole.count()) + (whole < interval ? 1 : 0);
}

// Registers callback under a handle of its own and starts a record on the host's run loop with
// start(handle); the timer it answers stops the record with stop and forgets the handle. Null,
// with the handle forgotten, when handles are used up or the host gives no record.
template <class Start, class Stop>
std::shared_ptr<editorTimer> startOnRunLoop(std::weak_ptr<editorViewBridge> bridge,
                                            const std::function<void()>& callback, Start start,
                                            Stop stop) {
  const Handle handle = registerTimerCallback(
      std::make_shared<const timerCallback>(timerCallback{std::move(bridge), callback}));
  auto* record = handle ? start(handle) : nullptr;
  if (record == nullptr) {
    deleteViewHandle(handle);
    return nullptr;
  }
  return std::make_shared<editorTimer>(editorTimer{[record, handle, stop] {
    stop(record);
    deleteViewHandle(handle);
  }});
}

}  // namespace

bool editorViewBridge::takesTimers() const {
  return native != nullptr && (attachment == editorAttachment::editorAttaching ||
                               attachment == editorAttachment::editorAttached);
}

Result<editor::StopFunction> editorViewBridge::startTimer(nanoseconds interval,
                                                          editor::TimerCallback callback) {
  if (!callback || interval.count() <= 0) return vst3::ErrInvalidArgument;
  if (!takesTimers()) return vst3::ErrNotImplemented;
  Result<std::shared_ptr<editorTimer>> timer =
      startUnderlying(ceilMilliseconds(interval), std::move(callback));
  if (!timer) return timer.error();
  return keep(std::move(*timer));
}

Result<editor::StopFunction> editorViewBridge::watchInput(int fd, editor::InputCallback callback) {
  if (!callback || fd < 0) return vst3::ErrInvalidArgument;
  if (!takesTimers()) return vst3::ErrNotImplemented;
  std::shared_ptr<editorTimer> watch = startOnRunLoop(
      weak_from_this(), callback,
      [&](Handle handle) { return abi::startPlugViewEventHandler(native, handle, fd); },
      abi::stopPlugViewEventHandler);
  if (!watch) return vst3::ErrNotImplemented;
  return keep(std::move(watch));
}

editor::StopFunction editorViewBridge::keep(std::shared_ptr<editorTimer> timer) {
  timers.push_back(timer);
  // Held weakly: once stopped the timer is gone, and a later timer at the same address is
  // another one.
  return editor::StopFunction([weak = weak_from_this(), which = std::weak_ptr(timer)] {
    std::shared_ptr<editorViewBridge> self = weak.lock();
    std::shared_ptr<editorTimer> mine = which.lock();
    if (!self || !mine) return;
    auto it = std::find(self->timers.begin(), self->timers.end(), mine);
    if (it == self->timers.end()) return;
    std::shared_ptr<editorTimer> found = std::move(*it);
    self->timers.erase(it);
    found->stop();
  });
}

void editorViewBridge::stopTimers() {
  // One at a time off the set, so that a stop that reaches back into the bridge finds it in order.
  while (!timers.empty()) {
    std::shared_ptr<editorTimer> last = std::move(timers.back());
    timers.pop_back();
    last->stop();
  }
}

Result<std::shared_ptr<editorTimer>> editorViewBridge::startUnderlying(
    uint64_t ms, editor::TimerCallback callback) {
  std::shared_ptr<editorTimer> hostTimer = startOnRunLoop(
      weak_from_this(), callback,
      [&](Handle handle) { return abi::startPlugViewTimer(native, handle, ms); },
      abi::stopPlugViewTimer);
  if (hostTimer) return hostTimer;
  // The tick holds the bridge, so the editor outlives a callback that ends up destroying the view.
  Result<ui::uitimer::StopFunc> uiTimer = ui::uitimer::Start(
      milliseconds(ms), [weak = weak_from_this(), callback = std::move(callback)] {
        if (std::shared_ptr<editorViewBridge> keep = weak.lock()) callback();
      });
  if (!uiTimer) return vst3::ErrNotImplemented;
  return std::make_shared<editorTimer>(editorTimer{std::move(*uiTimer)});
}

}  // namespace kestle::core
