// Interface layer: the plug-view object the host receives from createView("editor"). One
// allocation that is the host's IPlugView and, for a scalable editor, its
// IPlugViewContentScaleSupport, with one shared reference count. Every view call forwards to its
// bridge entry with the object's bridge handle; the object itself only keeps the counts, the
// host's frame and one reference on the controller that created it. Main thread, except the
// reference count (any thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace kestle::abi {

using Steinberg::char16;
using Steinberg::FIDString;
using Steinberg::FUnknown;
using Steinberg::int16;
using Steinberg::IPlugFrame;
using Steinberg::IPlugView;
using Steinberg::IPlugViewContentScaleSupport;
using Steinberg::TBool;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::uint32;
using Steinberg::ViewRect;

class PlugViewObject final : public IPlugView, public IPlugViewContentScaleSupport {
 public:
  PlugViewObject(const PlugViewObject&) = delete;
  PlugViewObject& operator=(const PlugViewObject&) = delete;

  // FUnknown and IPlugView always; IPlugViewContentScaleSupport only for a scalable editor.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  // The last release destroys the editor view in the core, then drops the frame and the
  // controller and frees the object.
  uint32 PLUGIN_API release() override;

  tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
  tresult PLUGIN_API attached(void* parent, FIDString type) override;
  tresult PLUGIN_API removed() override;
  tresult PLUGIN_API onWheel(float distance) override;
  tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
  tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
  tresult PLUGIN_API getSize(ViewRect* size) override;
  tresult PLUGIN_API onSize(ViewRect* newSize) override;
  tresult PLUGIN_API onFocus(TBool state) override;
  // Holds one reference on the frame while it is set; the same frame again changes nothing.
  tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
  tresult PLUGIN_API canResize() override;
  tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override;

  tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  IPlugView* view() { return this; }
  // The frame the host set, or null; the object holds its reference.
  IPlugFrame* frame() const { return frame_; }

 private:
  PlugViewObject() = default;
  ~PlugViewObject() = default;
  void destroy();

  friend IPlugView* createPlugView(FUnknown* controller, uintptr_t componentHandle);

  std::atomic<int32_t> count_{1};
  uintptr_t handle_ = 0;
  FUnknown* controller_ = nullptr;  // one counted reference
  IPlugFrame* frame_ = nullptr;     // one counted reference while set
  uint8_t contentScale_ = 0;        // written by the core at creation
};

// A new view for the instance behind componentHandle, holding one reference on controller (the
// edit controller that creates it); null when the instance offers no editor view or memory runs
// out. Main thread.
IPlugView* createPlugView(FUnknown* controller, uintptr_t componentHandle);

// Asks the host's frame to give the view this size. Holds the frame and the view during the host
// call, so a host that releases the view inside resizeView destroys it only once the call has
// returned. The host's result; kResultFalse without a frame. Main thread.
tresult requestPlugViewResize(PlugViewObject* view, ViewRect* rect);

}  // namespace kestle::abi
