// Host side: an IPlugFrame that records resize requests. Given a companion object (a run loop),
// it answers queryInterface for whatever that object offers, as Linux hosts' frames offer IRunLoop.
// It can also play a host that drops its view from inside resizeView.
#pragma once

#include <mutex>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/gui/iplugview.h"

namespace kestle::hosting {

struct ResizeRequest {
  Steinberg::IPlugView* view;  // identity only
  Steinberg::ViewRect rect;    // zero when the plug-in passed no rectangle
  bool hadRect;
};

class PlugFrameRecorder final : public HostObject<Steinberg::IPlugFrame> {
 public:
  // companion may be null: the frame then offers only IPlugFrame.
  explicit PlugFrameRecorder(Steinberg::FUnknown* companion = nullptr);
  // Releases a view reference still waiting for a resize.
  ~PlugFrameRecorder() override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  // Records the request and answers the configured result; with resizeCallsOnSize, then calls the
  // view's onSize with the new size as a host that grants the request does.
  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                           Steinberg::ViewRect* newSize) override;

  void setAnswer(Steinberg::tresult answer) { answer_ = answer; }
  // Takes over one reference the caller holds on a view and releases it inside the next
  // resizeView, after recording the request.
  void releaseInNextResize(Steinberg::IPlugView* view) { releaseInResize_ = view; }
  void setResizeCallsOnSize(bool on) { resizeCallsOnSize_ = on; }
  std::vector<ResizeRequest> resizeRequests() const;

 private:
  Steinberg::FUnknown* companion_;  // one counted reference
  Steinberg::tresult answer_ = Steinberg::kResultOk;
  bool resizeCallsOnSize_ = false;
  Steinberg::IPlugView* releaseInResize_ = nullptr;  // one counted reference
  mutable std::mutex mu_;
  std::vector<ResizeRequest> requests_;
};

}  // namespace kestle::hosting
