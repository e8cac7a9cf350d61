// What an effect implements to have an editor (framework layer): the editor-facing value types and
// the editor interfaces. The framework finds the optional ones on the EditorView with
// dynamic_cast, as it finds a processor's capabilities. Nothing here knows a native windowing API
// or a VST 3 record.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/editor/editor_context.h"
#include "support/error.h"

namespace kestle::editor {

// A native view kind as the host names it ("NSView"), compared byte for byte. Valid for the call.
using EditorPlatform = std::string_view;

// In points.
struct EditorSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const EditorSize&, const EditorSize&) = default;
};

// One key as the host delivers it.
struct EditorKey {
  uint16_t Character = 0;  // one UTF-16 code unit, 0 when none
  int16_t Code = 0;        // a VST 3 virtual key code (KeyCode below), 0 when none
  int16_t Modifiers = 0;   // VST 3 modifier bits (Modifier below)
};

// The VST 3 virtual key codes editors commonly need.
namespace KeyCode {
inline constexpr int16_t Back = 1;
inline constexpr int16_t Tab = 2;
inline constexpr int16_t Return = 4;
inline constexpr int16_t Escape = 6;
inline constexpr int16_t Space = 7;
inline constexpr int16_t End = 9;
inline constexpr int16_t Home = 10;
inline constexpr int16_t Left = 11;
inline constexpr int16_t Up = 12;
inline constexpr int16_t Right = 13;
inline constexpr int16_t Down = 14;
inline constexpr int16_t PageUp = 15;
inline constexpr int16_t PageDown = 16;
}  // namespace KeyCode

namespace Modifier {
inline constexpr int16_t Shift = 1;
inline constexpr int16_t Alternate = 2;
inline constexpr int16_t Command = 4;
inline constexpr int16_t Control = 8;
}  // namespace Modifier

// Required of every editor. Main thread, all of it.
class EditorView {
 public:
  virtual ~EditorView() = default;
  // Opens the editor inside the host's native parent view (an NSView* on macOS, as an integer).
  virtual Error Attach(EditorPlatform platform, uintptr_t parent) = 0;
  // The size the view starts with; a zero or negative dimension means no view.
  virtual EditorSize InitialSize() = 0;
  // Closes what Attach opened.
  virtual void Remove() = 0;
  // The host gave the view this size; an error keeps the old one.
  virtual Error Resize(EditorSize size) = 0;
  virtual bool SupportsPlatform(EditorPlatform platform) = 0;
};

// Optional: keys, wheel and focus. Without it the host's key, wheel and focus calls are refused.
// Main thread; called only while the view is attached.
class EditorInput {
 public:
  virtual ~EditorInput() = default;
  virtual void OnFocus(bool focused) = 0;
  // True when the editor used the key.
  virtual bool OnKey(EditorKey key, bool down) = 0;
  // True when the editor used the wheel movement.
  virtual bool OnWheel(float distance) = 0;
};

// Optional: its presence makes the view resizable. Main thread.
class ResizableEditor {
 public:
  virtual ~ResizableEditor() = default;
  // The size nearest to the proposed one that the editor accepts.
  virtual EditorSize ConstrainSize(EditorSize proposed) = 0;
};

// Optional: its presence makes the view offer content scaling to the host. Main thread.
class ScalableEditor {
 public:
  virtual ~ScalableEditor() = default;
  // factor is finite and positive.
  virtual Error SetScaleFactor(float factor) = 0;
};

// Optional: an editor whose native work runs only on the application's main thread (AppKit's
// rule). Off that thread the bridge refuses every host call that would reach the editor, and an
// attached editor whose view the host releases there is removed later on the main thread, through
// the UI timer; so such an editor keeps no native object while it is detached, and keeps its
// module loaded once attached.
class MainThreadEditor {
 public:
  virtual ~MainThreadEditor() = default;
  // Whether the calling thread is the main thread. Any thread.
  virtual bool OnMainThread() = 0;
};

// Capability of a processor: it has an editor.
class EditorProvider {
 public:
  virtual ~EditorProvider() = default;
  // Main thread, at createView. Null for no editor.
  virtual std::unique_ptr<EditorView> CreateEditor(EditorContext context) = 0;
};

}  // namespace kestle::editor
