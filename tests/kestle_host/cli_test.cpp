// kestle-host run as a process against the stand-in plug-in bundle: help, exit codes and messages
// of the error paths (leaving no file behind), and renders checked sample by sample.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "tests/kestle_host/tool_fixture.h"

namespace kestle::host_tool {
namespace {

namespace fs = std::filesystem;
using namespace Steinberg;

// Runs the command-line tool as a separate process and judges it by exit code, its two output
// streams and the files it leaves. Inputs come from a simple ramp, in which left frame i is (i +
// 1) / 4096 and right is its negative, so expected samples can be worked out by hand. The base
// fixture supplies the scratch folder, the input maker and the runner, and the plug-in is a fake
// gain whose classes differ in default gain and in having a separate controller. One test renders
// the same audio in this process as a reference.
class Tool : public ToolTest {
 protected:
  const std::string bundle_ = FAKE_GAIN_BUNDLE;
};

TEST_F(Tool, HelpExplainsEachSubcommand) {
  ToolRun top = run({"--help"});
  EXPECT_EQ(top.code, 0);
  for (const char* word : {"info", "render", "state", "bench", "signal", "Exit codes"}) {
    EXPECT_NE(top.out.find(word), std::string::npos) << word;
  }
  ToolRun render = run({"render", "--help"});
  EXPECT_EQ(render.code, 0);
  for (const char* word : {"--automate", "--set", "--block", "--tail", "--state-out", "0.5n"}) {
    EXPECT_NE(render.out.find(word), std::string::npos) << word;
  }
  for (const char* command : {"info", "render", "state", "bench", "signal", "snapshot"}) {
    ToolRun help = run({command, "--help"});
    EXPECT_EQ(help.code, 0) << command;
    EXPECT_NE(help.out.find("Exit codes: 0 success"), std::string::npos) << command;
    EXPECT_NE(help.out.find("130, 143 or 129 interrupted by SIGINT, SIGTERM or SIGHUP"), std::string::npos)
        << command;
  }
  // No subcommand at all and an unknown one are both usage errors, the same code 2 that bad option
  // values get below.
  EXPECT_EQ(run({}).code, 2);
  EXPECT_EQ(run({"frobnicate"}).code, 2);
}

// The warning counts the points in words that agree with the count.
TEST_F(Tool, AutomationPastTheEndIsAWarningWithItsCount) {
  const std::string in = makeInput("in.wav", 2, 100);
  const std::string out = (dir_ / "out.wav").string();
  struct Case {
    std::vector<std::string> points;
    const char* warning;
  } cases[] = {
      {{"Gain@500=0.5n"},
       "kestle-host: warning: 1 automation point lies past the end of the input and was not "
       "applied\n"},
      {{"Gain@500=0.5n", "Gain@600=0.25n"},
       "kestle-host: warning: 2 automation points lie past the end of the input and were not "
       "applied\n"},
  };
  // The input has 100 frames, so points at 500 and 600 can never be reached, and with a tail of 0
  // nothing is rendered after the input. The run still succeeds.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", bundle_, "-i", in, "-o", out, "--tail", "0"};
    for (const std::string& p : c.points) {
      args.push_back("--automate");
      args.push_back(p);
    }
    ToolRun r = run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // The whole of standard error is compared, so a second message or a stray progress bar would
    // fail here too.
    EXPECT_EQ(r.err, c.warning);
  }
}

TEST_F(Tool, InfoListsClassesAndParameters) {
  ToolRun text = run({"info", bundle_});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("class 1: \"Fake Gain Wide\""), std::string::npos);
  EXPECT_NE(text.out.find("class ID 46616B654761696E0000000000000001"), std::string::npos);
  // The default is shown both ways: the normalized 0.5 of a range from 0 to 2 is the plain 1.000.
  EXPECT_NE(text.out.find("0: id 7 \"Gain\", unit \"x\", 0 steps, default \"1.000 x\" (0.5); automatable"),
            std::string::npos)
      << text.out;
  ToolRun json = run({"info", "--json", bundle_});
  ASSERT_EQ(json.code, 0);
  EXPECT_NE(json.out.find("\"vendor\": \"Fake Works\""), std::string::npos);
  // The line break after the bracket pins the layout as well as the key: the list is spread over
  // several lines.
  EXPECT_NE(json.out.find("\"flags\": [\n"), std::string::npos);
}

