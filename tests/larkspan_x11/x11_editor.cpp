// The X11 editor fixture.
#include "x11_editor.h"

#include <dirent.h>

#include <thread>

namespace larkspanx11 {

// The count includes the entries . and .. and the descriptor opendir itself uses, so only the
// difference between two calls means anything. It is 0 if the directory cannot be opened.
int openDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

void X11EditorTest::SetUp() {
  ASSERT_EQ(x.failure(), "");
  parent = x.hostWindow(400, 200);
  x.keyPressesFor(parent);
  x.movePointer(390, 190);                // over the host's window, off the editor
  x.focus(XCB_INPUT_FOCUS_POINTER_ROOT);  // the keyboard follows the pointer, as at the start
  // Counted once the test's own display connection is open and before the view exists, so any
  // surplus later belongs to the editor.
  descriptorsBefore = openDescriptors();
  ASSERT_TRUE(host.createView());
}

void X11EditorTest::TearDown() {
  // The view goes before the window it may still be attached to. The parent is 0 if SetUp stopped
  // early, and a test may have destroyed it already.
  host.view.reset();
  if (parent != 0 && x.exists(parent)) x.destroy(parent);
}

tresult X11EditorTest::attachTo(xcb_window_t window) {
  return host.view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)),
                             kPlatformTypeX11EmbedWindowID);
}

xcb_window_t X11EditorTest::editorWindow() {
  std::vector<xcb_window_t> children = x.children(parent);
  return children.empty() ? 0 : children.front();
}

// The condition is tested before the clock, so one that already holds succeeds without serving any
// input.
bool X11EditorTest::serveUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  x.sync();
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    host.loop->dispatchInput(20);
    x.sync();
  }
  return true;
}

// Unlike serveUntil this never runs the host's loop, so it also works once the editor has
// unregistered its handler.
bool X11EditorTest::eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void X11EditorTest::serve() {
  // A descriptor that stays ready, as a closed one does, would keep a host busy for ever.
  int rounds = 0;
  x.sync();
  // Stops at the first call that reports nothing dispatched. The assertion leaves only this
  // function; the calling test goes on with the failure recorded.
  while (host.loop->dispatchInput(50) > 0) {
    ASSERT_LT(++rounds, 1000) << "the editor's descriptor stays ready";
    x.sync();
  }
}

void X11EditorTest::tick() {
  host.loop->fireTimers();
  serve();
}

picture X11EditorTest::drawn() {
  picture p;
  // Panel colour in the first and last pixels of the 301 × 146 picture marks it as drawn. After a
  // timeout the last picture read is still returned, with the failure recorded.
  EXPECT_TRUE(serveUntil([&] {
    p = x.pixels(editorWindow());
    return p.width > 0 && p.pixel(0, 0) == kPanel && p.pixel(300, 145) == kPanel;
  }));
  return p;
}

void X11EditorTest::press(int px, int py) {
  x.movePointer(px, py);
  x.button(true);
  serve();
}

void X11EditorTest::drag(int px, int py) {
  x.movePointer(px, py);
  serve();
}

void X11EditorTest::release() {
  x.button(false);
  serve();
}

void X11EditorTest::expectNothingLeft() {
  x.sync();
  EXPECT_EQ(host.loop->eventHandlerCount(), 0);
  EXPECT_EQ(host.loop->timerCount(), 0);
  // Destroying the parent takes its children with it, so a missing parent counts as empty.
  EXPECT_TRUE(eventually([&] { return !x.exists(parent) || x.children(parent).empty(); }));
  EXPECT_EQ(openDescriptors(), descriptorsBefore);  // the editor's display connection is closed
}

}  // namespace larkspanx11
