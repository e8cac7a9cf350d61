// Host side: the locking component handler's calls.
#include "hosting/locking_handler.h"

namespace kestle::hosting {

namespace {
// Far longer than any host waits for its own lock: a restart that cannot take it has hung.
constexpr std::chrono::seconds kHang{2};
}  // namespace

LockingComponentHandler::LockingComponentHandler(Steinberg::FUnknown* companion)
    : companion_(companion) {
  if (companion_) companion_->addRef();
}

LockingComponentHandler::~LockingComponentHandler() {
  if (companion_) companion_->release();
}

Steinberg::tresult PLUGIN_API LockingComponentHandler::queryInterface(const Steinberg::TUID iid,
                                                                      void** obj) {
  const Steinberg::tresult own = HostObject::queryInterface(iid, obj);
  if (own == Steinberg::kResultOk || !companion_) return own;
  return companion_->queryInterface(iid, obj);
}

Steinberg::tresult PLUGIN_API LockingComponentHandler::beginEdit(Steinberg::Vst::ParamID) {
  return Steinberg::kResultOk;
}
Steinberg::tresult PLUGIN_API LockingComponentHandler::performEdit(Steinberg::Vst::ParamID,
                                                                   Steinberg::Vst::ParamValue) {
  return Steinberg::kResultOk;
}
Steinberg::tresult PLUGIN_API LockingComponentHandler::endEdit(Steinberg::Vst::ParamID) {
  return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API LockingComponentHandler::restartComponent(Steinberg::int32 flags) {
  LockedRestart r{flags, std::this_thread::get_id(), inside_.load() > 0, false};
  if (owner_.load() == r.thread) {
    r.wouldHang = true;  // taking a lock the thread holds never returns
  } else {
    // Polled rather than timed: a timed lock is invisible to ThreadSanitizer.
    const auto giveUp = std::chrono::steady_clock::now() + kHang;
    while (!r.wouldHang && !hostLock_.try_lock()) {
      r.wouldHang = std::chrono::steady_clock::now() > giveUp;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!r.wouldHang) hostLock_.unlock();
  }
  std::lock_guard lock(mu_);
  restarts_.push_back(r);
  return Steinberg::kResultOk;
}

std::vector<LockedRestart> LockingComponentHandler::restarts() const {
  std::lock_guard lock(mu_);
  return restarts_;
}

size_t LockingComponentHandler::restartCount(Steinberg::int32 flag) const {
  std::lock_guard lock(mu_);
  size_t n = 0;
  for (const LockedRestart& r : restarts_) n += (r.flags & flag) != 0;
  return n;
}

void LockingComponentHandler::clear() {
  std::lock_guard lock(mu_);
  restarts_.clear();
}

}  // namespace kestle::hosting