TEST_F(Tool, ErrorPathsAnswerTheirCodeAndLeaveNoFile) {
  const std::string in = makeInput("in.wav", 2, 100);
  const std::string out = (dir_ / "out.wav").string();
  const std::string garbage = (dir_ / "garbage.bin").string();
  std::ofstream(garbage) << "not a state";
  // A folder with the bundle's shape but no library inside, which has to be told apart from a path
  // that does not exist.
  fs::create_directories(dir_ / "Empty.vst3" / "Contents");
  const std::string notAudio = (dir_ / "notaudio.wav").string();
  std::ofstream(notAudio) << "RIFF nonsense";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // The codes sort failures by cause: 1 when the plug-in refuses, 2 for bad arguments, 3 when the
  // module cannot be used, 4 for audio and state files. Messages are matched as fragments, so a
  // case can pin the part that matters and leave the rest free.
  const std::vector<Case> cases = {
      {{"render", (dir_ / "None.vst3").string(), "-i", in, "-o", out}, 3, "not found"},
      {{"render", in, "-i", in, "-o", out}, 3, "not a VST 3 bundle"},
      {{"info", (dir_ / "Empty.vst3").string()}, 3, "no module binary in the bundle"},
      {{"render", bundle_, "-i", (dir_ / "none.wav").string(), "-o", out}, 4, "none.wav"},
      {{"render", bundle_, "-i", notAudio, "-o", out}, 4, "notaudio.wav"},
      {{"render", bundle_, "-i", in, "-o", (dir_ / "out.mp3").string()}, 4, "unsupported output format"},
      {{"render", bundle_, "-i", in, "-o", out, "--class", "Nope"}, 2,
       "unknown class \"Nope\" (classes: \"Fake Gain\", \"Fake Gain Wide\", \"Fake Gain Split\", "
       "\"Fake Gain Split Controller\")"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Volume=1"}, 2,
       "unknown parameter \"Volume\" in class \"Fake Gain\" (parameters: \"Gain\", \"Mode\")"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Gain=3"}, 2,
       "value 3 is outside the range of \"Gain\" (0 to 2)"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Mode=Z"}, 2, "\"Mode\" does not accept \"Z\""},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Gain"}, 2, "expected NAME=VALUE"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Gain=nan"}, 2,
       "invalid setting \"Gain=nan\": \"nan\" is not a finite number"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Gain=-inf"}, 2, "\"-inf\" is not a finite number"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Gain=1e999"}, 2, "\"1e999\" is not a finite number"},
      {{"render", bundle_, "-i", in, "-o", out, "--set", "Gain=infn"}, 2, "\"infn\" is not a finite number"},
      {{"render", bundle_, "-i", in, "-o", out, "--automate", "Gain@10=NaN"}, 2,
       "invalid automation point \"Gain@10=NaN\": \"NaN\" is not a finite number"},
      {{"render", bundle_, "-i", in, "-o", out, "--program", "-1"}, 2, "has no program parameter"},
      {{"render", bundle_, "-i", in, "-o", out, "--automate", "Gain@x=1"}, 2, "invalid time \"x\""},
      {{"render", bundle_, "-i", in, "-o", out, "--block", "0"}, 2, "invalid block size 0 (1 to 65536)"},
      {{"render", bundle_, "-i", in, "-o", out, "--block", "many"}, 2, "--block"},
      {{"render", bundle_, "-i", in, "-o", out, "--tail", "-1"}, 2, "invalid tail \"-1\""},
      {{"render", bundle_, "-i", in, "-o", out, "--program", "1"}, 2, "has no program parameter"},
      {{"render", bundle_, "-i", in, "-o", out, "--rate", "44100.5"}, 2,
       "invalid sample rate 44100.5 (a whole number of Hz from 1000 to 384000)"},
      {{"render", bundle_, "-i", in, "-o", out, "--rate", "1"}, 2, "invalid sample rate 1 (a whole number"},
      {{"signal", out, "--rate", "1"}, 2, "invalid sample rate 1 (a whole number of Hz from 1000 to 384000)"},
      {{"signal", out, "--rate", "44100.5"}, 2, "invalid sample rate 44100.5 (a whole number"},
      {{"bench", bundle_, "--rate", "44100.5"}, 2, "invalid sample rate 44100.5 (a whole number"},
      {{"bench", bundle_, "--seconds", "1e9"}, 2,
       "invalid duration 1e+09 (more than 0 and at most 3600 seconds of audio per run)"},
      {{"info", "in.wav"}, 3, "module \"in.wav\": not a VST 3 bundle (a Name.vst3 folder or its library file)"},
      {{"render", bundle_, "-i", in, "-o", out, "--rate", "384000"}, 1,
       "class \"Fake Gain\" refuses processing at 384000 Hz in blocks of 512: kResultFalse"},
      {{"render", bundle_, "-i", in, "-o", out, "--state-in", garbage}, 1,
       "set component state: plug-in answered kResultFalse"},
      {{"render", bundle_, "-i", in, "-o", out, "--state-in", (dir_ / "nostate").string()}, 4, "nostate"},
      {{"render", bundle_, "-i", in}, 2, "--output"},
      {{"state", bundle_, garbage, "--set", "Gain=1"}, 2, "go with --save"},
      {{"bench", bundle_, "--runs", "0"}, 2, "invalid number of runs 0"},
  };
  for (const Case& c : cases) {
    // Joins the arguments into one line, so a failure names the command that caused it.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // Counted afresh for each case, because the folder already holds the inputs made above.
    const size_t before = entries();
    ToolRun r = run(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(entries(), before);  // no output, no temporary file
  }
}

