// kestle-host snapshot: its command line.
#include <CLI/CLI.hpp>

#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/snapshot.h"

namespace kestle::host_tool {

// Defines the snapshot subcommand and, after parsing, rebuilds the order in which its actions were
// written. The parser stores values straight into the options object, so that object must outlive
// the parse and be the same one given to the run. Focus, press and key texts land in separate
// lists, which lose their order relative to each other; the run step merges them into one action
// list and starts the snapshot.
CLI::App* addSnapshotCommand(CLI::App& app, SnapshotOptions& o) {
  CLI::App* cmd = app.add_subcommand(
      "snapshot",
      "open a class's editor as a host does, on the simulated macOS platform kestle-host carries "
      "(or with --x11 on an X display), and write its picture as PNG");
  cmd->add_option("bundle", o.bundle,
                  "the VST 3 bundle (Name.vst3) or its library file; a bare name is also looked up in "
                  "the VST 3 folders")
      ->required();
  cmd->add_option("--output,-o", o.output, "the PNG file to write; written only on success")
      ->required();
  cmd->add_option("--class,-c", o.className, "class name (default: the first class with an editor)");
  cmd->add_flag("--x11", o.x11,
                "open the editor in an X11 window instead (the display DISPLAY names, or an Xvfb "
                "started for it; Linux)");
  cmd->add_option("--set,-s", o.settings,
                  "set a parameter once the editor is open: \"NAME=VALUE\" as for render (repeatable)");
  cmd->add_option("--focus", o.focusTexts, "give keyboard focus to bar N (0 delay, 1 dry, 2 wet)");
  cmd->add_option("--press", o.pressTexts, "press the mouse at X,Y (points from the top-left corner) and hold it "
                             "while the picture is taken");
  cmd->add_option("--key", o.keyTexts, "press and release a key: " + snapshotKeyNames() + " (repeatable)");
  cmd->footer(std::string("The settings come first, then --focus, --press and --key in the order "
                          "given; the run loop settles for 50 ms before the picture is taken.\n\n") +
              kExitCodeHelp);
  return cmd;
}

int runSnapshotCommand(const CLI::App& cmd, SnapshotOptions& o) {
  // These names must match the ones registered above, because get_option throws for an option it
  // can't find.
  const CLI::Option* focus = cmd.get_option("--focus");
  const CLI::Option* press = cmd.get_option("--press");
  const CLI::Option* key = cmd.get_option("--key");
  size_t nextFocus = 0, nextPress = 0, nextKey = 0;
  // The parse order says which option comes next and the counters say which of its texts to take.
  // For --key tab --press 10,20 --key left, the key list holds tab and left, and the actions come
  // out as tab, press, left.
  for (const CLI::Option* opt : cmd.parse_order()) {
    // A Result needs a starting value; each branch below either replaces it or skips the option.
    Result<SnapshotAction> action = usageError("unreachable");
    if (opt == focus) {
      action = parseFocus(o.focusTexts.at(nextFocus++));
    } else if (opt == press) {
      action = parsePress(o.pressTexts.at(nextPress++));
    } else if (opt == key) {
      action = parseKey(o.keyTexts.at(nextKey++));
    } else {
      continue;
    }
    // A bad action text ends the command here, before runSnapshot loads the bundle.
    if (!action) return report(action.error());
    o.actions.push_back(*action);
  }
  return runSnapshot(o);
}

}  // namespace kestle::host_tool
