// The editor's surface: its own NSView inside the host view container, which paints the
// scrollbars and turns AppKit's mouse, key and focus events into the editor's pointer and key
// operations. Effect layer (native surface); main thread, all of it.
#pragma once

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "cocoa/view_darwin.h"
#include "plugins/larkspan/editor_cocoa_darwin.h"
#include "plugins/larkspan/editor_surface.h"
#include "support/result.h"

namespace larkspan {

class delayCocoa;

struct delayCocoaSurface final : editorSurface {
  editorTime now() const override;
  kestle::Error resize(kestle::editor::EditorSize size) override;
  // Closes the surface view, then its container.
  void close() override;

  const delayCocoaAPI* api = nullptr;
  std::weak_ptr<delayCocoa> owner;
  void* view = nullptr;        // the surface view; holds the creation reference
  void* attributes = nullptr;  // the labels' text attributes; one reference
  // The host view container the surface view lives in, with the editor's tick.
  std::optional<kestle::cocoa::View> container;

 protected:
  // Asks AppKit to repaint.
  void repaint() override;
};

// Opens the host view container in the parent NSView, ticking the owner every 20 ms, and a
// surface filling it; the owner receives the input. Nothing stays open on failure.
kestle::Result<std::shared_ptr<delayCocoaSurface>> openDelayCocoaEditor(
    void* parent, std::weak_ptr<delayCocoa> owner);

// The surface of a surface view, or none; every callback finds its surface here.
std::shared_ptr<delayCocoaSurface> findDelayCocoaSurface(void* view);
// The registry's address names the surface class of this copy of the module.
const void* surfaceRegistryAddress();

// The surface class's method implementations, called by AppKit through the runtime.
objcBool surfaceYes(void* self, void* selector);
objcBool surfaceYesWith(void* self, void* selector, void* argument);
objcBool surfaceResign(void* self, void* selector);
void surfacePointer(void* self, void* selector, void* event);
void surfaceKey(void* self, void* selector, void* event);
void surfaceMoveToWindow(void* self, void* selector, void* window);
void surfaceWindowResigned(void* self, void* selector, void* notification);
void surfaceDrawRect(void* self, void* selector, delayCocoaRect dirty);

void logCallbackFailure(std::string_view what);
// Runs a callback's own work, logging an unexpected failure as "Larkspan Cocoa callback: %v":
// no failure reaches AppKit.
template <class F>
void guardCallback(F&& work) noexcept {
  try {
    work();
  } catch (const std::exception& e) {
    logCallbackFailure(e.what());
  } catch (...) {
    logCallbackFailure("unknown exception");
  }
}

}  // namespace larkspan