// A file whose data stops short of what its header promises still renders, with a warning that
// counts the frames.
TEST_F(Tool, AFileCutShortIsRenderedWithAWarning) {
  const std::string whole = makeInput("whole.wav", 2, 1000);
  for (const char* name : {"cut.wav", "cut.aiff"}) {
    SCOPED_TRACE(name);
    const std::string cut = (dir_ / name).string();
    // The same frames in the container wanted (gain 1), then the end cut off.
    ASSERT_EQ(run({"render", bundle_, "-i", whole, "-o", cut, "--tail", "0"}).code, 0);
    // A stereo float frame is 8 bytes, so 4800 bytes go and 400 of the 1000 frames remain. The
    // header at the front still says 1000.
    fs::resize_file(cut, fs::file_size(cut) - 8 * 600);  // 600 stereo float frames fewer
    const std::string out = (dir_ / "out.wav").string();
    ToolRun r = run({"render", bundle_, "-i", cut, "-o", out, "--tail", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "kestle-host: warning: \"" + cut +
                         "\" ends after 400 of the 1000 frames its header promises; rendered the 400\n");
    EXPECT_NE(r.out.find("400 frames"), std::string::npos) << r.out;
    // The control: the same render of the uncut file must stay silent, so the warning is tied to
    // the missing frames.
    ToolRun complete = run({"render", bundle_, "-i", whole, "-o", out, "--tail", "0"});
    EXPECT_EQ(complete.err, "");
  }
}

TEST_F(Tool, RenderEqualsAnInProcessRenderBitForBit) {
  // With blocks of 100, 777 frames end in a short block of 77, so the last partial block is
  // compared as well.
  const int frames = 777;
  const std::string in = makeInput("in.wav", 2, frames);
  const hosting::StereoAudio input = testSignal(frames);
  for (const char* cls : {"Fake Gain", "Fake Gain Split"}) {
    SCOPED_TRACE(cls);
    const std::string out = (dir_ / "out.wav").string();
    ToolRun r = run({"render", bundle_, "--class", cls, "-i", in, "-o", out, "-b", "100", "--set",
                     "Gain=0.3n", "--automate", "Gain@250=0.9n", "--automate", "Gain@251=0.1n"});
    ASSERT_EQ(r.code, 0) << r.err;
    int channels = 0;
    const std::vector<float> file = readOutput(out, channels);
    // The triples are frame, parameter id and normalized value. The setting becomes a point at
    // frame 0, and the two automation points lie on neighbouring frames, 250 and 251, inside one
    // block.
    const hosting::StereoAudio ref =
        inProcessRender(bundle_, cls, input, 100, {{0, 7, 0.3}}, {{250, 7, 0.9}, {251, 7, 0.1}});
    // Equal sizes keep the loop below inside both buffers.
    ASSERT_EQ(file.size(), 2 * ref.left.size());
    for (size_t i = 0; i < ref.left.size(); ++i) {
      // Compares the bytes, since == on floats would let 0 and -0 pass as equal.
      ASSERT_EQ(std::memcmp(&file[2 * i], &ref.left[i], 4), 0) << i;
      ASSERT_EQ(std::memcmp(&file[2 * i + 1], &ref.right[i], 4), 0) << i;
    }
    // Checks the reference itself, as two renders could agree and both be wrong. Input frame 250
    // is 251 / 4096, and 0.9 of the range 2 is a gain of 1.8, which holds for this one frame.
    EXPECT_EQ(ref.left[250], 251 / 4096.0f * static_cast<float>(0.9 * 2));
  }
}

TEST_F(Tool, RenderAppliesSettingsAndAutomationOnTheirSamples) {
  const int frames = 1000;
  const std::string in = makeInput("in.wav", 2, frames);
  // The sizes put the change at frame 100 in different places: in a block of its own at 1, at
  // offset 36 of the second block at 64, on a block's first frame at 100, and inside a single
  // block that covers the file at 4096. The result must not depend on it.
  for (const char* block : {"1", "64", "100", "4096"}) {
    SCOPED_TRACE(block);
    const std::string out = (dir_ / "out.wav").string();
    // Gain 0.5 from the start, 2 from frame 100, 0.25n (plain 0.5) from 0.005 s = frame 240.
    ToolRun r = run({"render", bundle_, "-i", in, "-o", out, "-b", block, "--set", "Gain=0.5",
                 "--automate", "Gain@100=2", "--automate", "7@0.005s=0.25n", "--tail", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;  // no progress bar when stderr is not a terminal
    EXPECT_NE(r.out.find("through \"Fake Gain\": 1000 frames, stereo, 48000 Hz"), std::string::npos) << r.out;
    int channels = 0;
    const std::vector<float> data = readOutput(out, channels);
    ASSERT_EQ(channels, 2);
    // A tail of 0 keeps the output as long as the input: 1000 frames, 2000 samples.
    ASSERT_EQ(data.size(), 2u * frames);
    for (int i = 0; i < frames; ++i) {
      // The expected values are exact in a float, because the samples are small integers over 4096
      // and the gains are powers of two. That is why plain equality works here without a
      // tolerance.
      const float gain = i < 100 ? 0.5f : i < 240 ? 2.0f : 0.5f;
      ASSERT_EQ(data[2 * i], (i + 1) / 4096.0f * gain) << "frame " << i;
      ASSERT_EQ(data[2 * i + 1], -(i + 1) / 4096.0f * gain) << "frame " << i;
    }
  }
}

// Standard error on a terminal: the bar appears for more than a few seconds of audio only.
TEST_F(Tool, ProgressBarOnlyOnATerminalForLongFiles) {
  // Renders on a pseudo-terminal and returns what the tool printed, with standard output and
  // standard error mixed, since both go to the terminal.
  auto onTerminal = [&](const std::string& in) {
    const std::string out = (dir_ / "bar.wav").string();
    int master = -1;
    // Splits the process in two: the child gets the new terminal as its standard streams and sees
    // 0, while the parent gets the child's id and the master side.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      execl(KESTLE_HOST, KESTLE_HOST, "render", bundle_.c_str(), "-i", in.c_str(), "-o", out.c_str(),
            "-b", "16", static_cast<char*>(nullptr));
      // Reached when the tool could not be started. _exit ends the child at once, without running
      // the exit handlers and stream flushes it inherited from the test program.
      _exit(127);
    }
    std::string seen;
    char buf[4096];
    // The output is drained before the child is waited for. In the other order a child with more
    // to print than the terminal buffer holds would block, and the wait would never end.
    while (true) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<size_t>(n));
      else if (n < 0 && errno == EINTR) continue;
      else break;  // EIO once the child has gone
    }
    int status = 0;
    // Collects the exit status, which also keeps the ended child from staying behind as a zombie.
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    return seen;
  };
  // A rate of 1000 Hz makes 6000 frames last six seconds, so the files are long in time but small.
  // The second file, at four seconds, falls below the length that brings up the bar.
  const std::string longer = onTerminal(makeInput("six-seconds.wav", 1, 6000, 1000));
  EXPECT_NE(longer.find("rendering ["), std::string::npos) << longer;
  EXPECT_NE(longer.find("100%"), std::string::npos);
  const std::string shorter = onTerminal(makeInput("four-seconds.wav", 1, 4000, 1000));
  EXPECT_EQ(shorter.find("rendering ["), std::string::npos) << shorter;
  // The summary line shows that the short render really ran, so the missing bar is not just
  // missing output.
  EXPECT_NE(shorter.find("4000 frames"), std::string::npos) << shorter;
}

