// Framework core: view creation, the attachment state machine and resize requests of the editor
// bridge.
#include "core/view/editor_view_bridge.h"

#include "abi/view/plug_view_object.h"
#include "core/component/editor_parameters.h"
#include "core/view/view_handles.h"
#include "core/view/view_rect.h"
#include "support/format.h"
#include "vst3/errors.h"

namespace kestle::core {

// Builds the bridge between an effect's editor and one plug-view object and drives it through its
// attachment states. newEditorView fills the bridge and hands back its handle; attach and remove
// move the state and refuse calls that come in the wrong one; requestResize carries the editor's
// wish to the host through native. The state changes before the editor's own Attach or Remove
// runs, so a nested call sees the transition and is refused.
Handle newEditorView(componentWrapper& wrapper, componentImpl& impl, abi::PlugViewObject* native,
                     uint8_t* contentScale) {
  impl.reportHostCall("IEditController.createView");
  auto* provider = dynamic_cast<editor::EditorProvider*>(impl.processor());
  if (provider == nullptr) return 0;

  auto bridge =
      std::make_shared<editorViewBridge>(std::shared_ptr<componentImpl>(wrapper.component, &impl));
  // The hooks hold weak references because the bridge owns the view and the view may keep its
  // context: a strong reference would close a cycle and neither would be freed. Once the target is
  // gone, a hook answers ErrNotImplemented.
  std::weak_ptr<editorViewBridge> weak = bridge;
  std::weak_ptr<componentWrapper> owner = wrapper.weak_from_this();
  editor::EditorContext context{
      editorParametersFor(wrapper),
      [weak](editor::EditorSize size) {
        std::shared_ptr<editorViewBridge> b = weak.lock();
        return b ? b->requestResize(size) : vst3::ErrNotImplemented;
      },
      [weak](std::chrono::nanoseconds interval, editor::TimerCallback callback) {
        std::shared_ptr<editorViewBridge> b = weak.lock();
        return b ? b->startTimer(interval, std::move(callback))
                 : Result<editor::StopFunction>(vst3::ErrNotImplemented);
      },
      [owner] {
        std::shared_ptr<componentWrapper> w = owner.lock();
        return w ? w->markEditorDirty() : vst3::ErrNotImplemented;
      },
      [weak](int fd, editor::InputCallback callback) {
        std::shared_ptr<editorViewBridge> b = weak.lock();
        return b ? b->watchInput(fd, std::move(callback))
                 : Result<editor::StopFunction>(vst3::ErrNotImplemented);
      },
  };
  bridge->view = provider->CreateEditor(std::move(context));
  if (!bridge->view) return 0;
  const editor::EditorSize size = bridge->view->InitialSize();
  if (size.Width < 1 || size.Height < 1) return 0;
  bridge->rect = Steinberg::ViewRect(0, 0, size.Width, size.Height);
  if (dynamic_cast<editor::ScalableEditor*>(bridge->view.get()) && contentScale) *contentScale = 1;
  // Set only once the editor is accepted. Until here requestResize answers ErrNotImplemented and
  // takesTimers is false, so CreateEditor can neither resize the view nor start timers.
  bridge->native = native;
  return registerView(std::move(bridge));
}

bool editorViewBridge::onEditorThread() const {
  auto* bound = dynamic_cast<editor::MainThreadEditor*>(view.get());
  return bound == nullptr || bound->OnMainThread();
}

int32_t editorViewBridge::attach(editor::EditorPlatform platform, uintptr_t parent) {
  component->reportHostCall("IPlugView.attached");
  if (attachment != editorAttachment::editorDetached || !onEditorThread() ||
      !view->SupportsPlatform(platform)) {
    return 1;
  }
  attachment = editorAttachment::editorAttaching;
  // Every way out of Attach that did not reach attached stops what it started.
  auto settle = [this] {
    // After a successful Attach the state is already editorAttached, so the timers it started keep
    // running.
    if (attachment != editorAttachment::editorAttaching) return;
    stopTimers();
    attachment = editorAttachment::editorDetached;
  };
  Error failed;
  try {
    failed = view->Attach(platform, parent);
  } catch (...) {
    settle();
    throw;
  }
  if (!failed) attachment = editorAttachment::editorAttached;
  settle();
  // The host dropped the view from inside Attach (answering a resize request, say): its removal
  // was refused then, so what Attach opened is closed now, before the editor goes.
  if (!failed && native == nullptr) remove();
  return failed ? 1 : 0;
}

bool editorViewBridge::remove() {
  component->reportHostCall("IPlugView.removed");
  if (attachment != editorAttachment::editorAttached || !onEditorThread()) return false;
  // Leaving editorAttached first makes takesTimers false, so neither a stop function nor the
  // view's Remove can start a timer that would outlive the removal.
  attachment = editorAttachment::editorRemoving;
  try {
    stopTimers();
    view->Remove();
  } catch (...) {
    attachment = editorAttachment::editorDetached;
    throw;
  }
  attachment = editorAttachment::editorDetached;
  return true;
}

Error editorViewBridge::requestResize(editor::EditorSize size) {
  if (native == nullptr) return vst3::ErrNotImplemented;
  // Keeps the current top-left corner: with rect at (10, 20), a size of 300 by 200 asks the host
  // for (10, 20, 310, 220). rect itself is not changed here.
  std::optional<Steinberg::ViewRect> wanted = placeRect(rect.left, rect.top, size);
  if (!wanted) return vst3::ErrInvalidArgument;
  const Steinberg::tresult answer = abi::requestPlugViewResize(native, &*wanted);
  if (answer != Steinberg::kResultOk) return errorf("host resizeView returned %d", answer);
  return Error();
}

}  // namespace kestle::core
