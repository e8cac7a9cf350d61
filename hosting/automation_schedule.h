// Host side: parameter points in time, handed to a plug-in block by block at their exact sample
// offsets through preallocated parameter changes.
#pragma once

#include <cstdint>
#include <vector>

#include "hosting/parameter_changes.h"

namespace kestle::hosting {

struct ScheduledPoint {
  int64_t frame;  // from the start of the render
  Steinberg::Vst::ParamID id;
  double normalized;
};

class AutomationSchedule {
 public:
  // Points at the same frame keep the order given.
  explicit AutomationSchedule(std::vector<ScheduledPoint> points);

  // Parameter changes big enough for any block of this schedule: no allocation while rendering.
  Ref<ParameterChanges> makeChanges() const;
  // Adds the points of frames [start, start + frames) with offsets relative to start; false when
  // changes had no room (it never lacks room when made by makeChanges).
  bool fill(int64_t start, int32_t frames, ParameterChanges& changes);
  // Points not yet handed out.
  size_t pending() const { return points_.size() - next_; }

 private:
  std::vector<ScheduledPoint> points_;
  size_t next_ = 0;
};

}  // namespace kestle::hosting
