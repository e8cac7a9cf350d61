// kestle-host snapshot on the built Larkspan.vst3: the pictures it writes are the editor's own
// drawing after the settings and actions, and every refusal leaves no file.
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code;
  std::string out;
};

ToolRun snapshot(const std::string& args) {
  const std::string cmd = std::string("'") + KESTLE_HOST + "' snapshot '" + LARKSPAN_BUNDLE +
                          "' " + args + " 2>&1";
  ToolRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

using Rgb = std::array<int, 3>;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Rgb at(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

Picture readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture pic;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  image.format = PNG_FORMAT_RGBA;
  pic.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) return pic;
  pic.width = int(image.width);
  pic.height = int(image.height);
  return pic;
}

const Rgb kPanel{245, 245, 245}, kEdge{174, 174, 174}, kFace{254, 254, 254}, kInk{0, 0, 0};

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests side by side, and suites of several builds may run at once: each
    // test of each process has a folder of its own.
    dir = fs::path(testing::TempDir()) /
          (std::string("kestle_host_snapshot_") +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string out(const std::string& name) const { return "'" + (dir / name).string() + "'"; }

  fs::path dir;
};

TEST_F(SnapshotTest, TheFirstClassWithAnEditorIsDrawnAtItsSize) {
  ToolRun r = snapshot("-o " + out("fresh.png"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "wrote " + (dir / "fresh.png").string() +
                       ": the editor of \"Quillon\", 301 × 146 points\n");
  Picture p = readPng(dir / "fresh.png");
  ASSERT_EQ(p.width, 301);
  ASSERT_EQ(p.height, 146);
  EXPECT_EQ(p.at(0, 0), kPanel);
  EXPECT_EQ(p.at(7, 7), (Rgb{166, 166, 166}));
  EXPECT_EQ(p.at(48, 16), kEdge);   // delay thumb at its default
  EXPECT_EQ(p.at(259, 109), kEdge);  // wet at its fixed readout
  EXPECT_EQ(p.at(52, 12), kFace);  // no focus mark
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), {}).size(), 1u);
}

TEST_F(SnapshotTest, SettingsAndActionsShowInThePicture) {
  const struct {
    const char* args;
    std::vector<std::pair<std::array<int, 2>, Rgb>> pixels;
  } cases[] = {
      {"--set 'Wet Mix=50'", {{{142, 109}, kEdge}, {{141, 109}, kPanel}}},
      {"--focus 1", {{{29, 57}, kInk}, {{30, 57}, kFace}, {{52, 12}, kFace}}},
      {"--focus 0 --key end", {{{259, 16}, kEdge}, {{263, 12}, kInk}, {{258, 16}, kPanel}}},
      {"--key shift-tab", {{{263, 105}, kInk}}},
      {"--key tab --key tab --key shift-tab", {{{52, 12}, kInk}}},
      // A press on the dry thumb takes the focus there and hides the mark while it is held.
      {"--focus 0 --press 30,60", {{{29, 57}, kFace}, {{52, 12}, kFace}}},
      // The press comes first, so the focus taken after it ends it.
      {"--press 30,60 --focus 2", {{{263, 105}, kInk}}},
      {"--set 'Delay Length=0' --press 42,16", {{{25, 16}, kEdge}, {{42, 16}, kPanel}}},
  };
  // The simulated macOS platform, and the real X11 path on an Xvfb the tool starts.
  for (const char* platform : {"", " --x11"}) {
    if (*platform != '\0') unsetenv("DISPLAY");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.args) + platform);
      ToolRun r = snapshot("-o " + out("p.png") + platform + " " + c.args);
      ASSERT_EQ(r.code, 0) << r.out;
      Picture p = readPng(dir / "p.png");
      ASSERT_EQ(p.width, 301);
      for (const auto& [at, colour] : c.pixels) {
        EXPECT_EQ(p.at(at[0], at[1]), colour) << at[0] << "," << at[1];
      }
    }
  }
}

