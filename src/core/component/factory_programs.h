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
  // Set while one thread switches programs, whichever it is: the effect's switch has a single
  // writer. The audio thread only ever tries to take it and holds its switch when it cannot;
  // main threads wait for it.
  static constexpr int32_t kSwitchingBit = 1 << 30;
  // Set when the pending selection is a block's program change that a main thread's switch made
  // it hold: a later block's own program change supersedes it, unlike a controller's selection.
  static constexpr int32_t kFromBlockBit = 1 << 29;
  static constexpr int32_t kPendingMask = kFromBlockBit - 1;

  plugin::FactoryProgramList list;
  std::shared_ptr<param::Parameter> parameter;
  // The processor's ApplyFactoryProgram; the processor outlives this record.
  plugin::FactoryProgramProvider* apply = nullptr;
  // Bit 31: processing is on. Bit 30: a switch is under way. Bit 29: the pending selection came
  // from a block. Bits 0–28: 0 for no pending selection, k for program k − 1. Changed only by
  // compare-and-swap, OR and AND; the audio thread never waits on it.
  std::atomic<int32_t> selection{0};
  // Set by every switch that changed the controls, until the host has been told. One atomic
  // store is all the audio thread does about it; a main thread takes the mark and tells the host.
  std::atomic<bool> switched{false};
  // Blocks that reached the program step, and those of them that ended, so that a main thread
  // can tell whether blocks still come and whether one is under way. Written by the audio thread
  // only.
  std::atomic<uint32_t> blocks{0};
  std::atomic<uint32_t> blocksEnded{0};

  // The program a normalized value selects; nothing for NaN or infinities. Any thread.
  std::optional<int32_t> index(double normalized) const;
  // Switches the effect to the program unless it is already current, and marks the switch for
  // the host. Only by the thread that holds the switching bit. Allocates nothing, never waits.
  void applyIndex(int32_t program);
  // Whether a switch happened since the last call, clearing the mark. Any thread but the audio
  // thread.
  bool takeSwitched();
  // The controller's selection: applied at once while processing is off, else held for the next
  // block or main-thread moment (landHeld). vst3::ErrInvalidArgument for a non-finite value.
  // Main thread; waits for a switch under way on another thread.
  Error selectFromController(double normalized);
  // Applies a held selection unless the block's own changes carry a program change: the echo of
  // that selection just clears it, another program leaves it for a later block. Audio thread,
  // once per block, before any of the block's changes is applied; allocates nothing. Inline:
  // the block path pays one load and one store when nothing is held.
  void applyPending(std::span<const process::ParameterChange> changes) {
    blocks.store(blocks.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    const int32_t word = selection.load(std::memory_order_acquire);
    if ((word & kPendingMask) != 0) applyHeld(word, changes);
  }
  // The end of a block that passed applyPending. Audio thread.
  void blockEnded() {
    blocksEnded.store(blocksEnded.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  // applyPending past its test, with the selection word it read. Audio thread.
  void applyHeld(int32_t word, std::span<const process::ParameterChange> changes);
  // Whether a group of changes at one sample selects a program other than the current one.
  // Audio thread.
  bool switchesIn(std::span<const process::ParameterChange> group) const;
  // A program change in a block's automation, at its sample: switched at once, superseding a
  // program change an earlier block had to hold; or, when a main thread is switching, held for
  // the next block unless a controller's selection is held already. Audio thread; never waits.
  void applyFromBlock(int32_t program);
  // Lands a held selection on a main thread once blocks have stopped: when no block reached
  // the program step since the previous call (blocksSeen, the caller's own record) and none is
  // under way — two queries a moment apart say nothing of the blocks between them. So a
  // selection takes effect by the second main-thread moment after the last block, even where
  // the host stops processing. Main thread.
  void landHeld(uint32_t& blocksSeen);
  // The processing bit: set before processing goes on, cleared after it went off. Never waits:
  // a switch under way when processing starts hands over to the blocks after it. Any thread.
  void markProcessing(bool on);
  // Drops a held selection, keeping the processing and switching bits: a loaded state decides
  // the program. Main thread, after a successful component-state load.
  void discardPending();
  // Takes the switching bit for the caller, waiting for a switch under way, and gives it back
  // at scope exit: no program switch runs meanwhile. Main thread.
  class exclusiveSwitch {
   public:
    explicit exclusiveSwitch(factoryPrograms& programs);
    ~exclusiveSwitch();
    exclusiveSwitch(const exclusiveSwitch&) = delete;
    exclusiveSwitch& operator=(const exclusiveSwitch&) = delete;

   private:
    factoryPrograms& programs_;
  };

 private:
  // Gives the switching bit back at scope exit, also when the effect's switch fails
  // unexpectedly: otherwise no switch could ever run again.
  struct switchEnd {
    factoryPrograms& programs;
    ~switchEnd() { programs.endSwitch(); }
  };
  // Takes the switching bit without waiting; false when a switch is under way. Any thread.
  bool tryBeginSwitch();
  // Gives the switching bit back. The thread that holds it.
  void endSwitch();
};

// Main thread, at instance creation. Validates the provider's list and registers the program
// parameter after the effect's own parameters.
Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry);

}  // namespace kestle::core
