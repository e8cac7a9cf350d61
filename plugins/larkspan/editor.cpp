// The editor: attach and removal, focus, keys, the tick, pointer dispatch and redraw; and the
// processor's CreateEditor. Effect layer.
#include "plugins/larkspan/editor.h"

#include <cstdint>

#include "cocoa/runtime_darwin.h"
#include "plugins/larkspan/editor_surface_darwin.h"
#include "plugins/larkspan/processor.h"
#if defined(__linux__)
#include "plugins/larkspan/editor_surface_linux.h"
#endif

namespace larkspan {

using kestle::Error;
using kestle::editor::EditorKey;
using kestle::editor::EditorPlatform;
using kestle::editor::EditorSize;

// Runs the delay editor between a host and a platform surface: delayEditorView is the host's
// handle and forwards its calls to a shared delayCocoa, which owns the surface while attached.
// Pointer, key, focus and tick input goes to controls_, and draw presents the readouts when they
// or the focus differ from what is shown. Notifications sent along the way can re-enter and detach
// the editor, so onFocus, tick and pointer compare surface_ again before drawing. Linux builds
// accept X11 besides NSView.
bool supportsPlatform(EditorPlatform platform) {
#if defined(__linux__)
  if (platform == kX11Platform) return true;
#endif
  return platform == "NSView";
}

// redraw_ captures this, so the object must stay at one address for its whole life.
delayCocoa::delayCocoa(const processor& p, kestle::editor::EditorContext context)
    : controls_(p, std::move(context)), redraw_([this] { draw(); }) {}

delayCocoa::~delayCocoa() {
  remove();
}

editorTime delayCocoa::now() const {
  return surface_ ? surface_->now() : editorTime(0);
}

kestle::Result<std::shared_ptr<editorSurface>> delayCocoa::openSurface(EditorPlatform platform,
                                                                      uintptr_t parent) {
#if defined(__linux__)
  if (platform == kX11Platform) {
    // An X window ID is a 32-bit value.
    if (parent == 0 || parent > UINT32_MAX || surface_) return errInvalidX11Attachment;
    auto surface =
        delayX11Surface::open(static_cast<uint32_t>(parent), weak_from_this(), controls_.context);
    if (!surface) return surface.error();
    return std::shared_ptr<editorSurface>(std::move(*surface));
  }
#endif
  // As on the X11 path, an open surface refuses: a second attach without a remove fails and leaves
  // the first surface in place.
  if (platform != "NSView" || parent == 0 || surface_) return errInvalidAttachment;
  // The surface gets a weak pointer, so it does not keep the editor alive. weak_from_this needs a
  // shared_ptr owner, which delayEditorView's make_shared provides.
  auto surface = openDelayCocoaEditor(reinterpret_cast<void*>(parent), weak_from_this());
  if (!surface) return surface.error();
  return std::shared_ptr<editorSurface>(std::move(*surface));
}

Error delayCocoa::attach(EditorPlatform platform, uintptr_t parent) {
  auto surface = openSurface(platform, parent);
  if (!surface) return surface.error();
  // State changes only from here on, so a failed open leaves the editor as it was. The surface
  // must be set before draw, which does nothing without one.
  surface_ = std::move(*surface);
  controls_.attached = true;
  controls_.mixAtAttach = {controls_.p.mixWrites(0), controls_.p.mixWrites(1)};
  controls_.focus = -1;
  draw();
  return Error();
}

void delayCocoa::remove() {
  if (!surface_) return;
  // surface_ goes null first, so a call that re-enters during close or stopPress finds the editor
  // detached, and a nested remove returns at once. The local keeps the surface alive through
  // close.
  std::shared_ptr<editorSurface> surface = std::exchange(surface_, nullptr);
  controls_.attached = false;
  controls_.focus = -1;
  surface->close();
  controls_.stopPress();
}

Error delayCocoa::resize(EditorSize size) {
  // Checked before attachment: a wrong size fails even with no surface, and the right one succeeds
  // without one.
  if (size != EditorSize{kEditorWidth, kEditorHeight}) return errFixedSize;
  return surface_ ? surface_->resize(size) : Error();
}

void delayCocoa::onFocus(bool focused) {
  if (focused || !surface_) return;
  // stopPress can reach the host, which may detach the editor. The old address is only compared,
  // never followed, and a changed surface_ means no draw here.
  const editorSurface* before = surface_.get();
  controls_.focus = -1;
  controls_.stopPress();
  if (surface_.get() == before) draw();
}

bool delayCocoa::key(EditorKey key, bool down) {
  return controls_.key(key, down, redraw_);
}

void delayCocoa::tick() {
  if (!surface_) return;
  const editorSurface* before = surface_.get();
  controls_.repeat(now(), redraw_);
  if (surface_.get() == before) draw();
}

void delayCocoa::pointer(const editorSurface* from, int kind, int x, int y) {
  // The null test matters while detached, when a null sender would equal the empty surface_.
  // Events from a surface that is no longer current are dropped.
  if (from == nullptr || from != surface_.get()) return;
  switch (kind) {
    case kPointerPress: controls_.press(x, y, now(), redraw_); break;
    case kPointerDrag: controls_.move(x, y, redraw_); break;
    case kPointerRelease: controls_.stopPress(); break;
    case kPointerFocusLost: onFocus(false); break;
    default: return;
  }
  if (surface_.get() == from) draw();
}

void delayCocoa::draw() {
  if (!surface_) return;
  const editorReadouts readouts = controls_.readouts();
  const int focus = controls_.visibleFocus();
  // Callers may draw after any input: with the same readouts and focus as shown, nothing is
  // presented.
  if (readouts == surface_->shown().frame && focus == surface_->shown().focus) return;
  surface_->present(focus, readouts);
}

delayEditorView::delayEditorView(const processor& p, kestle::editor::EditorContext context)
    : editor_(std::make_shared<delayCocoa>(p, std::move(context))) {}

delayEditorView::~delayEditorView() {
  // Removal is explicit, not left to the last reference: when the view is dropped from inside
  // OnKey, OnKey's own copy still holds the editor, yet the surface closes now.
  std::shared_ptr<delayCocoa> editor = editor_;
  editor->remove();
}

// Each operation keeps the editor alive for its own duration: the host may drop the view from
// inside a gesture notification.
Error delayEditorView::Attach(EditorPlatform platform, uintptr_t parent) {
  std::shared_ptr<delayCocoa> editor = editor_;
  return editor->attach(platform, parent);
}

void delayEditorView::Remove() {
  std::shared_ptr<delayCocoa> editor = editor_;
  editor->remove();
}

Error delayEditorView::Resize(EditorSize size) {
  std::shared_ptr<delayCocoa> editor = editor_;
  return editor->resize(size);
}

void delayEditorView::OnFocus(bool focused) {
  std::shared_ptr<delayCocoa> editor = editor_;
  editor->onFocus(focused);
}

bool delayEditorView::OnKey(EditorKey key, bool down) {
  std::shared_ptr<delayCocoa> editor = editor_;
  return editor->key(key, down);
}

// Without the macOS platform in the process (a Linux host) every thread counts: an X11 editor
// runs where the host's run loop serves it.
bool delayEditorView::OnMainThread() { return kestle::cocoa::OnMainThread(); }

std::unique_ptr<kestle::editor::EditorView> processor::CreateEditor(
    kestle::editor::EditorContext context) {
  // A headless processor offers no editor, so callers must expect null.
  if (headless_) return nullptr;
  return std::make_unique<delayEditorView>(*this, std::move(context));
}

}  // namespace larkspan
