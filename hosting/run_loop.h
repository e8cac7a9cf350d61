// Host side: a Linux IRunLoop that records registrations and fires the registered timers, and the
// event handlers of descriptors with input, when the test or tool asks, holding a counted
// reference on each handler while it is registered. Registration may come from any thread;
// fireTimers and dispatchInput run the calls on the caller's thread, which plays the host's main
// thread. It can play a host that refuses timers.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/gui/iplugview.h"

namespace kestle::hosting {

struct RunLoopCall {
  enum class Kind { RegisterEventHandler, UnregisterEventHandler, RegisterTimer, UnregisterTimer };
  Kind kind;
  Steinberg::FUnknown* handler;  // identity only; never called through this
  int64_t argument;              // the file descriptor or the interval in milliseconds
  Steinberg::tresult answer;
};

class RunLoopRecorder final : public HostObject<Steinberg::Linux::IRunLoop> {
 public:
  ~RunLoopRecorder() override;

  // A null handler answers kInvalidArgument; registering a handler twice, or any handler while
  // refusing, answers kResultFalse.
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(
      Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  // An unknown handler answers kResultFalse.
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // Calls onTimer of every timer registered when it is called, each once; a handler unregistered
  // by an earlier tick in the same round is still safe to call (it is held for the round).
  // Answers the number of ticks delivered.
  int fireTimers();
  // Waits up to timeoutMs for input on the watched descriptors, then calls onFDIsSet of every
  // handler whose descriptor has input (or hung up), each held for the round. Answers the number
  // of calls made.
  int dispatchInput(int timeoutMs);

  // While on, registerTimer holds nothing and answers kResultFalse.
  void setRefuseTimers(bool refuse);

  int timerCount() const;
  int eventHandlerCount() const;
  // The interval a handler was registered with; -1 when it is not registered.
  int64_t timerInterval(Steinberg::Linux::ITimerHandler* handler) const;
  std::vector<RunLoopCall> calls() const;

 private:
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;  // one counted reference
    uint64_t milliseconds;
  };
  struct Watch {
    Steinberg::Linux::IEventHandler* handler;  // one counted reference
    int fd;
  };
  Steinberg::tresult note(RunLoopCall::Kind kind, Steinberg::FUnknown* handler, int64_t argument,
                          Steinberg::tresult answer);

  mutable std::mutex mu_;
  std::vector<Timer> timers_;
  std::vector<Watch> watches_;
  std::vector<RunLoopCall> calls_;
  bool refuseTimers_ = false;
};

}  // namespace kestle::hosting
