// kestle-host render: an audio file through one class, block by block, with settings, automation
// at exact sample offsets, a tail, and state in and out. Output goes to a temporary file that is
// renamed only when everything succeeded.
#include <cmath>
#include <cstdio>

#include "hosting/process_block.h"
#include "hosting/results.h"
#include "support/format.h"
#include "tools/kestle-host/audio_file.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/interrupt.h"
#include "tools/kestle-host/option_checks.h"
#include "tools/kestle-host/output_check.h"
#include "tools/kestle-host/processing.h"
#include "tools/kestle-host/progress.h"
#include "tools/kestle-host/setup.h"

namespace kestle::host_tool {

using namespace Steinberg;

namespace {

// A tail the plug-in calls infinite is cut here; one asked for on the command line is bounded too,
// by kLongestSeconds.
constexpr double kLongestAutoTailSeconds = 10.0;

// Stops at the first text that does not parse. Targets and values are resolved later in render(),
// once a session is open and the rate is known.
Result<std::vector<AutomationSpec>> parseAutomationList(const std::vector<std::string>& texts) {
  std::vector<AutomationSpec> out;
  for (const std::string& t : texts) {
    Result<AutomationSpec> a = parseAutomation(t);
    if (!a) return a.error();
    out.push_back(*a);
  }
  return out;
}

// With auto the plug-in's own figure is used, and its infinite marker becomes 10 seconds, which is
// 480000 frames at 48000 Hz. A number is taken as seconds, so 0.5 at 44100 Hz gives 22050 frames.
// processor must not be null; render() calls this after Processing::start(), which refuses a class
// without one.
Result<int64_t> tailFrames(const std::string& tail, Vst::IAudioProcessor* processor, double rate) {
  if (tail == "auto") {
    const uint32 samples = processor->getTailSamples();
    if (samples == Vst::kInfiniteTail) return static_cast<int64_t>(kLongestAutoTailSeconds * rate);
    return static_cast<int64_t>(samples);
  }
  double seconds = 0;
  if (!parseDouble(tail, seconds) || seconds < 0 || seconds > kLongestSeconds) {
    return usageError(format("invalid tail %q (seconds up to %v, or auto)", tail, kLongestSeconds));
  }
  return static_cast<int64_t>(std::llround(seconds * rate));
}

// render() fills this as an aggregate, so the order of the first eight members must match the
// initializer there, and what the references name must outlive run(). framesRead counts input
// alone, while rendered counts the tail as well.
struct Render {
  Session& session;
  const std::string& inputName;
  AudioReader& in;
  AudioWriter& out;
  AutomationSchedule& schedule;
  int32_t blockSize;
  int64_t tail;
  double rate;
  int64_t rendered = 0;
  int64_t framesRead = 0;

