// kestle-host: the subcommands' options and entry points; each answers the process's exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestle::host_tool {

// The largest block a host asks for here.
inline constexpr int32_t kMaxBlock = 65536;

struct InfoOptions {
  std::string bundle;
  bool json = false;
};

// What render and state share: the class and the settings made before any audio.
struct SetupOptions {
  std::string bundle;
  std::string className;
  std::vector<std::string> settings;  // --set
  std::optional<int32_t> program;     // --program; none leaves the program alone
  std::string stateIn;
};

struct RenderOptions {
  SetupOptions setup;
  std::string input;
  std::string output;
  double rate = 0;  // 0: the input's rate
  int32_t block = 512;
  std::vector<std::string> automation;
  std::string stateOut;
  std::string tail = "auto";  // seconds, or "auto" for the plug-in's own tail
};

struct StateOptions {
  SetupOptions setup;
  std::string file;    // the state to show; with --save and no OUT, the file to write
  bool save = false;   // write the state of a fresh instance (after --state-in/--program/--set)
  std::string saveTo;  // --save OUT
  bool check = false;  // also load the file into the plug-in
};

struct BenchOptions {
  SetupOptions setup;
  double rate = 48000;
  int32_t block = 512;
  double seconds = 10;
  int32_t runs = 5;
};

struct SignalOptions {
  std::string output;
  double rate = 48000;
  double seconds = 3;
};

int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runState(const StateOptions& options);
int runBench(const BenchOptions& options);
int runSignal(const SignalOptions& options);

}  // namespace kestle::host_tool