// A processor with its own controller hears the settings only through parameter changes.
TEST_F(Tool, SettingsReachAProcessorWithASeparateController) {
  const std::string in = makeInput("in.wav", 2, 64);
  const std::string out = (dir_ / "split.wav").string();
  ToolRun r = run({"render", bundle_, "-i", in, "-o", out, "--class", "Fake Gain Split", "--set", "Gain=0.5"});
  ASSERT_EQ(r.code, 0) << r.err;
  int channels = 0;
  const std::vector<float> d = readOutput(out, channels);
  // Without --tail nothing is added for this class: 64 stereo frames make 128 samples.
  ASSERT_EQ(d.size(), 128u);
  EXPECT_EQ(d[0], 1 / 4096.0f * 0.5f);
  // The last sample is the right channel of frame 63, so the setting held from the first frame to
  // the last.
  EXPECT_EQ(d[127], -64 / 4096.0f * 0.5f);

  ToolRun info = run({"info", bundle_});
  EXPECT_NE(info.out.find("class 3: \"Fake Gain Split Controller\"\n  category \"Component Controller Class\""),
            std::string::npos)
      << info.out;
}

TEST_F(Tool, MonoFeedsBothChannelsAndTailAddsFrames) {
  // One channel, ten frames at 1000 Hz, so the tail of 0.005 seconds below is five frames.
  const std::string in = makeInput("mono.wav", 1, 10, 1000);
  const std::string out = (dir_ / "out.aiff").string();
  // The class is named in lower case and still finds Fake Gain Wide, so the match ignores case.
  ToolRun r = run({"render", bundle_, "-i", in, "-o", out, "--tail", "0.005", "--class", "fake gain wide"});
  ASSERT_EQ(r.code, 0) << r.err;
  int channels = 0;
  const std::vector<float> data = readOutput(out, channels);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(data.size(), 2u * 15);  // 10 frames and 5 of tail at 1 kHz
  EXPECT_EQ(data[0], 2.0f / 4096.0f);  // the wide class's default gain is 2
  // The right channel has the sign of the left, unlike in a stereo input, because both are fed
  // from the one mono channel.
  EXPECT_EQ(data[1], 2.0f / 4096.0f);
  // Index 29 is the right sample of frame 14, the last of the tail, where silence goes in and
  // silence comes out.
  EXPECT_EQ(data[29], 0.0f);
}

