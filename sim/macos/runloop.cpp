// Simulated CoreFoundation: the main run loop with its timers on a simulated clock and in their
// modes, the absolute time, CFRelease and the mode names; and the system's monotonic clock on the
// same time. The clock moves only while the driver runs the loop, so timers fire at exactly their
// times. Layer: simulated platform.
#include "sim/macos/driver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <mutex>
#include <thread>

#include "sim/macos/frameworks.h"

namespace kestle::sim {

namespace {

// Seconds since 2001-01-01, some day in 2026: fixed so that runs are reproducible.
constexpr double kStartTime = 820000000.0;
// The machine has been up this long when the simulated clock starts.
constexpr double kUptimeAtStart = 3600.0;

using Callout = void (*)(void* timer, void* info);

struct TimerContext {
  long version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  id (*copyDescription)(const void* info);
};

struct TimerPayload : Payload {
  double fireTime = 0;
  double interval = 0;
  Callout callout = nullptr;
  void* info = nullptr;
  void (*releaseInfo)(const void*) = nullptr;
  bool valid = true;
  bool scheduled = false;
  std::vector<std::string> modes;  // the modes it was added in, "kCFRunLoopCommonModes" included
  uint64_t order = 0;
  ~TimerPayload() override {
    if (releaseInfo != nullptr) releaseInfo(info);
  }
};
std::unique_ptr<Payload> newTimer() {
  return std::make_unique<TimerPayload>();
}

struct MainLoop {
  std::mutex mu;
  double now = kStartTime;
  std::vector<id> timers;  // scheduled, retained
  uint64_t nextOrder = 0;
};
MainLoop& loop() {
  static MainLoop* l = new MainLoop;
  return *l;
}

TimerPayload* timer(id t) {
  return payloadOf<TimerPayload>(t);
}

// Takes the timer off the loop; the caller releases the returned reference outside the lock.
id unschedule(MainLoop& l, id t) {
  TimerPayload* p = timer(t);
  p->valid = false;
  if (!p->scheduled) return nullptr;
  p->scheduled = false;
  std::erase(l.timers, t);
  return t;
}

constexpr std::string_view kCommonModes = "kCFRunLoopCommonModes";

// The modes AppKit makes common: the loop's own default mode, event tracking (menus, live
// resizing, drags) and modal panels.
bool isCommonMode(std::string_view mode) {
  return mode == kDefaultMode || mode == kEventTrackingMode || mode == kModalPanelMode;
}

bool firesIn(const TimerPayload& p, std::string_view running) {
  for (const std::string& mode : p.modes) {
    if (mode == running || (mode == kCommonModes && isCommonMode(running))) return true;
  }
  return false;
}

std::atomic<bool> refuseTimers{false};

}  // namespace

void defineRunLoop(Classes& c) {
  c.CFRunLoopTimer = defineClass("__NSCFTimer", c.NSObject, newTimer);
}

bool runMainLoop(double seconds, bool realTime, std::string_view mode) {
  // The common modes are a set to add to, not a mode a loop can run in.
  if (!onMainThread() || !(seconds >= 0) || mode.empty() || mode == kCommonModes) return false;
  MainLoop& l = loop();
  auto wallStart = std::chrono::steady_clock::now();
  double end, start;
  {
    std::lock_guard lock(l.mu);
    start = l.now;
    end = l.now + seconds;
  }
  for (;;) {
    id due = nullptr;
    Callout callout = nullptr;
    void* info = nullptr;
    double at = 0;
    {
      std::lock_guard lock(l.mu);
      for (id t : l.timers) {
        TimerPayload* p = timer(t);
        if (p->fireTime <= end && firesIn(*p, mode) &&
            (due == nullptr || p->fireTime < timer(due)->fireTime ||
             (p->fireTime == timer(due)->fireTime && p->order < timer(due)->order))) {
          due = t;
        }
      }
      if (due == nullptr) {
        l.now = end;
      } else {
        TimerPayload* p = timer(due);
        at = std::max(l.now, p->fireTime);
        l.now = at;
        callout = p->callout;
        info = p->info;
        retain(due);
        if (p->interval > 0) {
          // Fire times already passed are skipped, as CoreFoundation does after a delay.
          p->fireTime += p->interval * (std::floor((at - p->fireTime) / p->interval) + 1);
        } else {
          // A one-shot timer fires once; the reference taken above keeps it for the call.
          if (unschedule(l, due) != nullptr) release(due);
        }
      }
    }
    if (due == nullptr) break;
    if (realTime) {
      std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(at - start));
    }
    if (callout != nullptr) callout(due, info);
    release(due);
  }
  if (realTime) std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(seconds));
  return true;
}

