// Host side: a component handler that behaves as hosts do that hold their own lock while they
// call the plug-in and take it again in restartComponent (Ardour does, and hangs for good when a
// plug-in restarts from inside such a call). Instead of hanging it records the fault: every
// restartComponent notes its thread, whether it came inside the host's own call, and whether the
// lock could be taken. Given a companion (a run loop), it offers it, as Linux hosts do.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace kestle::hosting {

struct LockedRestart {
  Steinberg::int32 flags = 0;
  std::thread::id thread;
  // Inside one of the host's own calls into the plug-in, on any thread.
  bool insideHostCall = false;
  // The host's lock could not be taken: the same thread held it, or another held it for longer
  // than a host would ever wait.
  bool wouldHang = false;
};

class LockingComponentHandler final : public HostObject<Steinberg::Vst::IComponentHandler> {
 public:
  explicit LockingComponentHandler(Steinberg::FUnknown* companion = nullptr);
  ~LockingComponentHandler() override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID,
                                            Steinberg::Vst::ParamValue) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

  // Runs one of the host's own calls into the plug-in with the host's lock held, as a host
  // holds it across setParamNormalized, setActive or a preset load. Any thread.
  template <class F>
  auto call(F&& body) {
    std::unique_lock lock(hostLock_);
    struct Inside {
      LockingComponentHandler& h;
      explicit Inside(LockingComponentHandler& h) : h(h) {
        h.owner_.store(std::this_thread::get_id());
        h.inside_.fetch_add(1);
      }
      ~Inside() {
        h.inside_.fetch_sub(1);
        h.owner_.store(std::thread::id());
      }
    } inside(*this);
    return body();
  }

  std::vector<LockedRestart> restarts() const;
  // Restarts whose flags include flag.
  size_t restartCount(Steinberg::int32 flag) const;
  void clear();

 private:
  Steinberg::FUnknown* companion_;  // one counted reference, or null
  std::mutex hostLock_;
  std::atomic<std::thread::id> owner_{};
  std::atomic<int> inside_{0};
  mutable std::mutex mu_;
  std::vector<LockedRestart> restarts_;
};

}  // namespace kestle::hosting
