// The editor test fixture.
#include "editor_fixture.h"

#include <algorithm>
#include <ostream>

#include "sim/macos/runtime.h"

namespace larkspan {

// Makes failed comparisons readable: perform(0, 0.5) prints as p0=0.5 and begin(0) as b0.
std::ostream& operator<<(std::ostream& os, const gesture& g) {
  os << g.kind << g.id;
  if (g.kind == 'p') os << "=" << g.value;
  return os;
}

namespace {
void runOnce(std::function<void()>& hook) {
  if (!hook) return;
  // The hook is emptied before it runs, so a notification raised from inside it does not run it
  // again, and the local copy keeps the callable alive meanwhile.
  std::function<void()> f = std::exchange(hook, nullptr);
  f();
}
}  // namespace

kestle::Error recordingGestures::BeginEdit(uint32_t id) const {
  // Recorded ahead of the hook and the refusal, so a refused begin still shows in calls and
  // whatever the hook triggers comes after it.
  calls.push_back(begin(id));
  runOnce(onBegin);
  static const kestle::Error refused = kestle::Error::New("refused");
  return refuseBegin ? refused : kestle::Error();
}

kestle::Error recordingGestures::PerformEdit(uint32_t id, double normalized) const {
  // An argument of 1.5 is stored and recorded as 1. The value is in place before the hook runs, so
  // code acting inside the notification sees it.
  const double v = std::clamp(normalized, 0.0, 1.0);
  p_.controls()[id]->SetNormalized(v);
  p_.ControllerParameterChanged(id, v);
  calls.push_back(perform(id, v));
  runOnce(onPerform);
  return {};
}

kestle::Error recordingGestures::EndEdit(uint32_t id) const {
  calls.push_back(end(id));
  runOnce(onEnd);
  return {};
}

void EditorTest::SetUp() {
  window = sim::createWindow(kEditorWidth, kEditorHeight, false);
  sim::makeKeyWindow(window);
  attach();
}

void EditorTest::TearDown() {
  // The view goes before the window that hosts it; a timer still scheduled afterwards fails the
  // test.
  editorView.reset();
  sim::closeWindow(window);
  EXPECT_EQ(sim::scheduledTimers(), 0u);
}

void EditorTest::attach() {
  editorView.reset();
  editorView = p.CreateEditor(
      kestle::editor::EditorContext{kestle::editor::EditorParameters(host), {}, {}, {}, {}});
  // Not owning: view dangles once editorView is reset.
  view = dynamic_cast<delayEditorView*>(editorView.get());
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->Attach("NSView", reinterpret_cast<uintptr_t>(sim::hostView(window))));
}

id EditorTest::surfaceView() const {
  std::vector<id> containers = sim::subviews(sim::hostView(window));
  if (containers.empty()) return nullptr;
  std::vector<id> surfaces = sim::subviews(containers[0]);
  return surfaces.empty() ? nullptr : surfaces[0];
}

void EditorTest::hostSets(uint32_t id, double normalized) {
  p.controls()[id]->SetNormalized(normalized);
  p.ControllerParameterChanged(id, normalized);
}

void EditorTest::run(int ms) {
  ASSERT_TRUE(sim::runMainLoop(ms / 1000.0));
}

}  // namespace larkspan
