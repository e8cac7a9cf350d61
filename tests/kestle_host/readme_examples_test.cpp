// The README's kestle-host examples, run as written against the built Larkspan.vst3 installed by
// name into a temporary HOME's ~/.vst3, with kestle-host on PATH.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/kestle_host/tool_fixture.h"

namespace kestle::host_tool {
namespace {

namespace fs = std::filesystem;

// The lines of the kestle-host section that start with "    $ ", without the prompt.
std::vector<std::string> readmeExamples() {
  std::ifstream in(README);
  std::vector<std::string> out;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inSection = line == "## kestle-host";
    if (inSection && line.starts_with("    $ ")) out.push_back(line.substr(6));
  }
  return out;
}

class ReadmeExamples : public ToolTest {};

TEST_F(ReadmeExamples, RunAsWrittenWithTheBundleFoundByName) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home / ".vst3");
  fs::create_symlink(LARKSPAN_BUNDLE, home / ".vst3" / "Larkspan.vst3");
  const fs::path work = dir_ / "work";
  fs::create_directories(work);
  const std::vector<std::string> examples = readmeExamples();
  ASSERT_GE(examples.size(), 4u);
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    ASSERT_EQ(example.rfind("kestle-host ", 0), 0u);
    const std::string cmd = "cd '" + work.string() + "' && HOME='" + home.string() + "' PATH='" +
                            fs::path(KESTLE_HOST).parent_path().string() + "':\"$PATH\" " + example +
                            " >/dev/null 2>'" + (dir_ / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir_ / "err.txt");
  }
  EXPECT_TRUE(fs::exists(work / "out.wav"));
  EXPECT_TRUE(fs::exists(work / "quillon.state"));
}

}  // namespace
}  // namespace kestle::host_tool
