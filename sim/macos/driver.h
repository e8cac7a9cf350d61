// The driver of the simulated macOS platform, for tests and tools: windows with a host parent
// view, mouse and key events delivered through the real message-send path, key-window changes,
// the main run loop on a simulated clock, rendering a window to a bitmap and writing PNG files.
// Everything here runs on the main thread, as AppKit would. Layer: simulated platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/macos/geometry.h"
#include "sim/macos/objc.h"
#include "support/error.h"

namespace kestle::sim {

// NSEvent modifier flags.
inline constexpr uint64_t kShiftKeyMask = 1ull << 17;
inline constexpr uint64_t kControlKeyMask = 1ull << 18;
inline constexpr uint64_t kOptionKeyMask = 1ull << 19;
inline constexpr uint64_t kCommandKeyMask = 1ull << 20;

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first
  Rgba pixel(int x, int y) const;
};

// A window of the given size in points whose content view holds one host parent view filling
// it; the parent is flipped (origin top-left) or not. The caller owns the window.
id createWindow(int width, int height, bool flippedParent);
id hostView(id window);
// Gives up key status, then releases the window (its views go with it unless retained).
void closeWindow(id window);

// Makes the window key; the previous key window posts NSWindowDidResignKeyNotification.
void makeKeyWindow(id window);
bool isKeyWindow(id window);
id firstResponder(id window);

// Mouse events at (x, y) points from the window's top-left corner. A press in a window that is
// not key makes it key and reaches the view only when it accepts the first mouse; drags and the
// release go to the view that took the press.
void mouseDown(id window, double x, double y, uint64_t modifierFlags = 0);
void mouseDragged(id window, double x, double y, uint64_t modifierFlags = 0);
void mouseUp(id window, double x, double y, uint64_t modifierFlags = 0);
// Key events to the window's first responder; the characters are those ignoring modifiers.
void keyDown(id window, const std::u16string& characters, uint64_t modifierFlags = 0);
void keyUp(id window, const std::u16string& characters, uint64_t modifierFlags = 0);
// Selectors of the events that travelled the whole responder chain unhandled.
std::vector<std::string> unhandledEvents(id window);

// Run-loop modes: the default one, and the two AppKit runs during menus, live resizing and drags,
// and modal panels. All three are common modes.
inline constexpr std::string_view kDefaultMode = "kCFRunLoopDefaultMode";
inline constexpr std::string_view kEventTrackingMode = "NSEventTrackingRunLoopMode";
inline constexpr std::string_view kModalPanelMode = "NSModalPanelRunLoopMode";

// Runs the main loop in the mode for the span of simulated time; timers added in that mode or in
// the common modes fire on this thread. False when not called on the main thread or asked to run
// in no real mode. With realTime the loop also keeps pace with the wall clock.
bool runMainLoop(double seconds, bool realTime = false, std::string_view mode = kDefaultMode);
size_t scheduledTimers();
// The info pointers of the scheduled timers' contexts, in the order they were added.
std::vector<void*> scheduledTimerInfos();
// While set, CFRunLoopTimerCreate answers NULL, as it does when the system is out of resources.
void setTimerCreationFails(bool fails);

// Draws the window's views (drawRect: through the message path) into a new bitmap.
Bitmap render(id window);
Error writePng(const Bitmap& bitmap, const std::string& path);

// Inspection and set-up.
std::vector<id> subviews(id view);
Rect frameOf(id view);
int displayRequests(id view);
void setBackground(id view, Rgba color);
void setTahomaInstalled(bool installed);
// The nonzero BOOL that isMainThread and flipped host views answer for YES (1 by default).
void setYesAnswer(BOOL value);
// Objects alive now, shared instances and constants not counted.
int64_t liveObjects();
int64_t autoreleasesWithoutPool();
int64_t danglingObservers();

}  // namespace kestle::sim
