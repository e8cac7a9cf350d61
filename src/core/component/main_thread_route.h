// Framework core: a repeating call on the host's main thread for one instance, by the best route
// the host and platform offer — a timer on the host's run loop (Linux::IRunLoop, found on the
// component handler or the host context), else the UI timer (the main CoreFoundation run loop on
// macOS). Where neither exists nothing ticks, and the instance relies on its main-thread calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "abi/host/run_loop_timer.h"
#include "ui/uitimer/uitimer.h"

namespace kestle::core {

class mainThreadRoute {
 public:
  using Tick = void (*)(uintptr_t context);
  static constexpr std::chrono::milliseconds kInterval{50};

  explicit mainThreadRoute(Tick tick) : tick_(tick) {}
  ~mainThreadRoute() { stop(); }
  mainThreadRoute(const mainThreadRoute&) = delete;
  mainThreadRoute& operator=(const mainThreadRoute&) = delete;

  // Ticks through the run loop that source offers, in place of a UI timer. Nothing when a host
  // run loop ticks already or source offers none. context must not be 0. Main thread.
  void offerHostRunLoop(Steinberg::FUnknown* source, uintptr_t context);
  // Starts the UI timer when nothing ticks yet; nothing where the platform offers none. Main
  // thread.
  void startUiTimerIfIdle(uintptr_t context);
  // Stops whatever ticks; a tick already under way still runs. Any thread.
  void stop();

 private:
  const Tick tick_;
  // Guards the two routes; never held during a host or platform call.
  std::mutex mu_;
  abi::RunLoopTimer* hostTimer_ = nullptr;
  ui::uitimer::StopFunc stopUiTimer_;
};

}  // namespace kestle::core
