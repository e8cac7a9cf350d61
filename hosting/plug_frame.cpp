// Host side: the recording plug frame.
#include "hosting/plug_frame.h"

#include <utility>

namespace kestle::hosting {

using namespace Steinberg;

// Records each resize request and then plays the host's configured reaction: resizing the view,
// dropping a reference to it, or just answering. Interfaces the frame lacks are looked up on the
// companion, which it keeps alive with its own reference.
PlugFrameRecorder::PlugFrameRecorder(FUnknown* companion) : companion_(companion) {
  if (companion_) companion_->addRef();
}

PlugFrameRecorder::~PlugFrameRecorder() {
  if (releaseInResize_) releaseInResize_->release();
  if (companion_) companion_->release();
}

tresult PLUGIN_API PlugFrameRecorder::queryInterface(const TUID iid, void** obj) {
  const tresult own = HostObject::queryInterface(iid, obj);
  if (own == kResultOk || !companion_ || !obj) return own;
  return companion_->queryInterface(iid, obj);
}

tresult PLUGIN_API PlugFrameRecorder::resizeView(IPlugView* view, ViewRect* newSize) {
  {
    // The lock ends before the view is called, because onSize may lead back into resizeView and
    // the mutex is not recursive.
    std::lock_guard lock(mu_);
    requests_.push_back({view, newSize ? *newSize : ViewRect{}, newSize != nullptr});
  }
  if (answer_ == kResultOk && resizeCallsOnSize_ && view && newSize) view->onSize(newSize);
  // Comes after onSize, since this may destroy the view. The member is emptied first, so neither a
  // nested resizeView nor the destructor releases the reference again.
  if (IPlugView* dropped = std::exchange(releaseInResize_, nullptr)) dropped->release();
  return answer_;
}

std::vector<ResizeRequest> PlugFrameRecorder::resizeRequests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

}  // namespace kestle::hosting
