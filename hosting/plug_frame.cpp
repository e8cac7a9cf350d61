// Host side: the recording plug frame.
#include "hosting/plug_frame.h"

#include "hosting/run_loop.h"

namespace kestle::hosting {

using namespace Steinberg;

PlugFrameRecorder::PlugFrameRecorder(RunLoopRecorder* runLoop) : runLoop_(runLoop) {
  if (runLoop_) runLoop_->addRef();
}

PlugFrameRecorder::~PlugFrameRecorder() {
  if (runLoop_) runLoop_->release();
}

tresult PLUGIN_API PlugFrameRecorder::queryInterface(const TUID iid, void** obj) {
  if (obj && runLoop_ && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
    return runLoop_->queryInterface(iid, obj);
  }
  return HostObject::queryInterface(iid, obj);
}

tresult PLUGIN_API PlugFrameRecorder::resizeView(IPlugView* view, ViewRect* newSize) {
  {
    std::lock_guard lock(mu_);
    requests_.push_back({view, newSize ? *newSize : ViewRect{}, newSize != nullptr});
  }
  if (answer_ == kResultOk && resizeCallsOnSize_ && view && newSize) view->onSize(newSize);
  return answer_;
}

std::vector<ResizeRequest> PlugFrameRecorder::resizeRequests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

}  // namespace kestle::hosting
