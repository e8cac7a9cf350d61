// kestle-host: the VST 3 folder search.
#include "tools/kestle-host/bundle_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/format.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

namespace fs = std::filesystem;

namespace {

// Turns the bundle argument into a path to load, trying the name as given before the platform's
// VST 3 folders. The user's folder comes from HOME, or from the password database when HOME is
// unset or empty, and is left out if neither gives one.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
    return user->pw_dir;
  }
  return "";
}

}  // namespace

std::vector<std::string> vst3Folders() {
  std::vector<std::string> folders;
  const std::string home = homeFolder();
#if defined(__APPLE__)
  if (!home.empty()) folders.push_back(home + "/Library/Audio/Plug-Ins/VST3");
  folders.emplace_back("/Library/Audio/Plug-Ins/VST3");
#else
  if (!home.empty()) folders.push_back(home + "/.vst3");
  folders.emplace_back("/usr/lib/vst3");
  folders.emplace_back("/usr/local/lib/vst3");
#endif
  return folders;
}

Result<BundleLocation> locateBundle(const std::string& bundle) {
  std::error_code ec;
  // An empty name must stop here: joined to a folder it would name the folder itself, which may
  // exist. The error_code overload reports a failed lookup as not found instead of throwing.
  if (bundle.empty() || bundle.find('/') != std::string::npos || fs::exists(bundle, ec)) {
    return BundleLocation{bundle, ""};
  }
  std::string searched = "the current folder";
  for (const std::string& folder : vst3Folders()) {
    const fs::path candidate = fs::path(folder) / bundle;
    // The first hit wins, so a user's copy hides a system one of the same name.
    if (fs::exists(candidate, ec)) return BundleLocation{candidate.string(), folder};
    searched += ", " + folder;
  }
  return moduleError(format("module %q: not found (looked in %s)", bundle, searched));
}

}  // namespace kestle::host_tool
