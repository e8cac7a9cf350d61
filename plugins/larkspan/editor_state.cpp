// Readouts and edit gestures of the editor. Effect layer.
#include "plugins/larkspan/editor_state.h"

#include <cmath>

#include "plugins/larkspan/processor.h"
#include "support/format.h"

namespace larkspan {

namespace {

// Nearest integer, ties to even (the default rounding mode).
long long nearest(double v) {
  return std::llrint(v);
}

editorReadout mixReadout(const char* name, double normalized) {
  const float v = static_cast<float>(normalized);
  const float pct = static_cast<float>(100.0 * static_cast<double>(v));
  return {static_cast<int>(nearest(10.0 * static_cast<double>(pct))),
          kestle::format("%s: %.3g %%", name, static_cast<double>(pct))};
}

// notifyingHost for the duration of one host notification, cleared on every way out: a failure
// thrown through a notification must not leave the editor deaf to all later input.
class notifying {
 public:
  explicit notifying(bool& flag) : flag_(flag) { flag_ = true; }
  ~notifying() { flag_ = false; }
  notifying(const notifying&) = delete;
  notifying& operator=(const notifying&) = delete;

 private:
  bool& flag_;
};

}  // namespace

editorReadouts delayEditorState::readouts() const {
  const controlSet& c = p.controls();
  const float v = static_cast<float>(c[kDelayLength]->GetNormalized());
  const float ms = static_cast<float>(1000.0 * static_cast<double>(v));
  editorReadouts r;
  r[0] = {static_cast<int>(nearest(100.0 * static_cast<double>(ms))),
          "Delay: " + formatDelay(ms) + " ms"};
  r[1] = mixReadout("Dry Mix", c[kDryMix]->GetNormalized());
  r[2] = mixReadout("Wet Mix", c[kWetMix]->GetNormalized());
  if (p.mixWrites(0) == mixAtAttach[0]) r[1] = {0, "Dry Mix: 0 %"};
  if (p.mixWrites(1) == mixAtAttach[1]) r[2] = {scrollMaximum[2], "Wet Mix: 100 %"};
  return r;
}

void delayEditorState::edit(int index, int position, bool keepOpen, const changeCallback& changed) {
  const double value = static_cast<double>(position) / scrollMaximum[index];
  if (notifyingHost || !attached) return;
  const auto id = static_cast<uint32_t>(index);
  if (static_cast<float>(p.controls()[index]->GetNormalized()) == static_cast<float>(value)) return;
  const kestle::editor::EditorParameters& host = context.Parameters;
  if (editID != index) {
    if (editID >= 0) {
      const uint64_t g = generation;
      finish();
      if (!attached || generation != g + 1) return;
    }
    const uint64_t g = generation;
    kestle::Error err;
    {
      notifying guard(notifyingHost);
      err = host.BeginEdit(id);
    }
    if (err) return;
    editID = index;
    if (!attached || generation != g) {
      finish();
      return;
    }
  }
  const uint64_t g = generation;
  {
    notifying guard(notifyingHost);
    (void)host.PerformEdit(id, value);  // a refused value leaves the gesture as it is
  }
  if (attached && generation == g) {
    if (changed) changed();
    if (keepOpen) return;
    if (attached && generation == g) finish();
    return;
  }
  finish();
}

void delayEditorState::finish() {
  ++generation;
  if (notifyingHost || editID < 0) return;
  const auto id = static_cast<uint32_t>(editID);
  editID = -1;
  notifying guard(notifyingHost);
  (void)context.Parameters.EndEdit(id);
}

}  // namespace larkspan
