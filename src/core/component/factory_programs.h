// Framework core: the program-list state of an instance whose processor declares factory
// programs — the list, the program-change parameter the framework adds to the processor's
// registry, and the selection word shared by the controller and the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"
#include "framework/process/parameter_change.h"
#include "support/error.h"
#include "support/result.h"

namespace kestle::core {

struct factoryPrograms {
  static constexpr int32_t kProcessingBit = INT32_MIN;
  // Set while the controller's thread switches programs with processing off; starting
  // processing waits until it is clear, so the effect's switch never has two writers.
  static constexpr int32_t kSwitchingBit = 1 << 30;
  static constexpr int32_t kPendingMask = kSwitchingBit - 1;

  plugin::FactoryProgramList list;
  std::shared_ptr<param::Parameter> parameter;
  // The processor's ApplyFactoryProgram; the processor outlives this record.
  plugin::FactoryProgramProvider* apply = nullptr;
  // Bit 31: processing is on. Bit 30: the controller is switching. Bits 0–29: 0 for no pending
  // selection, k for program k − 1. Changed only by compare-and-swap and AND; the audio thread
  // never waits on it, only the start of processing and a second controller switch wait for a
  // switch under way.
  std::atomic<int32_t> selection{0};
  // Set by every switch that changed the controls, until the host has been told. One atomic
  // store is all the audio thread does about it; a main thread takes the mark and tells the host.
  std::atomic<bool> switched{false};

  // The program a normalized value selects; nothing for NaN or infinities. Any thread.
  std::optional<int32_t> index(double normalized) const;
  // Switches the effect to the program unless it is already current, and marks the switch for
  // the host. Main thread while processing is off, audio thread while it is on: the effect's
  // switch has a single writer. Allocates nothing and never waits.
  void applyIndex(int32_t program);
  // Whether a switch happened since the last call, clearing the mark. Any thread but the audio
  // thread.
  bool takeSwitched();
  // The controller's selection: applied at once while processing is off, else held for the
  // audio thread. vst3::ErrInvalidArgument for a non-finite value. Main thread; waits for a
  // switch another controller thread has under way.
  Error selectFromController(double normalized);
  // Applies a held selection unless the block's own changes carry a program change: the echo of
  // that selection just clears it, another program leaves it for a later block. Audio thread,
  // once per block, before any of the block's changes is applied; allocates nothing. Inline:
  // the block path pays one load when nothing is held.
  void applyPending(std::span<const process::ParameterChange> changes) {
    const int32_t word = selection.load(std::memory_order_acquire);
    if ((word & kPendingMask) != 0) applyHeld(word, changes);
  }
  // applyPending past its test, with the selection word it read. Audio thread.
  void applyHeld(int32_t word, std::span<const process::ParameterChange> changes);
  // The processing bit: set before processing goes on, cleared after it went off. The host's
  // processing-switch thread, never the block path: setting it waits for a controller switch
  // under way to end.
  void markProcessing(bool on);
  // Drops a held selection, keeping the processing bit: a loaded state decides the program.
  // Main thread, after a successful component-state load.
  void discardPending();
};

// Main thread, at instance creation. Validates the provider's list and registers the program
// parameter after the effect's own parameters.
Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry);

}  // namespace kestle::core
