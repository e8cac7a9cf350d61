// kestle-host: state in, program, settings.
#include "tools/kestle-host/setup.h"

#include "support/format.h"
#include "tools/kestle-host/audio_file.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

using namespace Steinberg;

namespace {

// Brings a fresh instance to its starting condition and records what was set. State bytes go to
// the instance first, then the program and the settings go to the controller, each also becoming a
// point at frame 0 in the order applied. The first failure ends the work, and changes made before
// it stay in the instance.
Result<ScheduledPoint> selectProgram(Session& session, int32_t program) {
  for (const ParameterEntry& p : session.parameters()) {
    if (!(p.info.flags & Vst::ParameterInfo::kIsProgramChange)) continue;
    if (program < 0 || program > p.info.stepCount) {
      return usageError(format("program %d does not exist (class %q has programs 0 to %d)", program,
                               session.classEntry().name, p.info.stepCount));
    }
    // Program numbers map evenly onto 0 to 1: with a stepCount of 4, program 1 becomes 0.25 and
    // program 4 becomes 1.0. A stepCount of 0 means a single program and would divide by zero,
    // hence the fixed 0.0.
    const double normalized = p.info.stepCount > 0 ? static_cast<double>(program) / p.info.stepCount : 0.0;
    session.controller()->setParamNormalized(p.info.id, normalized);
    return ScheduledPoint{0, p.info.id, normalized};
  }
  return usageError(format("class %q has no program parameter", session.classEntry().name));
}

}  // namespace

Result<std::vector<Setting>> parseSettings(const std::vector<std::string>& texts) {
  std::vector<Setting> out;
  for (const std::string& t : texts) {
    Result<Setting> s = parseSetting(t);
    if (!s) return s.error();
    out.push_back(*s);
  }
  return out;
}

Result<std::vector<ScheduledPoint>> applySetup(Session& session, const SetupOptions& options,
                                               const std::vector<Setting>& settings) {
  std::vector<ScheduledPoint> points;
  if (!options.stateIn.empty()) {
    Result<std::string> bytes = readWholeFile(options.stateIn);
    if (!bytes) return bytes.error();
    if (Error err = session.instance().setState(std::vector<uint8_t>(bytes->begin(), bytes->end()))) {
      return errorf("state %q: %w", options.stateIn, err);
    }
  }
  // Checked once here because selectProgram and the loop below use the controller directly.
  // Loading a state alone passes without one.
  if ((options.program || !settings.empty()) && !session.controller()) {
    return usageError(format("class %q has no controller to take settings", session.classEntry().name));
  }
  if (options.program) {
    Result<ScheduledPoint> p = selectProgram(session, *options.program);
    if (!p) return p.error();
    points.push_back(*p);
  }
  for (const Setting& s : settings) {
    Result<ParameterEntry> p = session.findParameter(s.target);
    if (!p) return p.error();
    Result<double> v = session.normalizedValue(*p, s.value);
    if (!v) return v.error();
    session.controller()->setParamNormalized(p->info.id, *v);
    // Repeated settings of one parameter are all kept, in order, so the last one given is also the
    // last point at frame 0.
    points.push_back({0, p->info.id, *v});
  }
  return points;
}

}  // namespace kestle::host_tool