TEST_F(Tool, StateOutThenInReproducesTheSound) {
  const std::string in = makeInput("in.wav", 2, 300);
  const std::string first = (dir_ / "first.wav").string(), second = (dir_ / "second.wav").string();
  const std::string state = (dir_ / "state.bin").string();
  ToolRun a = run({"render", bundle_, "-i", in, "-o", first, "--set", "Gain=1.5", "--set", "Mode=C",
               "--state-out", state});
  ASSERT_EQ(a.code, 0) << a.err;
  // No --set this time: whatever differs from the defaults can come from the state file alone.
  ToolRun b = run({"render", bundle_, "-i", in, "-o", second, "--state-in", state});
  ASSERT_EQ(b.code, 0) << b.err;
  int ca = 0, cb = 0;
  const std::vector<float> da = readOutput(first, ca);
  EXPECT_EQ(da, readOutput(second, cb));
  // Equal outputs would also result if both runs ignored the settings, so one sample is checked by
  // hand. Index 2 is the left sample of frame 1, 2 / 4096, times the gain of 1.5.
  EXPECT_EQ(da[2], 2.0f / 4096.0f * 1.5f);

  ToolRun show = run({"state", bundle_, state, "--check"});
  ASSERT_EQ(show.code, 0) << show.err;
  // The dump has 16 bytes a row with the offset in hexadecimal, so 20 bytes take two rows and the
  // second starts at 10. The verdict of --check follows it.
  EXPECT_EQ(show.out,
            "state of 20 bytes (not a Kestle state)\n"
            "  00000000  46 47 41 4e 00 00 00 00 00 00 e8 3f 00 00 00 00\n"
            "  00000010  00 00 f0 3f\n"
            "\"Fake Gain\" accepts the state\n");

  const std::string saved = (dir_ / "saved.bin").string();
  ToolRun save = run({"state", bundle_, saved, "--save", "--set", "Gain=1.5", "--set", "Mode=C"});
  ASSERT_EQ(save.code, 0) << save.err;
  // Saving without a render must give the same bytes as --state-out after one with the same
  // settings.
  EXPECT_EQ(slurp(saved), slurp(state));
}

