// Framework core: the changes at one sample that switch programs. Programs apply first, so a
// control's automation at the same sample overrides what the program brought. But hosts that
// re-read the controls after a switch send them back with their next program change (Ardour
// does): a change that only restates the value the control had before the switch is that echo,
// not automation. Applied after the program it would replace the program's value with the old
// program's, and the next switch away would store it into the program. Before the switch it
// changes nothing, so it is left out.
#include <bitset>

#include "core/component/component_impl.h"
#include "framework/param/parameter.h"

namespace kestle::core {

void componentImpl::applyProgramGroup(const processResources& res,
                                      std::span<const process::ParameterChange> group) {
  const uint32_t programID = programs->list.ParameterID;
  // One bit per change of the group; the change area never holds more. On the stack: the audio
  // thread allocates nothing.
  std::bitset<process::Context::kMaxParameterChanges> restates;
  for (size_t i = 0; i < group.size() && i < restates.size(); ++i) {
    const process::ParameterChange& c = group[i];
    if (c.ParamID == programID || !param::isFinite(c.Value)) continue;
    const param::Parameter* p = findParameter(res, c.ParamID);
    restates[i] = p && p->GetNormalized() == param::clamp01(c.Value);
  }
  for (const process::ParameterChange& c : group) {
    if (c.ParamID != programID) continue;
    if (std::optional<int32_t> program = programs->index(c.Value)) {
      programs->applyFromBlock(*program);
    }
  }
  for (size_t i = 0; i < group.size(); ++i) {
    if (group[i].ParamID == programID || (i < restates.size() && restates[i])) continue;
    applyControlChange(res, group[i]);
  }
}

}  // namespace kestle::core
