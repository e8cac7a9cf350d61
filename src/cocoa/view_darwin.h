// The host view container: a plain NSView placed in the host's parent view at the parent's
// top-left corner and sized to the editor, with an optional periodic tick on the UI timer. The
// editor's own surface view lives inside it. Layer: native view toolkit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "cocoa/runtime_darwin.h"
#include "support/error.h"
#include "support/result.h"
#include "ui/uitimer/uitimer.h"

namespace kestle::cocoa {

inline const Error ErrInvalidAttachment = Error::New("invalid Cocoa editor attachment");
inline const Error ErrNotMainThread = Error::New("attach Cocoa editor on the AppKit main thread");
inline const Error ErrCreateView = Error::New("could not create the Cocoa editor view");
inline const Error ErrInvalidSize = Error::New("invalid Cocoa editor size or attachment");

class View {
 public:
  View(View&& other) noexcept;
  View& operator=(View&& other) noexcept;
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  // Closes the container if it is still open. Main thread.
  ~View();

  // The container NSView, null once closed. Any thread.
  void* child() const { return child_; }

  // Resizes the container, keeping it at its superview's top-left corner. Main thread.
  Error Resize(int32_t width, int32_t height);
  // Stops the tick and removes the container; later calls do nothing. Main thread.
  void Close();

 private:
  friend Result<View> Open(void*, int32_t, int32_t, std::chrono::nanoseconds,
                           std::function<void()>);
  View(const runtimeAPI* api, void* child) : api_(api), child_(child) {}

  const runtimeAPI* api_ = nullptr;
  void* child_ = nullptr;
  ui::uitimer::StopFunc stop_;
};

// Opens a container of width × height points in the parent NSView. A tick needs both a positive
// interval and a callback; no tick needs neither. Main thread (refused elsewhere).
Result<View> Open(void* parent, int32_t width, int32_t height, std::chrono::nanoseconds interval,
                  std::function<void()> tick);

}  // namespace kestle::cocoa
