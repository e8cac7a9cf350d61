// Test fixture for kestle-host run as a process: a temporary folder, the program's exit code and
// outputs, test audio files, and the same render done in-process through the host side.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosting/automation_schedule.h"
#include "hosting/offline_render.h"

namespace kestle::host_tool {

struct ToolRun {
  int code;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& p);

// The samples the test input files hold: frame i of channel c is (i + 1) * (c ? -1 : 1) / 4096.
hosting::StereoAudio testSignal(int frames);

// Reads a whole audio file, interleaved; empty when it cannot be opened.
std::vector<float> readAudio(const std::string& path, int& channels);

// A render through the host side alone, set up the way kestle-host does it: settings through the
// controller and as points at frame 0, then the automation; 48 kHz.
hosting::StereoAudio inProcessRender(const std::string& bundle, const std::string& className,
                                     const hosting::StereoAudio& input, int32_t block,
                                     std::vector<hosting::ScheduledPoint> settings,
                                     std::vector<hosting::ScheduledPoint> automation);

// The plug-in's own text for a value of a parameter, with its unit, as a host shows it.
std::string parameterText(const std::string& bundle, const std::string& className, uint32_t id,
                          double normalized);

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs kestle-host in the test's folder with the arguments and, before them, the environment
  // settings given ("HOME=/tmp/x"); standard input is empty.
  ToolRun run(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // A float WAV of testSignal (the first `channels` channels).
  std::string makeInput(const std::string& name, int channels, int frames, int rate = 48000);
  static std::vector<float> readOutput(const std::string& path, int& channels) {
    return readAudio(path, channels);
  }
  size_t entries() const;

  std::filesystem::path dir_;
};

}  // namespace kestle::host_tool
