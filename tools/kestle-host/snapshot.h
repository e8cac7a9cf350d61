// kestle-host snapshot: an editor opened the way a host opens it, on the simulated macOS platform
// this program carries, driven with settings, focus, presses and keys, and written as a PNG of
// its own drawing. The actions' texts are parsed before anything is loaded.
#pragma once

#include <string>
#include <vector>

#include "support/result.h"

namespace CLI {
class App;
}

namespace kestle::host_tool {

struct SnapshotAction {
  enum class Kind { Focus, Press, Key };
  Kind kind;
  int a = 0, b = 0;  // focus: the bar; press: x, y; key: the VST 3 key code and modifiers
  std::string text;  // as written, for messages
};

struct SnapshotOptions {
  std::string bundle;
  std::string output;
  std::string className;  // empty: the first class with an editor
  bool x11 = false;       // on an X display instead of the simulated macOS platform
  std::vector<std::string> settings;
  std::vector<SnapshotAction> actions;  // in command-line order
  // The action texts as the command line gives them, option by option.
  std::vector<std::string> focusTexts, pressTexts, keyTexts;
};

// "--focus N", "--press X,Y", "--key NAME"; usage errors for anything else.
Result<SnapshotAction> parseFocus(const std::string& text);
Result<SnapshotAction> parsePress(const std::string& text);
Result<SnapshotAction> parseKey(const std::string& text);
// The key names --key takes, for help and messages.
std::string snapshotKeyNames();

int runSnapshot(const SnapshotOptions& options);

// The subcommand's options, and its run once the command line is parsed (the actions are taken
// in the order they were written).
CLI::App* addSnapshotCommand(CLI::App& app, SnapshotOptions& options);
int runSnapshotCommand(const CLI::App& command, SnapshotOptions& options);

}  // namespace kestle::host_tool
