// Test fixture for kestle-host run as a process.
#include "tests/kestle_host/tool_fixture.h"

#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "hosting/host_application.h"
#include "hosting/module.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "support/utf.h"

namespace kestle::host_tool {

namespace fs = std::filesystem;
using namespace Steinberg;

namespace {

// Within single quotes the shell treats no character as special except the quote itself, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Dividing by 4096, a power of two, keeps the samples exact as floats, so tests can compare for
// equality. No two frames are alike and the first is not zero, so a shifted or dropped frame
// shows.
hosting::StereoAudio testSignal(int frames) {
  hosting::StereoAudio a;
  for (int i = 0; i < frames; ++i) {
    a.left.push_back((i + 1) / 4096.0f);
    a.right.push_back(-(i + 1) / 4096.0f);
  }
  return a;
}

std::vector<float> readAudio(const std::string& path, int& channels) {
  // libsndfile wants the info zeroed before a file is opened for reading. When opening fails,
  // channels keeps the caller's value.
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  channels = info.channels;
  std::vector<float> data(static_cast<size_t>(info.frames * info.channels));
  // This call counts frames, not samples, which is why the buffer holds frames * channels floats.
  sf_readf_float(f, data.data(), info.frames);
  sf_close(f);
  return data;
}

hosting::StereoAudio inProcessRender(const std::string& bundle, const std::string& className,
                                     const hosting::StereoAudio& input, int32_t block,
                                     std::vector<hosting::ScheduledPoint> settings,
                                     std::vector<hosting::ScheduledPoint> automation) {
  // The module is declared first and so destroyed last, after the instance whose code lives in it.
  auto module = hosting::Module::load(bundle);
  // The ASSERT macros need a function that returns void, so a failure is recorded with EXPECT and
  // followed by an explicit return.
  EXPECT_TRUE(module);
  if (!module) return {};
  hosting::ClassEntry entry{};
  for (const auto& c : hosting::listClasses((*module)->factory())) {
    if (c.name == className) entry = c;
  }
  auto host = hosting::make<hosting::HostApplication>("test");
  auto inst = hosting::PluginInstance::create((*module)->factory(), entry.cid, host->unknown());
  EXPECT_TRUE(inst);
  if (!inst) return {};
  hosting::PluginInstance& p = **inst;
  // This reaches the edit controller only. The processor gets its values from the schedule, so the
  // same settings are put in front of the automation below, before the list is moved away.
  for (const auto& s : settings) p.controller()->setParamNormalized(s.id, s.normalized);
  settings.insert(settings.end(), automation.begin(), automation.end());
  Vst::ProcessSetup setup = hosting::processSetup(48000, block);
  // VST 3 wants the setup while the component is inactive, then activation, then processing. The
  // shutdown below runs in reverse, and also after a failed render.
  EXPECT_EQ(p.processor()->setupProcessing(setup), kResultOk);
  EXPECT_EQ(p.component()->setActive(true), kResultOk);
  // The result is not checked, because a plug-in may answer kNotImplemented here and still work.
  p.processor()->setProcessing(true);
  hosting::AutomationSchedule schedule(std::move(settings));
  auto out = hosting::renderOffline(*p.processor(), input, block, schedule, 0, 48000);
  EXPECT_TRUE(out);
  p.processor()->setProcessing(false);
  p.component()->setActive(false);
  return out ? *out : hosting::StereoAudio{};
}

// Failures to load or create give an empty string and record no test failure, unlike
// inProcessRender.
std::string parameterText(const std::string& bundle, const std::string& className, uint32_t id,
                          double normalized) {
  auto module = hosting::Module::load(bundle);
  if (!module) return "";
  hosting::ClassEntry entry{};
  for (const auto& c : hosting::listClasses((*module)->factory())) {
    if (c.name == className) entry = c;
  }
  auto host = hosting::make<hosting::HostApplication>("test");
  auto inst = hosting::PluginInstance::create((*module)->factory(), entry.cid, host->unknown());
  if (!inst) return "";
  Vst::IEditController* c = (*inst)->controller();
  Vst::String128 text{};
  // Asks for the text of the given value without setting it, so the controller's current value
  // does not matter.
  c->getParamStringByValue(id, normalized, text);
  Vst::ParameterInfo info{};
  for (int32 i = 0; i < c->getParameterCount(); ++i) {
    if (c->getParameterInfo(i, info) == kResultOk && info.id == id) break;
  }
  std::string out = takeUTF16(reinterpret_cast<const char16_t*>(text));
  const std::string unit = takeUTF16(reinterpret_cast<const char16_t*>(info.units));
  // The unit is joined with a space, as in "500 ms", and a parameter without one gets no trailing
  // space.
  return unit.empty() ? out : out + " " + unit;
}

void ToolTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "kestle-host-cli-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable string. The unique name
  // keeps tests that run at once out of each other's folders.
  dir_ = mkdtemp(pattern.data());
}

void ToolTest::TearDown() { fs::remove_all(dir_); }

ToolRun ToolTest::run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // env takes the leading NAME=VALUE words as settings and the first other word as the program, so
  // the settings must come before the tool's path. With no settings it just runs the tool.
  std::string cmd = "cd " + shellQuote(dir_.string()) + " && env";
  for (const auto& e : env) cmd += " " + shellQuote(e);
  cmd += " " + shellQuote(KESTLE_HOST);
  for (const auto& a : args) cmd += " " + shellQuote(a);
  const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
  cmd += " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string()) + " </dev/null";
  const int status = std::system(cmd.c_str());
  // A code of -1 means that the shell did not exit normally.
  ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  // The captured outputs lie in the test's own folder and are removed so that entries() counts
  // only what the tool or the test left there.
  fs::remove(out);
  fs::remove(err);
  return r;
}

std::string ToolTest::makeInput(const std::string& name, int channels, int frames, int rate) {
  const std::string path = (dir_ / name).string();
  const hosting::StereoAudio signal = testSignal(frames);
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<float> data;
  for (int i = 0; i < frames; ++i) {
    data.push_back(signal.left[static_cast<size_t>(i)]);
    // Works for one or two channels: mono takes the left signal alone, while stereo alternates
    // 1/4096, -1/4096, 2/4096, -2/4096 and so on.
    if (channels > 1) data.push_back(signal.right[static_cast<size_t>(i)]);
  }
  sf_writef_float(f, data.data(), frames);
  sf_close(f);
  return path;
}

// Counts files and folders directly in the test's folder, not what lies inside subfolders.
size_t ToolTest::entries() const {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
}

}  // namespace kestle::host_tool