  // Each turn of the loop handles one block: input, or silence once the input is used up, then
  // parameter changes, processing and writing. With 1000 input frames, blocks of 512, full reads
  // and a tail of 600, the plug-in gets 512, 488, 512 and 88 frames.
  Error run() {
    Vst::IAudioProcessor* processor = session.instance().processor();
    hosting::ProcessBlock block(blockSize, rate);
    hosting::Ref<hosting::ParameterChanges> changes = schedule.makeChanges();
    const int channels = in.channels();
    std::vector<float> inBuf(static_cast<size_t>(blockSize) * static_cast<size_t>(channels));
    std::vector<float> outBuf(static_cast<size_t>(blockSize) * 2);
    Progress progress(in.frames() + tail, rate);
    int64_t position = 0;
    int64_t tailLeft = tail;
    bool inputDone = false;
    while (true) {
      // Looked at once per block, so a signal waits for the process call under way; returning here
      // means render() never reaches the commit.
      if (interrupted()) return ErrInterrupted;
      int32_t n = 0;
      if (!inputDone) {
        Result<int64_t> got = in.read(inBuf.data(), blockSize);
        if (!got) return got.error();
        n = static_cast<int32_t>(*got);
        // Only a read of zero frames ends the input. A short read is processed as a short block,
        // and the tail starts in the same turn that finds the end.
        inputDone = n == 0;
        framesRead += n;
        for (int32_t f = 0; f < n; ++f) {
          const size_t base = static_cast<size_t>(f) * static_cast<size_t>(channels);
          block.input(0)[f] = inBuf[base];
          // A mono input feeds both sides from its one channel; render() has already refused more
          // than two.
          block.input(1)[f] = inBuf[base + (channels > 1 ? 1 : 0)];
        }
      }
      if (inputDone) {
        n = static_cast<int32_t>(std::min<int64_t>(tailLeft, blockSize));
        // The only way out of the loop without an error: the input is used up and no tail is left,
        // or none was asked for.
        if (n == 0) break;
        tailLeft -= n;
        // The block's buffers may still hold the last input, which would otherwise sound again in
        // the tail.
        std::fill(block.input(0), block.input(0) + n, 0.0f);
        std::fill(block.input(1), block.input(1) + n, 0.0f);
      }
      // One change list serves all blocks, so it is emptied before the points for the n frames
      // from position are filled in; otherwise old changes would be sent again.
      changes->clear();
      schedule.fill(position, n, *changes);
      const tresult r = processor->process(block.data(n, changes.get()));
      if (r != kResultOk) {
        return errorf("process: plug-in answered %s at frame %d", hosting::resultName(r), position);
      }
      for (int32_t f = 0; f < n; ++f) {
        outBuf[2 * static_cast<size_t>(f)] = block.output(0)[f];
        outBuf[2 * static_cast<size_t>(f) + 1] = block.output(1)[f];
      }
      if (Error err = out.write(outBuf.data(), n)) return err;
      // Moves on only after the write succeeded, so rendered counts frames the writer has
      // accepted.
      position += n;
      rendered = position;
      progress.update(position);
    }
    // An input that ends early does not fail the command; what could be read has been rendered.
    if (framesRead < in.promisedFrames()) {
      std::fprintf(stderr, "kestle-host: warning: %s ends after %lld of the %lld frames its header "
                           "promises; rendered the %lld\n", quote(inputName).c_str(),
                   static_cast<long long>(framesRead), static_cast<long long>(in.promisedFrames()),
                   static_cast<long long>(framesRead));
    }
    // Counted after the loop, because the tail's blocks are offered to the schedule too.
    if (const size_t late = schedule.pending(); late == 1) {
      std::fprintf(stderr, "kestle-host: warning: 1 automation point lies past the end of the "
                           "input and was not applied\n");
    } else if (late > 1) {
      std::fprintf(stderr, "kestle-host: warning: %zu automation points lie past the end of the "
                           "input and were not applied\n", late);
    }
    return {};
  }
};

// Cheap checks come first: options and paths before a file is opened, the input before the plug-in
// is loaded. Locals are destroyed in reverse order, so on an early return processing stops before
// its session goes away; keep the session declared before it.
Error render(const RenderOptions& o) {
  if (Error err = checkBlockSize(o.block)) return err;
  // 0 stands for the input file's own rate. A negative rate is not 0, so it reaches the check and
  // is refused.
  if (o.rate != 0) {
    if (Error err = checkSampleRate(o.rate)) return err;
  }
  if (Error err = checkOutputs({{"--input", o.input}, {"--state-in", o.setup.stateIn}},
                               {{"--output", o.output}, {"--state-out", o.stateOut}})) {
    return err;
  }
  Result<std::vector<Setting>> settings = parseSettings(o.setup.settings);
  if (!settings) return settings.error();
  Result<std::vector<AutomationSpec>> automation = parseAutomationList(o.automation);
  if (!automation) return automation.error();

  Result<std::unique_ptr<AudioReader>> in = AudioReader::open(o.input);
  if (!in) return in.error();
  if ((*in)->channels() < 1 || (*in)->channels() > 2) {
    return fileError(format("read %q: %d channels (mono or stereo only)", o.input, (*in)->channels()));
  }
  // run() passes frames on one for one, so another rate changes what the plug-in is told and what
  // the output is written at, not the number of frames.
  const double rate = o.rate > 0 ? o.rate : (*in)->sampleRate();

  Result<std::unique_ptr<Session>> session = Session::open(o.setup.bundle, o.setup.className);
  if (!session) return session.error();
  Session& s = **session;
  Result<std::vector<ScheduledPoint>> initial = applySetup(s, o.setup, *settings);
  if (!initial) return initial.error();
  std::vector<ScheduledPoint> points = std::move(*initial);
  for (const AutomationSpec& a : *automation) {
    Result<ParameterEntry> p = s.findParameter(a.target);
    if (!p) return p.error();
    Result<double> v = s.normalizedValue(*p, a.value);
    if (!v) return v.error();
    // Times become frames at the rate chosen above, not the input file's, so points and audio
    // blocks count on the same scale.
    points.push_back({a.time.frameAt(rate), p->info.id, *v});
  }
  AutomationSchedule schedule(std::move(points));

  Result<std::unique_ptr<AudioWriter>> out = AudioWriter::create(o.output, 2, rate);
  if (!out) return out.error();
  Result<std::unique_ptr<Processing>> processing = Processing::start(s, rate, o.block);
  if (!processing) return processing.error();
  Result<int64_t> tail = tailFrames(o.tail, s.instance().processor(), rate);
  if (!tail) return tail.error();

  Render job{s, o.input, **in, **out, schedule, o.block, *tail, rate};
  if (Error err = job.run()) return err;
  // Called here and not left to the destructor, which would drop the error: a refusal to stop must
  // end the command before the state or the output is put in place.
  if (Error err = (*processing)->stop()) return err;

  // Read after processing has stopped, so it is the state the whole run left behind, tail
  // included.
  if (!o.stateOut.empty()) {
    Result<std::vector<uint8_t>> state = s.instance().getState();
    if (!state) return state.error();
    if (Error err = writeFileAtomically(o.stateOut, std::string(state->begin(), state->end()))) return err;
  }
  // Comes last because this puts the temporary file in the output's place; each early return above
  // leaves without it.
  if (Error err = (*out)->commit()) return err;
  std::printf("rendered %s through %s: %lld frames, stereo, %s Hz\n", o.output.c_str(),
              quote(s.classEntry().name).c_str(), static_cast<long long>(job.rendered),
              formatShortest(rate).c_str());
  return {};
}

}  // namespace

int runRender(const RenderOptions& options) { return report(render(options)); }

}  // namespace kestle::host_tool
