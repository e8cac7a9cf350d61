// Interface layer: the plug-view object's identity, counts, frame and forwarding slots.
#include "abi/view/plug_view_object.h"

#include <new>

#include "abi/host/host_objects.h"
#include "abi/host/table.h"
#include "abi/view/frame_calls.h"
#include "core/bridge/view_bridge.h"

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::FUnknownPrivate::iidEqual;

namespace bridge = kestle::core;

// The object is built before the bridge call because the bridge needs both its address and a place
// to write contentScale_. Its count starts at 1, so the returned pointer already carries the
// caller's reference and no addRef follows.
IPlugView* createPlugView(FUnknown* controller, uintptr_t componentHandle) {
  auto* object = new (std::nothrow) PlugViewObject();
  if (object == nullptr) return nullptr;
  const uintptr_t handle =
      bridge::BridgeEditControllerCreateView(componentHandle, object, &object->contentScale_);
  // Plain delete rather than release(): destroy() would hand the zero handle to the bridge, and no
  // controller reference has been taken yet.
  if (handle == 0) {
    delete object;
    return nullptr;
  }
  object->handle_ = handle;
  object->controller_ = controller;
  funknown_addRef(controller);
  return object->view();
}

tresult PlugViewObject::queryInterface(const TUID iid, void** obj) {
  if (missing(obj)) return kInvalidArgument;
  *obj = nullptr;
  if (missing(iid)) return kInvalidArgument;
  // Both bases derive from FUnknown, so a direct cast to it would be ambiguous. Answering with
  // view() also gives one identity pointer, whichever interface the query came through.
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPlugView::iid)) {
    *obj = view();
  } else if (iidEqual(iid, IPlugViewContentScaleSupport::iid) && contentScale_ != 0) {
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
  } else {
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

uint32 PlugViewObject::addRef() {
  return static_cast<uint32>(++count_);
}

uint32 PlugViewObject::release() {
  // The decrement's own result decides. Reading count_ again could see another thread's change,
  // and after destroy() there is no object left to read, so the return uses the local too.
  const int32_t n = --count_;
  if (n == 0) destroy();
  return static_cast<uint32>(n);
}

// The controller goes last: its release may be the component's final one.
void PlugViewObject::destroy() {
  // The bridge was given this object's address at creation, so its view goes first, while the
  // object, frame and controller are still alive.
  bridge::BridgePlugViewDestroy(handle_);
  funknown_release(frame_);
  funknown_release(controller_);
  delete this;
}

tresult PlugViewObject::setFrame(IPlugFrame* frame) {
  if (frame == frame_) return kResultOk;
  // The new frame is counted before the old one is let go, and frame_ already names the new one
  // when the old frame's release runs host code.
  funknown_addRef(frame);
  IPlugFrame* old = frame_;
  frame_ = frame;
  funknown_release(old);
  return kResultOk;
}

tresult requestPlugViewResize(PlugViewObject* view, ViewRect* rect) {
  IPlugFrame* frame = view->frame();
  if (frame == nullptr) return kResultFalse;
  // The host may call setFrame from inside resizeView, which drops the object's own frame
  // reference; this extra one keeps the local pointer valid until the call returns.
  funknown_addRef(frame);
  view->addRef();
  const tresult answer = plugFrame_resizeView(frame, view->view(), rect);
  funknown_release(frame);
  // This may be the last reference, so nothing after it touches view, and the answer was saved
  // beforehand.
  view->release();
  return answer;
}

tresult PlugViewObject::isPlatformTypeSupported(FIDString type) {
  return bridge::BridgePlugViewSupportsPlatform(handle_, type);
}

tresult PlugViewObject::attached(void* parent, FIDString type) {
  return bridge::BridgePlugViewAttach(handle_, parent, type);
}

tresult PlugViewObject::removed() {
  return bridge::BridgePlugViewRemove(handle_);
}

tresult PlugViewObject::onWheel(float distance) {
  return bridge::BridgePlugViewWheel(handle_, distance);
}

tresult PlugViewObject::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  // Both key directions share one bridge entry; the last argument is 1 for down and 0 for up.
  return bridge::BridgePlugViewKey(handle_, key, keyCode, modifiers, 1);
}

tresult PlugViewObject::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
  return bridge::BridgePlugViewKey(handle_, key, keyCode, modifiers, 0);
}

tresult PlugViewObject::getSize(ViewRect* size) {
  return bridge::BridgePlugViewGetSize(handle_, size);
}

tresult PlugViewObject::onSize(ViewRect* newSize) {
  return bridge::BridgePlugViewResize(handle_, newSize);
}

tresult PlugViewObject::onFocus(TBool state) {
  return bridge::BridgePlugViewFocus(handle_, state);
}

tresult PlugViewObject::canResize() {
  return bridge::BridgePlugViewCanResize(handle_);
}

tresult PlugViewObject::checkSizeConstraint(ViewRect* rect) {
  return bridge::BridgePlugViewConstrainSize(handle_, rect);
}

tresult PlugViewObject::setContentScaleFactor(ScaleFactor factor) {
  return bridge::BridgePlugViewScale(handle_, factor);
}

}  // namespace kestle::abi
