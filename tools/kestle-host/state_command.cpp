// kestle-host state: show a saved state with the plug-in's parameter titles and values, check
// that the plug-in takes it, or save the state of a fresh instance.
#include <cstdio>
#include <filesystem>

#include "support/format.h"
#include "tools/kestle-host/audio_file.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/output_check.h"
#include "tools/kestle-host/setup.h"
#include "tools/kestle-host/state_decoder.h"

namespace kestle::host_tool {

namespace {

Error save(Session& s, const std::string& path) {
  Result<std::vector<uint8_t>> state = s.instance().getState();
  if (!state) return state.error();
  if (Error err = writeFileAtomically(path, std::string(state->begin(), state->end()))) return err;
  std::printf("saved %zu bytes of %s state to %s\n", state->size(), quote(s.classEntry().name).c_str(),
              path.c_str());
  return {};
}

// --save OUT names the file to write. The older form FILE --save, which scripts use to make new
// state files, still writes FILE, but never over an existing one: without --save the same FILE is
// the file to read, and one flag too many must not destroy it.
Result<std::string> saveDestination(const StateOptions& o) {
  if (!o.saveTo.empty() && !o.file.empty()) {
    return usageError(format("give the file to write once: either FILE or --save OUT (got %q and %q)",
                             o.file, o.saveTo));
  }
  if (!o.saveTo.empty()) return o.saveTo;
  if (o.file.empty()) return usageError("name a state FILE to show, or --save OUT to write one");
  std::error_code ec;
  if (std::filesystem::exists(o.file, ec) && !std::filesystem::is_directory(o.file, ec)) {
    return usageError(format("%q exists: FILE --save writes only new files; --save %s replaces it",
                             o.file, o.file));
  }
  return o.file;
}

Error show(Session& s, const StateOptions& o) {
  Result<std::string> file = readWholeFile(o.file);
  if (!file) return file.error();
  const std::vector<uint8_t> bytes(file->begin(), file->end());
  if (!isKestleState(bytes)) {
    std::fputs(describeOpaqueState(bytes).c_str(), stdout);
  } else {
    Result<KestleState> state = decodeKestleState(bytes);
    if (!state) return fileError(format("state %q: %s", o.file, state.error().message()));
    auto labeler = [&s](uint32_t id, double value) -> std::optional<ParameterLabel> {
      for (const ParameterEntry& p : s.parameters()) {
        if (p.info.id != id) continue;
        // The plug-in's own text, as a host shows it; the plain number where it has none.
        std::string text = s.valueText(p, value);
        if (text.empty()) text = formatShortest(s.controller()->normalizedParamToPlain(id, value));
        return ParameterLabel{p.title, text};
      }
      return std::nullopt;
    };
    std::fputs(describeKestleState(*state, labeler).c_str(), stdout);
  }
  if (o.check) {
    if (Error err = s.instance().setState(bytes)) return errorf("state %q: %w", o.file, err);
    std::printf("%s accepts the state\n", quote(s.classEntry().name).c_str());
  }
  return {};
}

Error runStateCommand(const StateOptions& o) {
  Result<std::vector<Setting>> settings = parseSettings(o.setup.settings);
  if (!settings) return settings.error();
  if (!o.save && (!settings->empty() || o.setup.program || !o.setup.stateIn.empty())) {
    return usageError("--set, --program and --state-in go with --save");
  }
  if (!o.save && o.file.empty()) return usageError("name a state FILE to show, or --save OUT to write one");
  std::string out;
  if (o.save) {
    Result<std::string> destination = saveDestination(o);
    if (!destination) return destination.error();
    out = *destination;
    if (Error err = checkOutputs({{"--state-in", o.setup.stateIn}}, {{"--save", out}})) return err;
  }
  Result<std::unique_ptr<Session>> session = Session::open(o.setup.bundle, o.setup.className);
  if (!session) return session.error();
  if (!o.save) return show(**session, o);
  Result<std::vector<ScheduledPoint>> applied = applySetup(**session, o.setup, *settings);
  if (!applied) return applied.error();
  return save(**session, out);
}

}  // namespace

int runState(const StateOptions& options) { return report(runStateCommand(options)); }

}  // namespace kestle::host_tool
