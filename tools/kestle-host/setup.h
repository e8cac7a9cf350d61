// kestle-host: what happens to an instance before any audio — a saved state loaded, a program
// chosen, parameters set — and the values the first block must also carry to the processor.
#pragma once

#include <vector>

#include "support/error.h"
#include "hosting/automation_schedule.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/session.h"

namespace kestle::host_tool {

using hosting::AutomationSchedule;
using hosting::ScheduledPoint;

// The parsed --set values, checked before anything is loaded.
Result<std::vector<Setting>> parseSettings(const std::vector<std::string>& texts);

// Loads --state-in, selects --program and applies the settings through the controller, in that
// order (a program overwrites the values a setting would make). Answers the values as points at
// frame 0, for a processor that does not share the controller's values.
Result<std::vector<ScheduledPoint>> applySetup(Session& session, const SetupOptions& options,
                                               const std::vector<Setting>& settings);

}  // namespace kestle::host_tool
