// Host side: the automation schedule.
#include "hosting/automation_schedule.h"

#include <algorithm>
#include <map>

namespace kestle::hosting {

AutomationSchedule::AutomationSchedule(std::vector<ScheduledPoint> points) : points_(std::move(points)) {
  std::stable_sort(points_.begin(), points_.end(),
                   [](const ScheduledPoint& a, const ScheduledPoint& b) { return a.frame < b.frame; });
}

Ref<ParameterChanges> AutomationSchedule::makeChanges() const {
  std::map<Steinberg::Vst::ParamID, int32_t> perId;
  int32_t most = 1;
  for (const ScheduledPoint& p : points_) most = std::max(most, ++perId[p.id]);
  return make<ParameterChanges>(std::max<int32_t>(1, static_cast<int32_t>(perId.size())), most);
}

bool AutomationSchedule::fill(int64_t start, int32_t frames, ParameterChanges& changes) {
  bool fitted = true;
  while (next_ < points_.size() && points_[next_].frame < start + frames) {
    const ScheduledPoint& p = points_[next_++];
    // A point before this block (only possible for a schedule that starts late) lands at its start.
    const auto offset = static_cast<int32_t>(std::max<int64_t>(0, p.frame - start));
    fitted = changes.add(p.id, offset, p.normalized) && fitted;
  }
  return fitted;
}

}  // namespace kestle::hosting
