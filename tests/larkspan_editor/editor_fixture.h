// The editor of a Quillon processor, attached to the host view of a simulated window, with the
// host's side of the edit gestures recorded. The recorder applies performed values as the
// framework does (the parameter and ControllerParameterChanged), and lets a test act from
// inside a notification, as a host may.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/editor/editor.h"
#include "plugins/larkspan/editor.h"
#include "plugins/larkspan/processor.h"
#include "sim/macos/driver.h"

namespace larkspan {

namespace sim = kestle::sim;

struct gesture {
  char kind;  // 'b' begin, 'p' perform, 'e' end
  uint32_t id;
  double value;  // performs only
  friend bool operator==(const gesture&, const gesture&) = default;
};
std::ostream& operator<<(std::ostream& os, const gesture& g);

inline gesture begin(uint32_t id) { return {'b', id, 0}; }
inline gesture perform(uint32_t id, double v) { return {'p', id, v}; }
inline gesture end(uint32_t id) { return {'e', id, 0}; }

class recordingGestures final : public kestle::editor::EditGestures {
 public:
  explicit recordingGestures(processor& p) : p_(p) {}
  kestle::Error BeginEdit(uint32_t id) const override;
  kestle::Error PerformEdit(uint32_t id, double normalized) const override;
  kestle::Error EndEdit(uint32_t id) const override;

  mutable std::vector<gesture> calls;
  // Runs once, inside the next notification of that kind.
  mutable std::function<void()> onBegin, onPerform, onEnd;
  bool refuseBegin = false;

 private:
  processor& p_;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new editor over the processor (the old one dropped), attached to the window's host view.
  void attach();
  // The surface view inside the container; null when not attached.
  id surfaceView() const;
  // A value set by the host: the parameter and its write count, as setParamNormalized does.
  void hostSets(uint32_t id, double normalized);
  double value(uint32_t id) const { return p.controls()[id]->GetNormalized(); }
  // What the editor shows now.
  editorReadouts readouts() const { return view->editor().controls().readouts(); }
  const delayScrollbars& controls() const { return view->editor().controls(); }
  // Runs the main loop for that many milliseconds of simulated time.
  void run(int ms);
  sim::Bitmap render() const { return sim::render(window); }

  processor p{false};
  std::shared_ptr<recordingGestures> host = std::make_shared<recordingGestures>(p);
  std::unique_ptr<kestle::editor::EditorView> editorView;
  delayEditorView* view = nullptr;
  id window = nullptr;
};

}  // namespace larkspan
