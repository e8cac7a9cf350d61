// Framework core: the bridge entries behind the plug-view object and its host timers.
#include <cmath>
#include <stdexcept>

#include "abi/host/component_handler_calls.h"
#include "core/bridge/entry.h"
#include "core/bridge/view_bridge.h"
#include "core/view/editor_view_bridge.h"
#include "core/view/view_handles.h"
#include "core/view/view_rect.h"
#include "support/format.h"

namespace kestle::core {

namespace {

using Steinberg::ViewRect;

// The third answer, for invalid arguments, comes from abi::editor_invalid_argument().
constexpr int32_t kOk = 0, kFalse = 1;

// The reference returned is only as good as keep, which the caller must hold for as long as it
// uses the bridge. A failed lookup throws rather than returning null, so this must run inside one
// of the recoverPanic wrappers.
editorViewBridge& bridgeOf(Handle view, std::shared_ptr<editorViewBridge>& keep) {
  keep = lookupView(view);
  if (!keep) throw std::runtime_error(format("no editor view under handle %d", view));
  return *keep;
}

// Runs body(bridge) holding the bridge for the whole call, so that a host that destroys the view
// from inside (a resize request, a timer) leaves the editor alive until the editor has returned.
template <class F>
int32_t withView(std::string_view entryName, Handle view, F&& body) {
  // The wait for module initialisation and the handle lookup run inside the recovery too, so a
  // throw from either becomes a result code like one from body. keep is local to the lambda, so if
  // it turns out to be the last owner, the bridge is also destroyed within the recovery.
  return recoverPanicResult(entryName, [&] {
    awaitModuleInit();
    std::shared_ptr<editorViewBridge> keep;
    return body(bridgeOf(view, keep));
  });
}

// Asks the editor at run time whether it also implements the optional interface I. Null means it
// does not, and each caller must handle that. The pointer belongs to the view, so it must not
// outlive the bridge.
template <class I>
I* capability(editorViewBridge& b) {
  return dynamic_cast<I*>(b.view.get());
}

// The editor's input while it is attached, else null; null too off the editor's thread.
editor::EditorInput* attachedInput(editorViewBridge& b) {
  // Wheel, key and focus entries all pass through this test, so input that arrives before
  // attachment, after removal or on another thread is answered kFalse without reaching the editor.
  if (b.attachment != editorAttachment::editorAttached || !b.onEditorThread()) return nullptr;
  return capability<editor::EditorInput>(b);
}

}  // namespace

Handle BridgeEditControllerCreateView(Handle component, abi::PlugViewObject* native,
                                      uint8_t* contentScale) {
  return recoverPanicValue<Handle>("BridgeEditControllerCreateView", 0, [&]() -> Handle {
    awaitModuleInit();
    std::shared_ptr<componentWrapper> w = lookupComponent(component);
    componentImpl* impl = w ? implOf(*w) : nullptr;
    // An unknown handle and a wrapper without a component both give 0, the same answer as for no
    // view.
    if (!impl) return 0;
    return newEditorView(*w, *impl, native, contentScale);
  });
}

void BridgePlugViewDestroy(Handle view) {
  recoverPanic("BridgePlugViewDestroy", [&] {
    // The handle goes whatever happens in the removal.
    struct Forget {
      Handle view;
      // Runs on every way out, including the early return and a throw from the lookup or the
      // removal. Since forget is declared before keep, it is destroyed after it: the local
      // reference is dropped first and the handle is deleted last.
      ~Forget() { deleteViewHandle(view); }
    } forget{view};
    std::shared_ptr<editorViewBridge> keep;
    editorViewBridge& b = bridgeOf(view, keep);
    // Cleared before any removal starts, because the native object is on its last release and the
    // bridge may outlive it.
    b.native = nullptr;
    if (b.attachment == editorAttachment::editorAttached && !b.onEditorThread()) {
      // Ownership moves into the deferred removal, which keeps the bridge alive after this call
      // has deleted the handle. The return skips the removal below, which would otherwise run on
      // the wrong thread.
      removeOnMainThread(std::move(keep));
      return;
    }
    b.remove();
    // A view destroyed from inside its own Attach is not attached yet: its timers go now, the
    // editor's removal once Attach has returned.
    b.stopTimers();
  });
}

int32_t BridgePlugViewSupportsPlatform(Handle view, const char* type) {
  return withView("BridgePlugViewSupportsPlatform", view, [&](editorViewBridge& b) {
    // A null type is merely unsupported here, while attaching with one is an invalid argument.
    if (type == nullptr) return kFalse;
    return b.view->SupportsPlatform(type) ? kOk : kFalse;
  });
}

int32_t BridgePlugViewAttach(Handle view, void* parent, const char* type) {
  return withView("BridgePlugViewAttach", view, [&](editorViewBridge& b) {
    if (parent == nullptr || type == nullptr) return abi::editor_invalid_argument();
    return b.attach(type, reinterpret_cast<uintptr_t>(parent));
  });
}

int32_t BridgePlugViewRemove(Handle view) {
  return withView("BridgePlugViewRemove", view,
                  [&](editorViewBridge& b) { return b.remove() ? kOk : kFalse; });
}

int32_t BridgePlugViewGetSize(Handle view, ViewRect* rect) {
  return withView("BridgePlugViewGetSize", view, [&](editorViewBridge& b) {
    if (rect == nullptr) return abi::editor_invalid_argument();
    *rect = b.rect;
    return kOk;
  });
}

int32_t BridgePlugViewResize(Handle view, ViewRect* rect) {
  return withView("BridgePlugViewResize", view, [&](editorViewBridge& b) {
    if (rect == nullptr) return abi::editor_invalid_argument();
    std::optional<editor::EditorSize> size = rectSize(*rect);
    // A size of 0 by 300 is refused here, whereas the constrain entry passes such a size on to the
    // editor to correct.
    if (!size || size->Width <= 0 || size->Height <= 0) return abi::editor_invalid_argument();
    // Copied before the editor is called, so what gets stored is the rectangle the host asked for
    // even if its memory changes during Resize.
    const ViewRect given = *rect;
    // Resize returns an error that tests true on failure. Off the editor's thread it is not called
    // at all. Either way b.rect keeps the old value, and the size query goes on reporting it.
    if (!b.onEditorThread() || b.view->Resize(*size)) return kFalse;
    b.rect = given;
    return kOk;
  });
}

int32_t BridgePlugViewCanResize(Handle view) {
  return withView("BridgePlugViewCanResize", view, [&](editorViewBridge& b) {
    // The answer depends on the editor's type alone, so it is the same whether or not the editor
    // is attached.
    return capability<editor::ResizableEditor>(b) ? kOk : kFalse;
  });
}

int32_t BridgePlugViewConstrainSize(Handle view, ViewRect* rect) {
  return withView("BridgePlugViewConstrainSize", view, [&](editorViewBridge& b) {
    if (rect == nullptr) return abi::editor_invalid_argument();
    std::optional<editor::EditorSize> size = rectSize(*rect);
    if (!size) return abi::editor_invalid_argument();
    auto* resizable = capability<editor::ResizableEditor>(b);
    if (!resizable) return kFalse;
    // The host's left and top are handed on unchanged and just the size is put to the editor. The
    // host's rectangle is written only once a fitted one exists, so a kFalse answer leaves it as
    // it was.
    std::optional<ViewRect> fitted =
        placeRect(rect->left, rect->top, resizable->ConstrainSize(*size));
    if (!fitted) return kFalse;
    *rect = *fitted;
    return kOk;
  });
}

int32_t BridgePlugViewWheel(Handle view, float distance) {
  return withView("BridgePlugViewWheel", view, [&](editorViewBridge& b) {
    editor::EditorInput* input = attachedInput(b);
    // kOk means the editor used the movement; kFalse covers both an editor that declined it and
    // one that cannot take input now.
    return input && input->OnWheel(distance) ? kOk : kFalse;
  });
}

int32_t BridgePlugViewKey(Handle view, char16_t key, int16_t keyCode, int16_t modifiers,
                          uint8_t down) {
  return withView("BridgePlugViewKey", view, [&](editorViewBridge& b) {
    editor::EditorInput* input = attachedInput(b);
    const editor::EditorKey pressed{static_cast<uint16_t>(key), keyCode, modifiers};
    return input && input->OnKey(pressed, down != 0) ? kOk : kFalse;
  });
}

int32_t BridgePlugViewFocus(Handle view, uint8_t state) {
  return withView("BridgePlugViewFocus", view, [&](editorViewBridge& b) {
    editor::EditorInput* input = attachedInput(b);
    if (!input) return kFalse;
    // OnFocus gives no verdict, so reaching the editor is enough for kOk.
    input->OnFocus(state != 0);
    return kOk;
  });
}

int32_t BridgePlugViewScale(Handle view, float factor) {
  return withView("BridgePlugViewScale", view, [&](editorViewBridge& b) {
    // NaN compares false with 0, so the sign test alone would let it through; isfinite stops it
    // and infinity. A bad factor is an invalid argument even for an editor that cannot scale.
    if (!std::isfinite(factor) || factor <= 0) return abi::editor_invalid_argument();
    auto* scalable = capability<editor::ScalableEditor>(b);
    // The conditional applies to the whole && chain: kOk needs a scalable editor, the editor's
    // thread and a SetScaleFactor that returned no error.
    return scalable && b.onEditorThread() && !scalable->SetScaleFactor(factor) ? kOk : kFalse;
  });
}

void BridgePlugViewTimerTick(Handle callback) {
  recoverPanic("BridgePlugViewTimerTick", [&] {
    std::shared_ptr<const timerCallback> timer = lookupTimerCallback(callback);
    // An unregistered handle is a failure, but a registered timer whose bridge has already gone is
    // passed over silently below.
    if (!timer) throw std::runtime_error(format("no editor timer under handle %d", callback));
    // Held for the call: the callback may end up destroying its own view.
    if (std::shared_ptr<editorViewBridge> keep = timer->bridge.lock()) timer->callback();
  });
}

}  // namespace kestle::core