TEST_F(Tool, StateShowsKestleEntriesWithThePluginsTitlesAndPlainValues) {
  // Version 2, entries for Gain (id 7) at 0.75 and an unknown id 5 at 0.5, no custom block.
  std::string bytes = "KESTLE";
  // Appends the lowest n bytes of v, lowest first, whatever the byte order of the machine: le(2,
  // 4) adds 02 00 00 00.
  auto le = [&bytes](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(v >> (8 * i));
  };
  // Four bytes of version, then four of entry count. Both happen to be 2, and the two entries that
  // follow must match the count.
  le(2, 4);
  le(2, 4);
  // An entry is a four-byte id and the eight bytes of a double, so this one takes 12 bytes.
  le(7, 4);
  le(0x3FE8000000000000, 8);  // 0.75
  le(5, 4);
  le(0x3FE0000000000000, 8);  // 0.5
  // A zero length stands for the absent custom block.
  le(0, 4);
  const std::string file = (dir_ / "kestle.state").string();
  std::ofstream(file, std::ios::binary) << bytes;
  ToolRun r = run({"state", bundle_, file});
  ASSERT_EQ(r.code, 0) << r.err;
  // Id 7 is known to the plug-in, so its title and plain value are added: 0.75 of the range 2 is
  // 1.500. Id 5 is unknown to it and is listed with the stored number alone.
  EXPECT_EQ(r.out,
            "Kestle state, version 2, 2 parameters\n"
            "  id 7 \"Gain\": 0.75 (1.500 x)\n"
            "  id 5: 0.5\n"
            "  no custom block\n");
  // The stand-in plug-in does not take Kestle states.
  ToolRun check = run({"state", bundle_, file, "--check"});
  // Showing a state and loading it are separate: the same file that was listed with code 0 is
  // refused with 1 once --check hands it to the plug-in.
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.err.find("set component state: plug-in answered kResultFalse"), std::string::npos);

  // Reopening truncates the file, which then holds the six letters and one byte of the four that
  // the version needs. The read runs out inside the version, a file error with code 4.
  std::ofstream(file, std::ios::binary) << "KESTLE\x03";
  ToolRun cut = run({"state", bundle_, file});
  EXPECT_EQ(cut.code, 4);
  EXPECT_NE(cut.err.find("read state version: unexpected EOF"), std::string::npos) << cut.err;
}

TEST_F(Tool, SignalWritesClicksThenABurstThenSilence) {
  const std::string out = (dir_ / "signal.wav").string();
  ToolRun r = run({"signal", out, "--rate", "8000"});
  ASSERT_EQ(r.code, 0) << r.err;
  int channels = 0;
  const std::vector<float> d = readOutput(out, channels);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(d.size(), 2u * 24000);  // 3 s at 8 kHz
  // Reads the left channel, the even samples of the interleaved data.
  auto at = [&](int frame) { return d[2 * static_cast<size_t>(frame)]; };
  // Clicks start every half second, 4000 frames at 8 kHz, and are four frames long: offset 3 is
  // still 0.8 and offset 4 is back to 0.
  for (int click : {0, 4000, 8000}) {
    EXPECT_EQ(at(click), 0.8f) << click;
    EXPECT_EQ(at(click + 3), 0.8f);
    EXPECT_EQ(at(click + 4), 0.0f);
  }
  // The burst lies between 1.5 and 2 seconds. Its samples need not land on the very top of the
  // wave, so the peak is held between bounds and not to one value.
  float peak = 0;
  for (int i = 12000; i < 16000; ++i) peak = std::max(peak, std::abs(at(i)));
  EXPECT_GT(peak, 0.45f);
  EXPECT_LE(peak, 0.5f);
  for (int i = 16000; i < 24000; ++i) ASSERT_EQ(at(i), 0.0f) << i;
  EXPECT_EQ(d[1], d[0]);
}

TEST_F(Tool, BenchReportsPerBlockAndPerFrame) {
  ToolRun r = run({"bench", bundle_, "--seconds", "0.1", "--runs", "3", "--block", "256"});
  ASSERT_EQ(r.code, 0) << r.err;
  // A tenth of a second at 48000 Hz is 4800 frames, or 18.75 blocks of 256, which is rounded up to
  // 19.
  EXPECT_NE(r.out.find("\"Fake Gain\", blocks of 256 at 48000 Hz, median of 3 runs of 19 blocks"),
            std::string::npos)
      << r.out;
  // Timings differ from run to run, so the label is checked and not the number.
  EXPECT_NE(r.out.find("ns per frame"), std::string::npos);
}

}  // namespace
}  // namespace kestle::host_tool
