// The Quillon delay processor: three controls, the stereo delay line and the program bank, behind
// the framework's Processor interface and the capabilities the effect uses. Effect layer.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "framework/editor/editor.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "plugins/larkspan/controls.h"
#include "plugins/larkspan/delay_line.h"
#include "plugins/larkspan/program_bank.h"
#include "support/published.h"

namespace larkspan {

class processor final : public kestle::plugin::Processor,
                        public kestle::plugin::AutomationParameterProcessor,
                        public kestle::plugin::ControllerParameterProcessor,
                        public kestle::plugin::StatefulProcessor,
                        public kestle::plugin::FactoryProgramProvider,
                        public kestle::editor::EditorProvider {
 public:
  // Main thread. A headless processor (the class without an editor) counts no mix writes of
  // its own; program recall and state loads still count.
  explicit processor(bool headless);

  // Processor. Threads as the interface declares them.
  std::shared_ptr<kestle::bus::Configuration> GetBuses() const override;
  int32_t GetLatencySamples() const override;
  std::shared_ptr<kestle::param::Registry> GetParameters() const override;
  // The longest echo the last accepted rate can give: the ring capacity for that rate (which the
  // ring itself may exceed, as it never shrinks). 0 before the first Initialize.
  int32_t GetTailSamples() const override;
  // Main thread, while processing is off. Refuses rates outside 1…768000 (and NaN) with nothing
  // changed; grows the ring for the rate (keeping its audio) and retunes the delay line.
  kestle::Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // Audio thread; allocates nothing. Input and output may share storage.
  void ProcessAudio(kestle::process::Context& ctx) override;
  // Main thread. Nothing to do: the delay line keeps its audio across deactivation.
  kestle::Error SetActive(bool active) override;

  // Count writes to the two mix controls for the editor (program_bank.cpp).
  void AutomationParameterChanged(uint32_t id, double normalized) override;  // audio thread
  void ControllerParameterChanged(uint32_t id, double normalized) override;  // main thread

  // Programs and the custom state block (program_bank.cpp).
  kestle::plugin::FactoryProgramList FactoryPrograms() override;  // main thread
  // Main or audio thread, one switch at a time.
  void ApplyFactoryProgram(int32_t index) override;
  kestle::Error SaveCustomState(kestle::ByteWriter& writer) override;  // main thread
  kestle::Error LoadCustomState(kestle::ByteReader& reader) override;  // main thread

  // Main thread. The editor (editor.cpp); none for the headless class.
  std::unique_ptr<kestle::editor::EditorView> CreateEditor(
      kestle::editor::EditorContext context) override;

  // Any thread. Counts both mix controls as written.
  void noteMixRecall();

  // For the editor and for inspection; any thread.
  bool headless() const { return headless_; }
  const controlSet& controls() const { return controls_; }
  // Writes to "Dry Mix" (0) and "Wet Mix" (1) so far; only differences between readings matter.
  uint64_t mixWrites(int index) const { return mixWrites_[index].load(); }
  double SampleRate() const { return base_.SampleRate(); }
  // The bank in force, shared. Not on the audio thread.
  std::shared_ptr<const programBank> bank() const { return bank_.load(); }
  // Audio-thread state; read only while no block runs.
  const delayLine& delay() const { return delay_; }

 private:
  void countMixWrite(uint32_t id);

  kestle::plugin::BaseProcessor base_;
  const bool headless_;
  std::array<std::atomic<uint64_t>, 2> mixWrites_{};
  controlSet controls_;
  // Replaced by a state load; the replaced bank goes on the loading thread once no program
  // change or save that read it still runs.
  kestle::Published<programBank> bank_;
  delayLine delay_;
  std::atomic<int32_t> tailSamples_{0};
};

// A processed sample whose magnitude is below the smallest normal float becomes +0; NaN and
// infinities pass.
inline float flushSubnormal(float v) {
  // Subnormal: a zero exponent field under a mantissa other than zero, so that the magnitude's
  // bits lie in 1 … 0x7fffff. Read from the bits: a compare of doubles costs more per sample.
  const uint32_t magnitude = std::bit_cast<uint32_t>(v) & 0x7fffffffu;
  return magnitude - 1 < 0x7fffffu ? 0.0f : v;
}

}  // namespace larkspan
