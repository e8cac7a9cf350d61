// Framework core: starting, replacing and stopping an instance's main-thread route. The host and
// the platform are always called outside the lock; a route started while another thread won the
// race is stopped again at once.
#include "core/component/main_thread_route.h"

#include <utility>

namespace kestle::core {

void mainThreadRoute::offerHostRunLoop(Steinberg::FUnknown* source, uintptr_t context) {
  {
    std::lock_guard lock(mu_);
    if (hostTimer_ != nullptr) return;
  }
  abi::RunLoopTimer* started =
      abi::startRunLoopTimer(source, static_cast<uint64_t>(kInterval.count()), tick_, context);
  if (started == nullptr) return;
  ui::uitimer::StopFunc replaced;
  {
    std::lock_guard lock(mu_);
    if (hostTimer_ == nullptr) {
      hostTimer_ = std::exchange(started, nullptr);
      replaced = std::move(stopUiTimer_);
      stopUiTimer_ = nullptr;
    }
  }
  abi::stopRunLoopTimer(started);
  if (replaced) replaced();
}

void mainThreadRoute::startUiTimerIfIdle(uintptr_t context) {
  {
    std::lock_guard lock(mu_);
    if (hostTimer_ != nullptr || stopUiTimer_) return;
  }
  Result<ui::uitimer::StopFunc> started =
      ui::uitimer::Start(kInterval, [tick = tick_, context] { tick(context); });
  if (!started) return;
  ui::uitimer::StopFunc surplus = std::move(*started);
  {
    std::lock_guard lock(mu_);
    if (hostTimer_ == nullptr && !stopUiTimer_) std::swap(stopUiTimer_, surplus);
  }
  if (surplus) surplus();
}

void mainThreadRoute::stop() {
  abi::RunLoopTimer* hostTimer = nullptr;
  ui::uitimer::StopFunc stopUiTimer;
  {
    std::lock_guard lock(mu_);
    hostTimer = std::exchange(hostTimer_, nullptr);
    stopUiTimer = std::move(stopUiTimer_);
    stopUiTimer_ = nullptr;
  }
  abi::stopRunLoopTimer(hostTimer);
  if (stopUiTimer) stopUiTimer();
}

}  // namespace kestle::core
