// The UI timer registry, Start and the tick: ids map to callbacks under one mutex, which is never
// held while a callback runs, so callbacks may start and stop timers, their own included.
// Layer: framework services.
#include "ui/uitimer/uitimer.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "support/format.h"
#include "support/immortal.h"
#include "support/log.h"
#include "ui/uitimer/corefoundation_darwin.h"

namespace kestle::ui::uitimer {

namespace {

struct Registry {
  std::mutex mu;
  std::unordered_map<uintptr_t, std::shared_ptr<const Callback>> callbacks;
  uintptr_t nextID = 0;
};

Registry& registry() {
  static Registry& r = immortal<Registry>();  // lives for the process: ticks may come at any time
  return r;
}

std::shared_ptr<const Callback> callbackFor(uintptr_t id) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  auto it = r.callbacks.find(id);
  return it != r.callbacks.end() ? it->second : nullptr;
}

void forget(uintptr_t id) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.callbacks.erase(id);
}

void tick(void* /*timer*/, void* info);

const cfAPI* boundAPI() {
  auto api = loadCoreFoundation(tick);
  return api ? *api : nullptr;
}

// Run by CoreFoundation on the main thread for every timer.
void tick(void* /*timer*/, void* info) {
  const cfAPI* api = boundAPI();
  void* pool = api->poolPush();
  std::string failure;
  try {
    if (auto callback = callbackFor(reinterpret_cast<uintptr_t>(info))) (*callback)();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  api->poolPop(pool);
  if (!failure.empty()) logWithTime(format("uitimer: panic in tick: %v", failure));
}

// What one stop function and all its copies share.
struct Running {
  const cfAPI* api;
  uintptr_t id;
  void* timer;
  std::atomic<bool> stopped{false};
};

}  // namespace

Result<StopFunc> Start(std::chrono::nanoseconds interval, Callback callback) {
  if (interval.count() <= 0 || !callback) return ErrInvalidTimer;
  auto api = loadCoreFoundation(tick);
  if (!api) return api.error();
  const cfAPI* cf = *api;

  uintptr_t id;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    id = ++r.nextID;
    r.callbacks.emplace(id, std::make_shared<const Callback>(std::move(callback)));
  }
  auto whole = std::chrono::duration_cast<std::chrono::seconds>(interval);
  double seconds = double(whole.count()) + double((interval - whole).count()) / 1e9;

  cfTimerContext context{0, reinterpret_cast<void*>(id), nullptr, nullptr, nullptr};
  void* timer = cf->timerCreate(nullptr, cf->absoluteTimeGetCurrent() + seconds, seconds, 0, 0,
                                cf->callout, &context);
  if (timer == nullptr) {
    forget(id);
    return ErrTimerCreate;
  }
  cf->runLoopAddTimer(cf->runLoopGetMain(), timer, cf->commonModes);

  auto running = std::make_shared<Running>();
  running->api = cf;
  running->id = id;
  running->timer = timer;
  return StopFunc([running] {
    if (running->stopped.exchange(true)) return;
    forget(running->id);
    running->api->timerInvalidate(running->timer);
    running->api->release(running->timer);
  });
}

}  // namespace kestle::ui::uitimer