// The README shows docs/editor.png as the picture the demo draws; the demo's snapshot line must
// still draw exactly that.
TEST_F(SnapshotTest, TheReadmePictureIsWhatTheDemoDraws) {
  std::ifstream script(DEMO_SCRIPT);
  std::string line, command;
  while (std::getline(script, line)) {
    if (line.find("snapshot \"$bundle\"") != std::string::npos) {
      command = line;
      while (!command.empty() && command.back() == '\\' && std::getline(script, line)) {
        command.pop_back();
        command += line;
      }
    }
  }
  const size_t settings = command.find("--set");
  ASSERT_NE(settings, std::string::npos) << "no snapshot line in " << DEMO_SCRIPT;
  ToolRun r = snapshot("--class Quillon -o " + out("demo.png") + " " + command.substr(settings));
  ASSERT_EQ(r.code, 0) << r.out;
  Picture drawn = readPng(dir / "demo.png"), shown = readPng(README_PICTURE);
  ASSERT_EQ(shown.width, 301);
  ASSERT_EQ(shown.height, 146);
  EXPECT_TRUE(drawn.rgba == shown.rgba) << "regenerate docs/editor.png with the demo's command";
}

// The README shows docs/editor-linux.png as what its --x11 command writes; that command must still
// write exactly that (on an Xvfb of the tool's own, as when no display is named).
TEST_F(SnapshotTest, TheReadmeLinuxPictureIsWhatItsCommandDraws) {
  const std::string picture = "docs/editor-linux.png";
  std::ifstream readme(README);
  std::string line, command;
  while (command.empty() && std::getline(readme, line)) {
    if (line.find("-o " + picture) == std::string::npos) continue;
    command = line;
    while (!command.empty() && command.back() == '\\' && std::getline(readme, line)) {
      command.pop_back();
      command += line;
    }
  }
  const std::string bundle = "snapshot build/Larkspan.vst3 ";
  const size_t args = command.find(bundle);
  ASSERT_NE(args, std::string::npos) << "no snapshot command for " << picture << " in " << README;
  std::string given = command.substr(args + bundle.size());
  given.replace(given.find(picture), picture.size(), out("linux.png"));
  unsetenv("DISPLAY");
  ToolRun r = snapshot(given);
  ASSERT_EQ(r.code, 0) << r.out;
  Picture drawn = readPng(dir / "linux.png"), shown = readPng(README_LINUX_PICTURE);
  ASSERT_EQ(shown.width, 301);
  ASSERT_EQ(shown.height, 146);
  EXPECT_TRUE(drawn.rgba == shown.rgba) << "regenerate " << picture << " with the README's command";
}

TEST_F(SnapshotTest, RefusalsAreUsageErrorsAndLeaveNoFile) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--class 'Quillon (Headless)'", "kestle-host: class \"Quillon (Headless)\" has no editor\n"},
      {"--key escape", "kestle-host: unknown key \"escape\" (keys: tab, shift-tab, left, right, up, "
                       "down, home, end, pageup, pagedown)\n"},
      {"--focus 3", "kestle-host: invalid --focus \"3\" (0 delay, 1 dry, 2 wet)\n"},
      {"--press 12", "kestle-host: invalid --press \"12\" (X,Y in points from the editor's "
                     "top-left corner)\n"},
      {"--press 301,10", "kestle-host: --press 301,10 lies outside the editor (301 × 146)\n"},
      {"--set 'Feedback=3'", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = snapshot("-o " + out("refused.png") + " " + c.args);
    EXPECT_EQ(r.code, 2) << r.out;
    if (c.message != nullptr) {
      EXPECT_EQ(r.out, c.message);
    }
    EXPECT_TRUE(fs::is_empty(dir));
  }
  // The message names the file asked for, not the temporary one beside it.
  ToolRun r = snapshot("-o " + out("missing/p.png"));
  EXPECT_EQ(r.code, 4) << r.out;
  EXPECT_EQ(r.out.rfind("kestle-host: write \"" + (dir / "missing/p.png").string() + "\": ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find(".tmp-"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("partial"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(dir));

  // A picture is written only under a .png name, so a snapshot never replaces a sound or a state.
  const fs::path sound = dir / "in.wav";
  std::ofstream(sound) << "RIFF";
  for (const char* name : {"in.wav", "picture", "picture.PNG.bak"}) {
    SCOPED_TRACE(name);
    ToolRun wrongName = snapshot("-o " + out(name));
    EXPECT_EQ(wrongName.code, 4) << wrongName.out;
    EXPECT_NE(wrongName.out.find("unsupported picture format (use .png)"), std::string::npos) << wrongName.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  EXPECT_EQ(fs::file_size(sound), 4u);
  ToolRun upper = snapshot("-o " + out("UPPER.PNG"));
  EXPECT_EQ(upper.code, 0) << upper.out;
}

}  // namespace
