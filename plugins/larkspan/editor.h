// Quillon's editor: a fixed 301 × 146 panel of three scrollbars (delay, dry, wet) with readouts,
// shown by a native surface — an NSView on macOS, an X11 window on Linux. delayCocoa is the
// editor itself, shared with the native callbacks that reach it, so that a host dropping the view
// while one of them runs never frees it underneath; delayEditorView is the EditorView the
// framework holds. Effect layer; main thread, all of it.
#pragma once

#include <memory>

#include "framework/editor/editor.h"
#include "plugins/larkspan/editor_scrollbars.h"
#include "plugins/larkspan/editor_surface.h"

namespace larkspan {

inline const kestle::Error errInvalidAttachment =
    kestle::Error::New("invalid Larkspan Cocoa attachment");
inline const kestle::Error errInvalidX11Attachment =
    kestle::Error::New("invalid Larkspan X11 attachment");
inline const kestle::Error errFixedSize =
    kestle::Error::New("fixed Larkspan editor size in points");

// The surface's pointer kinds.
enum pointerKind : int {
  kPointerPress = 0,
  kPointerDrag = 1,
  kPointerRelease = 2,
  kPointerFocusLost = 3,
};

// The native views the editor opens in: "NSView" everywhere (bound at run time), and
// "X11EmbedWindowID" on Linux.
bool supportsPlatform(kestle::editor::EditorPlatform platform);

class delayCocoa : public std::enable_shared_from_this<delayCocoa> {
 public:
  delayCocoa(const processor& p, kestle::editor::EditorContext context);
  ~delayCocoa();

  kestle::Error attach(kestle::editor::EditorPlatform platform, uintptr_t parent);
  void remove();
  kestle::Error resize(kestle::editor::EditorSize size);
  void onFocus(bool focused);
  // The controls' keys, redrawing on change.
  bool key(kestle::editor::EditorKey key, bool down);
  // The container's 20 ms tick: auto-repeat and redraw.
  void tick();
  // Input from the surface; ignored unless it is the current surface.
  void pointer(const editorSurface* from, int kind, int x, int y);
  // Presents the readouts and visible focus when they differ from what the surface shows.
  void draw();

  const editorSurface* surface() const { return surface_.get(); }
  const delayScrollbars& controls() const { return controls_; }

 private:
  editorTime now() const;
  // The surface for the platform's view, with the container it needs.
  kestle::Result<std::shared_ptr<editorSurface>> openSurface(
      kestle::editor::EditorPlatform platform, uintptr_t parent);

  delayScrollbars controls_;
  std::shared_ptr<editorSurface> surface_;
  changeCallback redraw_;
};

class delayEditorView final : public kestle::editor::EditorView,
                              public kestle::editor::EditorInput,
                              public kestle::editor::MainThreadEditor {
 public:
  delayEditorView(const processor& p, kestle::editor::EditorContext context);
  // Removes the editor if the host did not.
  ~delayEditorView() override;

  kestle::Error Attach(kestle::editor::EditorPlatform platform, uintptr_t parent) override;
  kestle::editor::EditorSize InitialSize() override { return {kEditorWidth, kEditorHeight}; }
  void Remove() override;
  kestle::Error Resize(kestle::editor::EditorSize size) override;
  bool SupportsPlatform(kestle::editor::EditorPlatform platform) override {
    return supportsPlatform(platform);
  }

  void OnFocus(bool focused) override;
  bool OnKey(kestle::editor::EditorKey key, bool down) override;
  bool OnWheel(float) override { return false; }

  // AppKit's main thread: the only one where the host's view calls reach the editor.
  bool OnMainThread() override;

  const delayCocoa& editor() const { return *editor_; }

 private:
  std::shared_ptr<delayCocoa> editor_;
};

}  // namespace larkspan
