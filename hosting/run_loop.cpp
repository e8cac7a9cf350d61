// Host side: the recording run loop.
#include "hosting/run_loop.h"

#include <poll.h>

#include <algorithm>

namespace kestle::hosting {

using namespace Steinberg;
using Kind = RunLoopCall::Kind;

// Keeps the registered timers and descriptor watches in two lists behind one mutex, with a counted
// reference for each entry, and logs each register and unregister call with its answer. Firing
// copies the handlers under the lock and calls them after it is dropped, because a handler may
// register or unregister from inside its callback and the mutex is not recursive. Entries still
// listed at destruction give their references back here.
RunLoopRecorder::~RunLoopRecorder() {
  for (auto& t : timers_) t.handler->release();
  for (auto& w : watches_) w.handler->release();
}

// Takes no lock itself: callers hold mu_. It hands the answer back so that one return statement
// both logs and answers. The logged pointer carries no reference, so it may outlive its handler.
tresult RunLoopRecorder::note(Kind kind, FUnknown* handler, int64_t argument, tresult answer) {
  calls_.push_back({kind, handler, argument, answer});
  return answer;
}

tresult PLUGIN_API RunLoopRecorder::registerEventHandler(Linux::IEventHandler* handler,
                                                         Linux::FileDescriptor fd) {
  std::lock_guard lock(mu_);
  if (!handler) return note(Kind::RegisterEventHandler, handler, fd, kInvalidArgument);
  // Duplicates are judged by handler alone: a handler watching descriptor 5 is refused for
  // descriptor 7, while two handlers may watch the same descriptor.
  for (const auto& w : watches_) {
    if (w.handler == handler) return note(Kind::RegisterEventHandler, handler, fd, kResultFalse);
  }
  handler->addRef();
  watches_.push_back({handler, fd});
  return note(Kind::RegisterEventHandler, handler, fd, kResultOk);
}

tresult PLUGIN_API RunLoopRecorder::unregisterEventHandler(Linux::IEventHandler* handler) {
  Linux::IEventHandler* released = nullptr;
  tresult answer = kResultFalse;
  {
    std::lock_guard lock(mu_);
    auto it = std::find_if(watches_.begin(), watches_.end(),
                           [&](const Watch& w) { return w.handler == handler; });
    if (it != watches_.end()) {
      // The list's reference moves to this local, to be released once the lock is gone; a null or
      // unknown handler leaves it null.
      released = it->handler;
      watches_.erase(it);
      answer = kResultOk;
    }
    note(Kind::UnregisterEventHandler, handler, 0, answer);
  }
  // Outside the lock: the last release may run the plug-in's destructor, which may call us.
  if (released) released->release();
  return answer;
}

tresult PLUGIN_API RunLoopRecorder::registerTimer(Linux::ITimerHandler* handler,
                                                  Linux::TimerInterval milliseconds) {
  std::lock_guard lock(mu_);
  const auto ms = static_cast<int64_t>(milliseconds);
  if (!handler) return note(Kind::RegisterTimer, handler, ms, kInvalidArgument);
  // Tested after the null check, so a null handler answers kInvalidArgument even while refusing.
  // Timers registered earlier stay and keep firing.
  if (refuseTimers_) return note(Kind::RegisterTimer, handler, ms, kResultFalse);
  for (const auto& t : timers_) {
    if (t.handler == handler) return note(Kind::RegisterTimer, handler, ms, kResultFalse);
  }
  handler->addRef();
  timers_.push_back({handler, milliseconds});
  return note(Kind::RegisterTimer, handler, ms, kResultOk);
}

tresult PLUGIN_API RunLoopRecorder::unregisterTimer(Linux::ITimerHandler* handler) {
  Linux::ITimerHandler* released = nullptr;
  tresult answer = kResultFalse;
  {
    std::lock_guard lock(mu_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.handler == handler; });
    if (it != timers_.end()) {
      released = it->handler;
      timers_.erase(it);
      answer = kResultOk;
    }
    note(Kind::UnregisterTimer, handler, 0, answer);
  }
  if (released) released->release();
  return answer;
}

int RunLoopRecorder::fireTimers() {
  std::vector<Ref<Linux::ITimerHandler>> round;
  {
    std::lock_guard lock(mu_);
    for (const auto& t : timers_) round.push_back(Ref<Linux::ITimerHandler>::share(t.handler));
  }
  // Intervals play no part: timers of 10 ms and 500 ms both tick once per call. A timer added by a
  // tick is not in this copy and waits for the next call.
  for (auto& h : round) h->onTimer();
  return static_cast<int>(round.size());
}

int RunLoopRecorder::dispatchInput(int timeoutMs) {
  std::vector<Ref<Linux::IEventHandler>> handlers;
  std::vector<pollfd> fds;
  {
    std::lock_guard lock(mu_);
    for (const auto& w : watches_) {
      handlers.push_back(Ref<Linux::IEventHandler>::share(w.handler));
      fds.push_back(pollfd{w.fd, POLLIN, 0});
    }
  }
  // With nothing watched this returns at once instead of waiting out the timeout; a timeout or a
  // failed poll also answers 0.
  if (fds.empty() || poll(fds.data(), fds.size(), timeoutMs) <= 0) return 0;
  int calls = 0;
  for (size_t i = 0; i < fds.size(); ++i) {
    // poll reports hang-ups and errors in revents though only POLLIN was requested, so the test is
    // for non-zero, not for POLLIN. Index i names the same watch in both vectors.
    if (fds[i].revents == 0) continue;
    handlers[i]->onFDIsSet(fds[i].fd);
    ++calls;
  }
  return calls;
}

void RunLoopRecorder::setRefuseTimers(bool refuse) {
  std::lock_guard lock(mu_);
  refuseTimers_ = refuse;
}

int RunLoopRecorder::timerCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(timers_.size());
}

int RunLoopRecorder::eventHandlerCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(watches_.size());
}

int64_t RunLoopRecorder::timerInterval(Linux::ITimerHandler* handler) const {
  std::lock_guard lock(mu_);
  for (const auto& t : timers_) {
    if (t.handler == handler) return static_cast<int64_t>(t.milliseconds);
  }
  return -1;
}

std::vector<RunLoopCall> RunLoopRecorder::calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

}  // namespace kestle::hosting