void setTimerCreationFails(bool fails) {
  refuseTimers.store(fails);
}

std::vector<void*> scheduledTimerInfos() {
  std::lock_guard lock(loop().mu);
  std::vector<void*> infos;
  for (id t : loop().timers) infos.push_back(timer(t)->info);
  return infos;
}

size_t scheduledTimers() {
  std::lock_guard lock(loop().mu);
  return loop().timers.size();
}

}  // namespace kestle::sim

using namespace kestle::sim;

extern "C" {

KESTLE_SIM_EXPORT extern id const kCFRunLoopCommonModes;
KESTLE_SIM_EXPORT extern id const kCFRunLoopDefaultMode;
id const kCFRunLoopCommonModes = makeConstantString(kCommonModes);
id const kCFRunLoopDefaultMode = makeConstantString(kDefaultMode);

KESTLE_SIM_EXPORT double CFAbsoluteTimeGetCurrent(void) {
  std::lock_guard lock(loop().mu);
  return loop().now;
}

struct mach_timebase_info_data {
  uint32_t numer;
  uint32_t denom;
};

// Nanoseconds of uptime: ticks of one nanosecond each.
KESTLE_SIM_EXPORT uint64_t mach_absolute_time(void) {
  std::lock_guard lock(loop().mu);
  return static_cast<uint64_t>(std::llround((loop().now - kStartTime + kUptimeAtStart) * 1e9));
}

KESTLE_SIM_EXPORT int mach_timebase_info(mach_timebase_info_data* info) {
  if (info == nullptr) return 4;  // KERN_INVALID_ARGUMENT
  *info = mach_timebase_info_data{1, 1};
  return 0;
}

KESTLE_SIM_EXPORT id CFRunLoopGetMain(void) {
  static id mainLoop = makeImmortal(allocInstance(classes().NSObject));
  return mainLoop;
}

KESTLE_SIM_EXPORT id CFRunLoopTimerCreate(void* /*allocator*/, double fireDate, double interval,
                                          unsigned long /*flags*/, long order, Callout callout,
                                          TimerContext* context) {
  if (callout == nullptr || refuseTimers.load()) return nullptr;
  id t = allocInstance(classes().CFRunLoopTimer);
  TimerPayload* p = timer(t);
  p->fireTime = fireDate;
  p->interval = interval;
  p->callout = callout;
  p->order = static_cast<uint64_t>(order);
  if (context != nullptr) {
    p->info = context->retain != nullptr ? const_cast<void*>(context->retain(context->info))
                                         : context->info;
    p->releaseInfo = context->release;
  }
  return t;
}

// A timer fires only while the loop runs in one of the modes it was added in; an unknown mode
// is one the loop never runs.
KESTLE_SIM_EXPORT void CFRunLoopAddTimer(id runLoop, id t, id mode) {
  if (runLoop != CFRunLoopGetMain() || timer(t) == nullptr ||
      payloadOf<StringPayload>(mode) == nullptr) {
    return;
  }
  std::string name = stringText(mode);
  MainLoop& l = loop();
  std::lock_guard lock(l.mu);
  TimerPayload* p = timer(t);
  if (!p->valid) return;
  if (std::find(p->modes.begin(), p->modes.end(), name) == p->modes.end()) {
    p->modes.push_back(std::move(name));
  }
  if (p->scheduled) return;
  p->scheduled = true;
  p->order = l.nextOrder++;
  l.timers.push_back(retain(t));
}

KESTLE_SIM_EXPORT void CFRunLoopTimerInvalidate(id t) {
  if (timer(t) == nullptr) return;
  id dropped;
  {
    std::lock_guard lock(loop().mu);
    dropped = unschedule(loop(), t);
  }
  release(dropped);
}

KESTLE_SIM_EXPORT void CFRelease(id object) {
  release(object);
}

}  // extern "C"
