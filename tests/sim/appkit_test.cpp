// Simulated AppKit and Foundation: the view hierarchy and its coordinates, first responder and
// key status, notifications, events through the responder chain, strings, dictionaries, fonts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sim/macos/driver.h"
#include "sim/macos/geometry.h"
#include "sim/macos/platform.h"
#include "sim/macos/runtime.h"


namespace kestle::sim {
namespace {

// A class is itself an object, so class methods are sent to it through an id.
id cls(const char* name) {
  return reinterpret_cast<id>(objc_getClass(name));
}
// The caller owns the reference from alloc and must release it, even after a superview has
// retained the view.
id newView(Rect frame) {
  return send<id, Rect>(send<id>(cls("NSView"), "alloc"), "initWithFrame:", frame);
}
// The string is autoreleased: the caller does not own it and must not release it.
id str(const char* text) {
  return send<id, const char*>(cls("NSString"), "stringWithUTF8String:", text);
}

// A view class that logs what AppKit asks of it.
std::vector<std::string> journal;
// The answer logResign gives. It is shared by every logging view, so a test that sets it to 0 has
// to put it back to 1.
BOOL allowResign = 1;
BOOL logYes(id, SEL op) {
  journal.push_back(sel_getName(op));
  return 1;
}
BOOL logResign(id, SEL op) {
  journal.push_back(sel_getName(op));
  return allowResign;
}
// Logs the position in window coordinates, where y runs up, cut to whole numbers: a press 15 below
// the top of a window 100 high is logged with y 85.
void logEvent(id, SEL op, id event) {
  Point p = send<Point>(event, "locationInWindow");
  journal.push_back(std::string(sel_getName(op)) + " " + std::to_string(int(p.x)) + "," +
                    std::to_string(int(p.y)));
}
// A nil window means that the view is being taken out of its window.
void logMove(id, SEL op, id window) {
  journal.push_back(std::string(sel_getName(op)) + (window != nullptr ? " window" : " nil"));
}
void logNote(id, SEL, id note) {
  journal.push_back("note " + std::string(send<const char*>(send<id>(note, "name"), "UTF8String")));
}

// Class names are global to the process and can be registered once, so the static builds the class
// at the first call and later calls reuse it. The methods are added before registration, each with
// its type encoding: "c@:" answers a BOOL and takes only self and the selector, "v@:@" answers
// nothing and takes one object.
Class loggingView() {
  static Class c = [] {
    Class k = objc_allocateClassPair(objc_getClass("NSView"), "KTLoggingView", 0);
    class_addMethod(k, sel("acceptsFirstResponder"), imp(logYes), "c@:");
    class_addMethod(k, sel("resignFirstResponder"), imp(logResign), "c@:");
    class_addMethod(k, sel("mouseDown:"), imp(logEvent), "v@:@");
    class_addMethod(k, sel("mouseDragged:"), imp(logEvent), "v@:@");
    class_addMethod(k, sel("mouseUp:"), imp(logEvent), "v@:@");
    class_addMethod(k, sel("viewWillMoveToWindow:"), imp(logMove), "v@:@");
    class_addMethod(k, sel("windowResigned:"), imp(logNote), "v@:@");
    objc_registerClassPair(k);
    return k;
  }();
  return c;
}
id newLoggingView(Rect frame) {
  return send<id, Rect>(send<id>(reinterpret_cast<id>(loggingView()), "alloc"),
                        "initWithFrame:", frame);
}

// The child is unflipped in all cases, so its own y runs up from its bottom edge whatever the
// parent does. With a flipped parent it spans 20 to 70 from the top of the 200 high window; window
// y 130 is 70 from the top, thus the child's y 0, and window y 180 is 20 from the top, thus y 50.
TEST(AppKit, PointsConvertBetweenFlippedAndUnflippedViews) {
  struct Case {
    bool flippedParent;
    Point inWindow;  // y up
    Point expected;  // in the child at (10, 20, 100, 50) of the parent
  };
  // The window is 300 × 200; the child sits at frame (10, 20) of the host parent.
  for (Case c : {Case{false, {10, 20}, {0, 0}}, Case{false, {60, 70}, {50, 50}},
                 Case{true, {10, 130}, {0, 0}}, Case{true, {60, 180}, {50, 50}}}) {
    id window = createWindow(300, 200, c.flippedParent);
    id child = newView(Rect{{10, 20}, {100, 50}});
    send<void, id>(hostView(window), "addSubview:", child);
    // A nil source view means that the point is in window coordinates.
    Point p = send<Point, Point, id>(child, "convertPoint:fromView:", c.inWindow, nullptr);
    EXPECT_EQ(p.x, c.expected.x) << c.flippedParent;
    EXPECT_EQ(p.y, c.expected.y) << c.flippedParent;
    // The way back goes to the host view and not to the window, so with a flipped parent y comes
    // out counted from the top: 200 - 130 = 70.
    Point back = send<Point, Point, id>(hostView(window), "convertPoint:fromView:", p, child);
    EXPECT_EQ(back.x, c.inWindow.x - 0);
    EXPECT_EQ(back.y, c.flippedParent ? 200 - c.inWindow.y : c.inWindow.y);
    release(child);
    closeWindow(window);
  }
}

TEST(AppKit, SuperviewsRetainSubviewsAndAnnounceWindowMoves) {
  // Counted before anything is created, so the comparison at the end shows that the window, the
  // view and whatever they made are gone.
  int64_t before = liveObjects();
  id window = createWindow(100, 100, true);
  id view = newLoggingView(Rect{{0, 0}, {10, 10}});
  // The journal is shared by the tests and keeps what earlier ones logged.
  journal.clear();
  send<void, id>(hostView(window), "addSubview:", view);
  EXPECT_EQ(send<id>(view, "superview"), hostView(window));
  EXPECT_EQ(send<id>(view, "window"), window);
  // One reference from alloc and one from the superview.
  EXPECT_EQ(send<unsigned long>(view, "retainCount"), 2u);
  // Making the view first responder forces the removal to deal with it: the view is asked to
  // resign before it hears of the move to no window, and the window takes over as its own first
  // responder.
  send<BOOL, id>(window, "makeFirstResponder:", view);
  send(view, "removeFromSuperview");
  EXPECT_EQ(journal,
            (std::vector<std::string>{"viewWillMoveToWindow: window", "acceptsFirstResponder",
                                      "resignFirstResponder", "viewWillMoveToWindow: nil"}));
  EXPECT_EQ(send<id>(window, "firstResponder"), window);
  EXPECT_EQ(send<id>(view, "superview"), nullptr);
  EXPECT_EQ(send<unsigned long>(view, "retainCount"), 1u);
  send(view, "removeFromSuperview");  // twice is harmless
  release(view);
  closeWindow(window);
  EXPECT_EQ(liveObjects(), before);
}

TEST(AppKit, FirstResponderAsksBothSides) {
  id window = createWindow(100, 100, true);
  id a = newLoggingView(Rect{{0, 0}, {10, 10}});
  id plain = newView(Rect{{0, 0}, {10, 10}});
  send<void, id>(hostView(window), "addSubview:", a);
  send<void, id>(hostView(window), "addSubview:", plain);
  EXPECT_TRUE(send<BOOL>(window, "makeFirstResponder:", id(a)));
  // The old responder is asked first and resigns, then the new one refuses. The window is
  // therefore left as first responder, not the view that had the role before.
  EXPECT_FALSE(send<BOOL>(window, "makeFirstResponder:", id(plain)));  // refuses first responder
  EXPECT_EQ(firstResponder(window), window);
  send<BOOL, id>(window, "makeFirstResponder:", a);
  // A responder that will not resign stops the change at once and keeps its role.
  allowResign = 0;
  EXPECT_FALSE(send<BOOL>(window, "makeFirstResponder:", id(nullptr)));
  EXPECT_EQ(firstResponder(window), a);
  allowResign = 1;
  // With nil the window itself becomes first responder.
  EXPECT_TRUE(send<BOOL>(window, "makeFirstResponder:", id(nullptr)));
  EXPECT_EQ(firstResponder(window), window);
  release(a);
  release(plain);
  closeWindow(window);
}

TEST(AppKit, KeyChangesNotifyObserversOfTheResigningWindow) {
  id first = createWindow(50, 50, true), second = createWindow(50, 50, true);
  id observer = newLoggingView(Rect{});
  id center = send<id>(cls("NSNotificationCenter"), "defaultCenter");
  // objc_msgSend has to be called through a pointer of the method's exact signature, here with a
  // selector among the arguments. The last argument limits the registration to notifications sent
  // by the first window.
  reinterpret_cast<void (*)(id, SEL, id, SEL, id, id)>(objc_msgSend)(
      center, sel("addObserver:selector:name:object:"), observer, sel("windowResigned:"),
      NSWindowDidResignKeyNotification, first);
  journal.clear();
  makeKeyWindow(first);
  // One change of key window makes just one window resign, so the filter on the first window lets
  // this change through and blocks the next one.
  makeKeyWindow(second);  // first resigns: observed
  makeKeyWindow(first);   // second resigns: not observed
  EXPECT_EQ(journal, std::vector<std::string>{"note NSWindowDidResignKeyNotification"});
  EXPECT_TRUE(isKeyWindow(first));
  EXPECT_FALSE(isKeyWindow(second));
  // A nil object drops the observer's registrations for this name whichever window they were made
  // for. It has to happen before the observer is released, or the center would be left with a
  // pointer to a freed object.
  reinterpret_cast<void (*)(id, SEL, id, id, id)>(objc_msgSend)(
      center, sel("removeObserver:name:object:"), observer, NSWindowDidResignKeyNotification,
      nullptr);
  makeKeyWindow(second);
  EXPECT_EQ(journal.size(), 1u);
  release(observer);
  EXPECT_EQ(danglingObservers(), 0);
  closeWindow(first);
  closeWindow(second);
}

TEST(AppKit, MouseEventsFindTheViewAndNeedFirstMouseInAnInactiveWindow) {
  id window = createWindow(200, 100, true);
  id other = createWindow(10, 10, true);
  id view = newLoggingView(Rect{{20, 10}, {50, 30}});
  send<void, id>(hostView(window), "addSubview:", view);
  // Makes the window under test inactive, so that the first press on it counts as an activating
  // click.
  makeKeyWindow(other);
  journal.clear();
  mouseDown(window, 30, 15);  // activates only: the view does not accept the first mouse
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(isKeyWindow(window));
  mouseDown(window, 30, 15);
  // A drag and its release go to the view that took the press, wherever the pointer is. The
  // driver's y runs down and the event's runs up, so 90 in a window 100 high arrives as 10.
  mouseDragged(window, 150, 90);  // outside the view, still its drag
  mouseUp(window, 150, 90);
  // The point lies outside the logging view's frame, which starts at (20, 10), so the press
  // reaches the parent, travels up the responder chain and ends with the window as unhandled.
  mouseDown(window, 5, 5);  // the parent view: nobody handles it
  EXPECT_EQ(journal, (std::vector<std::string>{"mouseDown: 30,85", "mouseDragged: 150,10",
                                               "mouseUp: 150,10"}));
  EXPECT_EQ(unhandledEvents(window), std::vector<std::string>{"mouseDown:"});
  release(view);
  closeWindow(window);
  closeWindow(other);
}

// Logs the first UTF-16 unit of the characters and the modifier flags as decimal numbers. It reads
// index 0 without asking for the length, so the event must carry at least one character.
void keepKey(id self, SEL op, id event) {
  id chars = send<id>(event, "charactersIgnoringModifiers");
  journal.push_back(std::string(sel_getName(op)) + " " +
                    std::to_string(send<uint16_t, unsigned long>(chars, "characterAtIndex:", 0)) +
                    " " + std::to_string(send<unsigned long>(event, "modifierFlags")));
  (void)self;
}

TEST(AppKit, KeysGoToTheFirstResponderOrUpTheChain) {
  id window = createWindow(100, 100, true);
  id view = newLoggingView(Rect{{0, 0}, {10, 10}});
  send<void, id>(hostView(window), "addSubview:", view);
  // No view has been made first responder yet, so the key starts at the window and ends unhandled.
  keyDown(window, u"a");
  EXPECT_EQ(unhandledEvents(window), std::vector<std::string>{"keyDown:"});
  send<BOOL, id>(window, "makeFirstResponder:", view);
  keyUp(window, u"\uF700", kShiftKeyMask);  // the logging view forwards keys up the chain
  EXPECT_EQ(unhandledEvents(window), (std::vector<std::string>{"keyDown:", "keyUp:"}));
  // The logging view has no key methods of its own, so a second class is needed to see a key
  // arrive. It takes keyDown: only; a key up would still go up the chain.
  Class k = objc_allocateClassPair(objc_getClass("NSView"), "KTKeyView", 0);
  class_addMethod(k, sel("acceptsFirstResponder"), imp(logYes), "c@:");
  class_addMethod(k, sel("keyDown:"), imp(keepKey), "v@:@");
  objc_registerClassPair(k);
  id keyView = send<id>(reinterpret_cast<id>(k), "new");
  send<void, id>(hostView(window), "addSubview:", keyView);
  send<BOOL, id>(window, "makeFirstResponder:", keyView);
  journal.clear();
  keyDown(window, u"\uF700", kShiftKeyMask);
  // 63232 is 0xF700, the code AppKit gives the up arrow, and 131072 is 1 << 17, the Shift flag.
  EXPECT_EQ(journal, (std::vector<std::string>{"keyDown: 63232 131072"}));
  release(view);
  release(keyView);
  closeWindow(window);
}

TEST(AppKit, StringsCountUtf16UnitsAndRejectInvalidUtf8) {
  // The convenience constructors return autoreleased strings, which live until this pool is
  // popped.
  void* pool = objc_autoreleasePoolPush();
  id s = str("a\xC3\xA9\xF0\x9F\x8E\xB5");  // a, é, and one character outside the BMP
  // The letters a and é take one unit each and the last character a surrogate pair: 1 + 1 + 2 = 4
  // from seven bytes of UTF-8.
  EXPECT_EQ(send<unsigned long>(s, "length"), 4u);
  EXPECT_EQ(send<uint16_t>(s, "characterAtIndex:", 1ul), 0xE9);
  // The high half of the pair for U+1F3B5: 0xF3B5 >> 10 is 0x3C, added to 0xD800.
  EXPECT_EQ(send<uint16_t>(s, "characterAtIndex:", 2ul), 0xD83C);
  using InitBytes = id (*)(id, SEL, const void*, unsigned long, unsigned long);
  auto init = reinterpret_cast<InitBytes>(objc_msgSend);
  SEL initBytes = sel("initWithBytes:length:encoding:");
  // Encoding 4 is UTF-8, in which the byte 0xFF cannot occur. The initializer answers nil, so
  // there is nothing to release afterwards.
  id bad = init(send<id>(cls("NSString"), "alloc"), initBytes, "\xFF", 1, 4);
  EXPECT_EQ(bad, nullptr);
  // A null pointer with length 0 is valid input and gives an empty string, unlike the null C
  // string below, which gives nil.
  id empty = init(send<id>(cls("NSString"), "alloc"), initBytes, nullptr, 0, 4);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(send<unsigned long>(empty, "length"), 0u);
  release(empty);
  EXPECT_EQ(send<id>(cls("NSString"), "stringWithUTF8String:", static_cast<const char*>(nullptr)),
            nullptr);
  objc_autoreleasePoolPop(pool);
}

TEST(AppKit, FontsMeasureExactlyAndTahomaNeedsInstalling) {
  void* pool = objc_autoreleasePoolPush();
  auto fontNamed = [](const char* name) {
    return send<id, id, double>(cls("NSFont"), "fontWithName:size:", str(name), 11.0);
  };
  EXPECT_EQ(fontNamed("Tahoma"), nullptr);
  // The switch holds for the whole process, hence the reset at the end of the test. It adds Tahoma
  // alone: Helvetica is still not found.
  setTahomaInstalled(true);
  id tahoma = fontNamed("Tahoma");
  ASSERT_NE(tahoma, nullptr);
  EXPECT_EQ(fontNamed("Helvetica"), nullptr);
  id system = send<id, double>(cls("NSFont"), "systemFontOfSize:", 11.0);
  id attributes = send<id>(cls("NSMutableDictionary"), "dictionary");
  send<void, id, id>(attributes, "setObject:forKey:", tahoma, NSFontAttributeName);
  Size size = send<Size, id>(str("Delay 100 ms"), "sizeWithAttributes:", attributes);
  EXPECT_EQ(size.width, 72);  // 12 characters of 6 points
  EXPECT_EQ(size.height, 12);
  // Dictionary keys compare by content. This string is another object than NSFontAttributeName but
  // equal to it, so the system font replaces Tahoma and the count stays 1.
  send<void, id, id>(attributes, "setObject:forKey:", system, str("NSFont"));  // equal key
  EXPECT_EQ(send<unsigned long>(attributes, "count"), 1u);
  // The same 12 characters at 7 points each, which shows that the replaced font is the one
  // measured.
  EXPECT_EQ(send<Size>(str("Delay 100 ms"), "sizeWithAttributes:", attributes).width, 84);
  id layout = send<id>(send<id>(cls("NSLayoutManager"), "alloc"), "init");
  EXPECT_EQ(send<double>(layout, "defaultBaselineOffsetForFont:", system), 9.0);
  release(layout);
  setTahomaInstalled(false);
  objc_autoreleasePoolPop(pool);
}

TEST(AppKit, SubviewsFollowTheirAutoresizingMaskWhenTheSuperviewResizes) {
  struct Case {
    unsigned long mask;
    Rect after;  // of a 40 x 20 subview at (10, 30) in a 100 x 100 view grown to 160 x 130
  };
  // The parent grows by 60 and 30, and the mask bits say what takes up the growth. Bit 8, the
  // flexible margin below, moves y from 30 to 60. Bits 2 and 16, width and height, stretch 40 x 20
  // to 100 x 50. Bits 1 and 4 make both side margins flexible, so each takes half of 60 and x goes
  // from 10 to 40. With 0 nothing moves.
  for (Case c : {Case{0, {{10, 30}, {40, 20}}}, Case{8, {{10, 60}, {40, 20}}},
                 Case{4 | 8, {{10, 60}, {40, 20}}}, Case{4 | 32, {{10, 30}, {40, 20}}},
                 Case{2 | 16, {{10, 30}, {100, 50}}}, Case{1 | 4, {{40, 30}, {40, 20}}}}) {
    id parent = newView(Rect{{0, 0}, {100, 100}});
    id child = newView(Rect{{10, 30}, {40, 20}});
    // The mask has to be in place before the parent changes size, since the subviews are adjusted
    // during that change.
    send<void, unsigned long>(child, "setAutoresizingMask:", c.mask);
    EXPECT_EQ(send<unsigned long>(child, "autoresizingMask"), c.mask);
    send<void, id>(parent, "addSubview:", child);
    send<void, Size>(parent, "setFrameSize:", Size{160, 130});
    Rect f = frameOf(child);
    EXPECT_EQ(f.origin.x, c.after.origin.x) << c.mask;
    EXPECT_EQ(f.origin.y, c.after.origin.y) << c.mask;
    EXPECT_EQ(f.size.width, c.after.size.width) << c.mask;
    EXPECT_EQ(f.size.height, c.after.size.height) << c.mask;
    release(child);
    release(parent);
  }
}

TEST(AppKit, MainThreadIsTheProcessesFirstThread) {
  EXPECT_TRUE(send<BOOL>(cls("NSThread"), "isMainThread"));
  BOOL elsewhere = 1;
  std::thread([&] { elsewhere = send<BOOL>(cls("NSThread"), "isMainThread"); }).join();
  EXPECT_FALSE(elsewhere);
  // In Objective-C any nonzero BOOL means yes. The simulation can answer 2 to expose callers that
  // compare with 1; the setting is global, so it is put back below.
  setYesAnswer(2);
  EXPECT_EQ(send<BOOL>(cls("NSThread"), "isMainThread"), 2);
  setYesAnswer(1);
}

// Run in a fresh process: the view is made there, then touched from another thread.
void offTheMainThread(const char* selector) {
  // Nothing made here is released: the process is expected to die in the thread's message.
  id view = send<id, Rect>(send<id>(cls("NSView"), "alloc"), "initWithFrame:", Rect{});
  id window = createWindow(100, 100, false);
  send<void, id>(hostView(window), "addSubview:", view);
  std::thread([&] { send<void>(view, selector); }).join();
}

TEST(AppKitDeathTest, ViewsAndWindowsRefuseWorkOffTheMainThread) {
  // The threadsafe style runs the test program again for each death test, so the statement
  // executes in a fresh process with a main thread of its own and no threads left from earlier
  // tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected text is a regular expression, so the brackets of the method name are escaped.
  const char* refused = "NSInternalInconsistencyException: -\\[NSView removeFromSuperview\\] "
                        "called off the main thread";
  EXPECT_DEATH(offTheMainThread("removeFromSuperview"), refused);
  // Even a plain getter is refused, not only the calls that change the hierarchy.
  EXPECT_DEATH(offTheMainThread("superview"), "-\\[NSView superview\\] called off the main");
  EXPECT_DEATH(
      {
        id window = createWindow(100, 100, false);
        std::thread([&] { send<id>(window, "firstResponder"); }).join();
      },
      "-\\[NSWindow firstResponder\\] called off the main thread");
  // Freeing a view is AppKit's work too.
  EXPECT_DEATH(
      {
        id view = send<id>(send<id>(cls("NSView"), "alloc"), "init");
        std::thread([&] { release(view); }).join();
      },
      "-\\[NSResponder dealloc\\] called off the main thread \\(sent to NSView\\)");
}

TEST(AppKit, FoundationAndReferenceCountsWorkOnAnyThread) {
  id view = send<id>(send<id>(cls("NSView"), "alloc"), "init");
  std::thread([&] {
    // Autorelease pools belong to a thread, so this one needs its own for the string and the
    // dictionary.
    void* pool = objc_autoreleasePoolPush();
    // Retaining first keeps the count above zero when the release follows. Only the counting
    // happens here; the view is freed by the last release, back on the main thread.
    retain(view);
    send<void>(view, "release");
    id text = send<id, const char*>(cls("NSString"), "stringWithUTF8String:", "Delay");
    EXPECT_EQ(send<unsigned long>(text, "length"), 5u);
    id dictionary = send<id>(cls("NSMutableDictionary"), "dictionary");
    send<void, id, id>(dictionary, "setObject:forKey:", text, text);
    EXPECT_EQ(send<unsigned long>(dictionary, "count"), 1u);
    objc_autoreleasePoolPop(pool);
  }).join();
  release(view);
}

}  // namespace
}  // namespace kestle::sim
