// kestle-host bench: time per block and per frame of one class at a block size and rate,
// without file I/O; the median of repeated runs over the same noise.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "hosting/process_block.h"
#include "hosting/results.h"
#include "support/format.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/interrupt.h"
#include "tools/kestle-host/option_checks.h"
#include "tools/kestle-host/processing.h"
#include "tools/kestle-host/setup.h"

namespace kestle::host_tool {

using namespace Steinberg;

namespace {

// Times a plug-in's process call on prepared noise and prints the median run. Options and settings
// are checked before the bundle is loaded, so a bad command line is reported without running
// plug-in code. The session is then set up, processing started, and one input block filled and
// passed to each call. Processing is not restarted between runs, so whatever state the plug-in
// keeps carries over from one run to the next.
Error bench(const BenchOptions& o) {
  if (Error err = checkBlockSize(o.block)) return err;
  if (Error err = checkSampleRate(o.rate)) return err;
  // Written as a negated range so that NaN, which fails every comparison, is refused as well.
  if (!(o.seconds > 0 && o.seconds <= kLongestSeconds)) {
    return usageError(format("invalid duration %v (more than 0 and at most %v seconds of audio per run)",
                             o.seconds, kLongestSeconds));
  }
  if (o.runs <= 0) return usageError(format("invalid number of runs %d", o.runs));
  Result<std::vector<Setting>> settings = parseSettings(o.setup.settings);
  if (!settings) return settings.error();
  Result<std::unique_ptr<Session>> session = Session::open(o.setup.bundle, o.setup.className);
  if (!session) return session.error();
  Session& s = **session;
  if (Result<std::vector<ScheduledPoint>> applied = applySetup(s, o.setup, *settings); !applied) {
    return applied.error();
  }
  Result<std::unique_ptr<Processing>> processing =
      Processing::start(s, o.rate, o.block, Vst::kRealtime);
  if (!processing) return processing.error();

  hosting::ProcessBlock block(o.block, o.rate);
  block.setProcessMode(Vst::kRealtime);
  uint32_t seed = 12345;  // the same noise every run
  for (int c = 0; c < 2; ++c) {
    for (int32_t f = 0; f < o.block; ++f) {
      // Unsigned arithmetic wraps by definition, so the sequence repeats exactly. The seed runs on
      // from channel 0 into channel 1, which gives the two different noise.
      seed = seed * 1664525u + 1013904223u;
      // Reading the seed as signed and dividing by 2^31 gives -1 to 1, halved to -0.5 to 0.5.
      block.input(c)[f] = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f * 0.5f;
    }
  }
  // The added block keeps the count at 1 or more. With the defaults, 10 * 48000 / 512 = 937.5 is
  // cut to 937 and becomes 938.
  const auto blocks = static_cast<int64_t>(o.seconds * o.rate / o.block) + 1;
  Vst::IAudioProcessor* processor = s.instance().processor();
  std::vector<double> perRun;
  for (int32_t run = 0; run < o.runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t b = 0; b < blocks; ++b) {
      if (interrupted()) return ErrInterrupted;
      const tresult r = processor->process(block.data(o.block));
      // This error carries no kind, so it exits as a plug-in failure.
      if (r != kResultOk) return errorf("process: plug-in answered %s", hosting::resultName(r));
    }
    perRun.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (Error err = (*processing)->stop()) return err;
  std::sort(perRun.begin(), perRun.end());
  // Five runs take index 2, the middle one; four also take index 2, the slower of the middle two.
  const double median = perRun[perRun.size() / 2];
  const double perBlockNs = median / static_cast<double>(blocks) * 1e9;
  // Counted from the whole blocks processed, not the seconds asked for: 938 blocks of 512 at 48000
  // Hz are about 10.005 s.
  const double audioSeconds = static_cast<double>(blocks) * o.block / o.rate;
  std::printf("%s, blocks of %d at %s Hz, median of %d runs of %lld blocks:\n",
              quote(s.classEntry().name).c_str(), o.block, formatShortest(o.rate).c_str(), o.runs,
              static_cast<long long>(blocks));
  std::printf("  %.1f ns per block, %.3f ns per frame, %.0fx real time\n", perBlockNs,
              perBlockNs / o.block, audioSeconds / median);
  return {};
}

}  // namespace

int runBench(const BenchOptions& options) { return report(bench(options)); }

}  // namespace kestle::host_tool
