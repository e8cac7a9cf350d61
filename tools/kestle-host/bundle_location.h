// kestle-host: a bundle named without a folder ("Larkspan.vst3") that is not in the current
// folder is looked up where hosts look: the per-user VST 3 folder, then the system ones.
#pragma once

#include <string>
#include <vector>

#include "support/result.h"

namespace kestle::host_tool {

// The VST 3 folders searched, in order, for this platform and the user's HOME.
std::vector<std::string> vst3Folders();

struct BundleLocation {
  std::string path;    // the path to load
  std::string folder;  // the VST 3 folder it was found in; empty for a path taken as given
};

// The path as given when it exists or has a slash; otherwise the first VST 3 folder that holds
// it. A module error, naming the folders searched, when there is none.
Result<BundleLocation> locateBundle(const std::string& bundle);

}  // namespace kestle::host_tool
