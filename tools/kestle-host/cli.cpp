// kestle-host: command-line parsing with CLI11.
#include "tools/kestle-host/cli.h"

#include <CLI/CLI.hpp>

#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/interrupt.h"
#include "tools/kestle-host/snapshot.h"

namespace kestle::host_tool {

namespace {

// Declares the subcommands to CLI11, parses the arguments into one options struct per subcommand,
// and calls the matching run function. Options shared by several subcommands are added through
// addBundle and addSetup, so they read the same everywhere. Parse errors end the run before any
// subcommand starts; after that, the code a subcommand answers becomes the exit code, unless an
// exception or a late interrupt replaces it.
constexpr const char* kValueHelp =
    "VALUE is a plain number in the parameter's range (500), a normalized one (0.5n), or text the\n"
    "plug-in's own parser reads (a list entry such as \"Init\"). NAME is a parameter title or its ID.";

void addBundle(CLI::App* cmd, std::string& bundle) {
  cmd->add_option("bundle", bundle,
                  "the VST 3 bundle (Name.vst3) or its library file; a bare name is also looked up in "
                  "the VST 3 folders")
      ->required();
}

void addSetup(CLI::App* cmd, SetupOptions& o) {
  addBundle(cmd, o.bundle);
  cmd->add_option("--class,-c", o.className, "class name (default: the first audio effect class)");
  cmd->add_option("--set,-s", o.settings, "set a parameter before processing: \"NAME=VALUE\" (repeatable)");
  // The target is optional because 0 is a real program: without the option, no program is
  // selected.
  cmd->add_option("--program,-p", o.program, "select factory program N (0 is the first)");
  cmd->add_option("--state-in", o.stateIn, "load a saved state before the settings");
}

}  // namespace

// CLI11 keeps references to the options structs and fills them in during parse, so they must stay
// alive and in place until then. That is why they are locals of this function and not of a helper.
int run(int argc, char** argv) {
  CLI::App app{"kestle-host: a command-line VST 3 host. Loads any VST 3 bundle and lists it, renders\n"
               "audio files through it, shows and saves its state, and measures its speed; also writes\n"
               "a test signal to render.",
               "kestle-host"};
  app.footer(kExitCodeHelp);
  // Exactly one subcommand is required, which lets the dispatch below treat its last branch as
  // bench.
  app.require_subcommand(1);

  InfoOptions info;
  CLI::App* infoCmd = app.add_subcommand(
      "info", "list the factory, its classes and, per audio effect class, buses, parameters, units "
              "and programs");
  addBundle(infoCmd, info.bundle);
  infoCmd->add_flag("--json", info.json, "print JSON instead of text");

  RenderOptions render;
  CLI::App* renderCmd = app.add_subcommand(
      "render", "render an audio file (WAV, AIFF, FLAC; mono or stereo) through a class into a stereo file");
  addSetup(renderCmd, render.setup);
  renderCmd->add_option("--input,-i", render.input, "input audio file")->required();
  renderCmd->add_option("--output,-o", render.output,
                        "output file: .wav or .aiff (32-bit float) or .flac (24-bit); written only on success")
      ->required();
  // No default is captured for the help here, because the stored 0 stands for the input's rate and
  // would mislead as a number.
  renderCmd->add_option("--rate", render.rate,
                        "sample rate told to the plug-in and written to the output, whole Hz from 1000 to 384000 "
                        "(default: the input's; no resampling)");
  // capture_default_str puts the field's current value into the help, so the defaults in
  // commands.h are the only place to change them.
  renderCmd->add_option("--block,-b", render.block, "frames per process call")->capture_default_str();
  renderCmd->add_option("--automate,-a", render.automation,
                        "a parameter point \"NAME@TIME=VALUE\", TIME in samples (48000) or seconds "
                        "(1.5s, 250ms); delivered at its exact sample (repeatable)");
  renderCmd->add_option("--state-out", render.stateOut, "save the plug-in's state after rendering");
  // Kept as text, since it may be a number or the word auto.
  renderCmd->add_option("--tail", render.tail,
                        "seconds of silence to render after the input, or auto for the plug-in's own tail")
      ->capture_default_str();
  renderCmd->footer(std::string(kValueHelp) + "\n\n" + kExitCodeHelp);

  StateOptions state;
  CLI::App* stateCmd = app.add_subcommand(
      "state", "show a saved state (Kestle states decoded with parameter titles and values; others in hex)");
  addSetup(stateCmd, state.setup);
  // Not required by the parser, because --save OUT needs no state file to show.
  stateCmd->add_option("file", state.file, "the state file to show");
  stateCmd->add_flag("--check", state.check, "also load the state into the plug-in");
  // Accepts zero or one value. Once the bundle is given, a plain argument right after --save is
  // taken as OUT, so in the form without OUT the FILE has to come before --save.
  CLI::Option* saveOpt =
      stateCmd->add_option("--save", state.saveTo,
                           "instead write the state of a fresh instance, after --state-in, --program "
                           "and --set, to OUT (FILE --save, without OUT, writes FILE if it does not exist yet)")
          ->expected(0, 1);
  stateCmd->footer(std::string(kValueHelp) + "\n\n" + kExitCodeHelp);

  BenchOptions bench;
  CLI::App* benchCmd = app.add_subcommand(
      "bench", "time a class per block and per frame, without file I/O (median of repeated runs)");
  addSetup(benchCmd, bench.setup);
  benchCmd->add_option("--rate", bench.rate, "sample rate")->capture_default_str();
  benchCmd->add_option("--block,-b", bench.block, "frames per process call")->capture_default_str();
  benchCmd->add_option("--seconds", bench.seconds, "audio seconds per run")->capture_default_str();
  benchCmd->add_option("--runs", bench.runs, "number of runs")->capture_default_str();

  SignalOptions signal;
  CLI::App* signalCmd = app.add_subcommand(
      "signal", "write a stereo test signal: three clicks half a second apart, then a 440 Hz sine "
                "burst, then silence for the effect's echoes");
  signalCmd->add_option("output", signal.output, "output file (.wav, .aiff or .flac)")->required();
  signalCmd->add_option("--rate", signal.rate, "sample rate")->capture_default_str();
  signalCmd->add_option("--seconds", signal.seconds, "length in seconds")->capture_default_str();

  SnapshotOptions snapshot;
  CLI::App* snapshotCmd = addSnapshotCommand(app, snapshot);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints. Its return value is CLI11's own error number, which would
    // not match the documented exit codes, so kExitUsage is returned instead.
    app.exit(e);
    return kExitUsage;
  }
  // A bare --save gives no path in saveTo, so only the option's count shows that it was used.
  state.save = saveOpt->count() > 0;
  // Set up before the dispatch, so a signal during a subcommand is noted for interrupted() to
  // find.
  watchInterrupts();

  // A plug-in that misbehaves badly enough to exhaust memory still gets a message, not an abort.
  int code = kExitOk;
  try {
    if (*infoCmd) code = runInfo(info);
    else if (*renderCmd) code = runRender(render);
    else if (*stateCmd) code = runState(state);
    else if (*signalCmd) code = runSignal(signal);
    else if (*snapshotCmd) code = runSnapshotCommand(*snapshotCmd, snapshot);
    else code = runBench(bench);
  } catch (const std::exception& e) {
    // The error has no kind, so the run exits with kExitPlugin.
    return report(Error::New(std::string("internal failure: ") + e.what()));
  }
  // A command that writes nothing may finish before it looks at the note; the signal still ends
  // the run as one.
  if (code == kExitOk && interrupted()) return report(ErrInterrupted);
  return code;
}

}  // namespace kestle::host_tool
