// kestle-host render through the built Larkspan.vst3: equal to the in-process render, automation
// on its sample at every block size, programs and state out and in.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>

#include "tests/kestle_host/tool_fixture.h"

namespace kestle::host_tool {
namespace {

class Quillon : public ToolTest {
 protected:
  const std::string bundle_ = LARKSPAN_BUNDLE;
};

TEST_F(Quillon, RenderEqualsAnInProcessRenderBitForBit) {
  const int frames = 3000;
  const std::string in = makeInput("in.wav", 2, frames);
  const std::string out = (dir_ / "out.wav").string();
  // Delay at its maximum (1000, that is 100 ms), dry 100 %, wet 50 %; the delay moves at frame 1234.
  ToolRun r = run({"render", bundle_, "--class", "Quillon", "-i", in, "-o", out, "-b", "256", "--set",
                   "Delay Length=1000", "--set", "Dry Mix=100", "--set", "Wet Mix=50", "--automate",
                   "Delay Length@1234=0.25n", "--tail", "0"});
  ASSERT_EQ(r.code, 0) << r.err;
  int channels = 0;
  const std::vector<float> file = readOutput(out, channels);
  const hosting::StereoAudio ref = inProcessRender(bundle_, "Quillon", testSignal(frames), 256,
                                                   {{0, 0, 1.0}, {0, 1, 1.0}, {0, 2, 0.5}}, {{1234, 0, 0.25}});
  ASSERT_EQ(file.size(), 2 * ref.left.size());
  ASSERT_EQ(ref.left.size(), static_cast<size_t>(frames));
  for (size_t i = 0; i < ref.left.size(); ++i) {
    ASSERT_EQ(std::memcmp(&file[2 * i], &ref.left[i], 4), 0) << i;
    ASSERT_EQ(std::memcmp(&file[2 * i + 1], &ref.right[i], 4), 0) << i;
  }
}

// Dry 100 % and wet 0 % is the input exactly; dry 0 % and wet 0 % is silence. The switch must
// land on frame 1000 whatever the block size.
TEST_F(Quillon, AutomationLandsOnItsSample) {
  const int frames = 2000;
  const std::string in = makeInput("in.wav", 2, frames);
  const hosting::StereoAudio signal = testSignal(frames);
  for (const char* block : {"1", "7", "64", "1000", "1001", "4096"}) {
    SCOPED_TRACE(block);
    const std::string out = (dir_ / "out.wav").string();
    ToolRun r = run({"render", bundle_, "--class", "Quillon (Headless)", "-i", in, "-o", out, "-b", block,
                     "--set", "Wet Mix=0", "--set", "Dry Mix=0", "--automate", "Dry Mix@1000=100",
                     "--tail", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    int channels = 0;
    const std::vector<float> d = readOutput(out, channels);
    ASSERT_EQ(d.size(), 2u * frames);
    for (int i = 0; i < frames; ++i) {
      ASSERT_EQ(d[2 * i], i < 1000 ? 0.0f : signal.left[static_cast<size_t>(i)]) << i;
      ASSERT_EQ(d[2 * i + 1], i < 1000 ? 0.0f : signal.right[static_cast<size_t>(i)]) << i;
    }
  }
}

TEST_F(Quillon, ProgramsAndStateOutThenIn) {
  const std::string in = makeInput("in.wav", 2, 1500);
  const std::string first = (dir_ / "first.wav").string(), second = (dir_ / "second.wav").string();
  const std::string state = (dir_ / "quillon.state").string();
  ToolRun a = run({"render", bundle_, "-i", in, "-o", first, "--set", "Delay Length=250", "--set",
                   "Dry Mix=30", "--state-out", state});
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(slurp(state).size(), 115u);
  ToolRun b = run({"render", bundle_, "-i", in, "-o", second, "--state-in", state});
  ASSERT_EQ(b.code, 0) << b.err;
  int ca = 0, cb = 0;
  EXPECT_EQ(readOutput(first, ca), readOutput(second, cb));

  ToolRun show = run({"state", bundle_, state});
  ASSERT_EQ(show.code, 0) << show.err;
  // The value as the plug-in itself writes it, whatever its text says.
  EXPECT_NE(show.out.find("Kestle state, version 2, 4 parameters\n  id 0 \"Delay Length\": 0.25 (" +
                          parameterText(bundle_, "Quillon", 0, 0.25) + ")\n"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("custom block \"LKS1\": active program 0\n"), std::string::npos);

  // A fresh instance's second program holds zeros: delay 0, dry 0, wet 0, so silence.
  const std::string silent = (dir_ / "silent.wav").string();
  ToolRun p = run({"render", bundle_, "-i", in, "-o", silent, "--program", "1"});
  ASSERT_EQ(p.code, 0) << p.err;
  int cs = 0;
  for (float v : readOutput(silent, cs)) ASSERT_EQ(v, 0.0f);
  ToolRun far = run({"render", bundle_, "-i", in, "-o", silent, "--set", "Delay Length=5000"});
  EXPECT_EQ(far.code, 2);
  EXPECT_NE(far.err.find("value 5000 is outside the range of \"Delay Length\" (0 to 1000)"), std::string::npos)
      << far.err;
  for (const char* program : {"3", "-1"}) {
    ToolRun bad = run({"render", bundle_, "-i", in, "-o", silent, "--program", program});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, std::string("kestle-host: program ") + program +
                           " does not exist (class \"Quillon\" has programs 0 to 2)\n");
  }
}

// The default tail is the plug-in's own: a click 1.0 s into a 1.02 s input, delayed by the
// longest delay (100 ms), comes back 4800 frames later, after the input has ended.
TEST_F(Quillon, TheAutomaticTailKeepsTheLongestEcho) {
  const int frames = 48960, click = 48000;
  const std::string in = (dir_ / "click.wav").string();
  SF_INFO info{};
  info.channels = 2;
  info.samplerate = 48000;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(in.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<float> data(2 * frames, 0.0f);
  data[2 * click] = data[2 * click + 1] = 1.0f;
  ASSERT_EQ(sf_writef_float(f, data.data(), frames), frames);
  sf_close(f);

  const std::string out = (dir_ / "echo.wav").string();
  ToolRun r = run({"render", bundle_, "-i", in, "-o", out, "--set", "Delay Length=1000"});
  ASSERT_EQ(r.code, 0) << r.err;
  int channels = 0;
  const std::vector<float> d = readOutput(out, channels);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(d.size(), 2u * (frames + 4802)) << "the tail at 48 kHz is 4802 frames";
  size_t loudest = 0;
  for (size_t i = 0; i < d.size() / 2; ++i) {
    if (std::fabs(d[2 * i]) > std::fabs(d[2 * loudest])) loudest = i;
  }
  EXPECT_GE(loudest, static_cast<size_t>(click + 4800));
  EXPECT_LE(loudest, static_cast<size_t>(click + 4801));
}

}  // namespace
}  // namespace kestle::host_tool
