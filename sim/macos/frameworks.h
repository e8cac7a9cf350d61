// The simulated Foundation, AppKit, CoreText and CoreFoundation classes as the sim's own code sees
// them: the class table, the payloads behind their objects, and the helpers shared between the
// files that define them. Internal to the sim. Layer: simulated platform.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/macos/geometry.h"
#include "sim/macos/runtime.h"

namespace kestle::sim {

struct CGContext;

struct Classes {
  Class NSObject, NSString, NSMutableDictionary, NSNotification, NSNotificationCenter, NSThread;
  Class NSResponder, NSView, NSWindow, NSEvent;
  Class NSGraphicsContext, NSFont, NSColor, NSLayoutManager, NSMutableAttributedString, CTLine;
  Class CFRunLoopTimer;
};
// Every class, built on first use.
const Classes& classes();

void defineFoundation(Classes& c);
void defineViews(Classes& c);
void defineWindows(Classes& c);
void defineText(Classes& c);
void defineRunLoop(Classes& c);

struct StringPayload : Payload {
  std::u16string units;
  std::string utf8;
};
// A new autoreleased NSString, as the convenience constructors answer.
id makeString(std::string_view utf8);
// An NSString that lives for the whole process (the frameworks' constant names).
id makeConstantString(std::string_view utf8);
std::string stringText(id string);
bool stringsEqual(id a, id b);

struct DictionaryPayload : Payload {
  std::vector<std::pair<id, id>> entries;  // both retained
  ~DictionaryPayload() override;
};
id dictionaryValue(id dictionary, id key);

void postNotification(id name, id object);
// Observers still registered when they were freed (a fault of the observer's owner).
int64_t danglingObservers();

struct ViewPayload : Payload {
  Rect frame;
  Point boundsOrigin;
  id superview = nullptr;    // not retained
  std::vector<id> subviews;  // retained
  id ownerWindow = nullptr;  // set on a window's content view only
  int displayRequests = 0;
  std::optional<Rgba> background;
  bool flippedHost = false;  // the driver's flipped parent views answer isFlipped with YES
  uint64_t autoresizingMask = 0;  // NSViewNotSizable: it keeps its frame when the superview resizes
  ~ViewPayload() override;
};
id viewWindow(id view);
bool viewFlipped(id view);
// Where the view's bounds lie in window coordinates (origin bottom-left): its bottom-left corner.
Point viewOriginInWindow(id view);
Point convertFromWindow(id view, Point p);
void detachFirstResponder(id window, id view);

struct WindowPayload : Payload {
  id contentView = nullptr;     // retained
  id firstResponder = nullptr;  // not retained; the window itself when nil
  bool key = false;
  Size size;
  std::vector<std::string> unhandled;
  ~WindowPayload() override;
};

struct EventPayload : Payload {
  Point location;
  uint64_t modifierFlags = 0;
  id characters = nullptr;  // retained
  ~EventPayload() override;
};

struct FontPayload : Payload {
  std::string name;
  double pointSize = 0;
  bool system = false;
};
struct ColorPayload : Payload {
  double r = 0, g = 0, b = 0, a = 1;
};
struct GraphicsContextPayload : Payload {
  CGContext* context = nullptr;
};

// The graphics context AppKit draws into on this thread, or nil.
id currentGraphicsContext();
void setCurrentGraphicsContext(id context);
CGContext* currentCGContext();

// What NSThread's isMainThread and the driver's flipped host views answer for YES: 1 unless a
// test asks for another nonzero BOOL, as any Objective-C method may answer.
BOOL yesAnswer();
void setYesAnswer(BOOL value);

// Tahoma is installed only when a test says so.
void setTahomaInstalled(bool installed);

}  // namespace kestle::sim
