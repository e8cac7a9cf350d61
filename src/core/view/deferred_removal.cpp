// Framework core: the removal of an editor whose view the host destroyed off the editor's thread.
// Nothing of the editor runs on the releasing thread; a one-time turn of the UI timer on the main
// thread removes it, stops its timers and lets it go. Should the system refuse that timer, the
// editor is kept for the life of the process: a bounded leak, where the alternative is AppKit
// work off the main thread.
#include <chrono>
#include <memory>
#include <mutex>

#include "core/view/editor_view_bridge.h"
#include "ui/uitimer/uitimer.h"

namespace kestle::core {

namespace {

// Shared by the releasing thread and the tick, which may come before Start has even returned.
struct pendingRemoval {
  std::mutex mu;
  std::shared_ptr<editorViewBridge> bridge;  // until the tick takes it
  ui::uitimer::StopFunc stop;
  bool stopNow = false;  // the tick came before the stop function was stored
};

void finish(const std::shared_ptr<pendingRemoval>& pending) {
  std::shared_ptr<editorViewBridge> bridge;
  ui::uitimer::StopFunc stop;
  {
    std::lock_guard lock(pending->mu);
    bridge = std::move(pending->bridge);
    stop = std::move(pending->stop);
    pending->stopNow = !stop;
  }
  if (stop) stop();
  if (!bridge) return;
  bridge->remove();
  bridge->stopTimers();
}  // the editor goes here, on the main thread

}  // namespace

void removeOnMainThread(std::shared_ptr<editorViewBridge> bridge) {
  auto pending = std::make_shared<pendingRemoval>();
  pending->bridge = std::move(bridge);
  auto started = ui::uitimer::Start(std::chrono::milliseconds(1), [pending] { finish(pending); });
  if (!started) {
    static_cast<void>(new std::shared_ptr<pendingRemoval>(std::move(pending)));  // kept; see above
    return;
  }
  bool stopNow;
  {
    std::lock_guard lock(pending->mu);
    stopNow = pending->stopNow;
    if (!stopNow) pending->stop = *started;
  }
  if (stopNow) (*started)();
}

}  // namespace kestle::core
