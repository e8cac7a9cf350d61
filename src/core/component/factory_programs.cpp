// Framework core: building the program-list state and the selection protocol between the
// controller and the audio thread.
#include "core/component/factory_programs.h"

#include <chrono>
#include <thread>

#include "framework/param/builder.h"
#include "framework/param/parameter.h"
#include "support/format.h"
#include "vst3/errors.h"

namespace kestle::core {

Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry) {
  plugin::FactoryProgramList list = provider.FactoryPrograms();
  const size_t count = list.Names.size();
  const bool usable = registry != nullptr && list.ID >= 0 && !list.Name.empty() &&
                      count <= static_cast<size_t>(factoryPrograms::kPendingMask) &&
                      list.DefaultIndex >= 0 && static_cast<size_t>(list.DefaultIndex) < count;
  if (!usable) return errorf("invalid factory program list: %w", vst3::ErrInvalidArgument);

  std::vector<param::ChoiceOption> options;
  options.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (list.Names[i].empty()) {
      return errorf("empty name for factory program %d: %w", i, vst3::ErrInvalidArgument);
    }
    options.push_back(param::ChoiceOption{static_cast<double>(i), list.Names[i], {}});
  }
  std::shared_ptr<param::Parameter> parameter =
      param::Choice(list.ParameterID, "Program", std::move(options))
          .Default(list.DefaultIndex)
          .AddFlags(param::kIsProgramChange)
          .Build();
  if (Error e = registry->Add({parameter}))
    return errorf("register factory program parameter: %w", e);

  auto programs = std::make_unique<factoryPrograms>();
  programs->list = std::move(list);
  programs->parameter = std::move(parameter);
  programs->apply = &provider;
  return programs;
}

std::optional<int32_t> factoryPrograms::index(double normalized) const {
  if (!param::isFinite(normalized)) return std::nullopt;
  return static_cast<int32_t>(parameter->Denormalize(normalized));
}

void factoryPrograms::applyIndex(int32_t program) {
  const double plain = static_cast<double>(program);
  if (plain == parameter->GetPlain()) return;
  apply->ApplyFactoryProgram(program);
  parameter->SetPlain(plain);
  switched.store(true, std::memory_order_release);
}

bool factoryPrograms::takeSwitched() {
  return switched.load(std::memory_order_acquire) &&
         switched.exchange(false, std::memory_order_acq_rel);
}

namespace {

// A main thread's wait for a switch under way on another thread; switches are short.
void pauseForSwitch() {
  std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

bool factoryPrograms::tryBeginSwitch() {
  int32_t word = selection.load(std::memory_order_acquire);
  while ((word & kSwitchingBit) == 0) {
    if (selection.compare_exchange_weak(word, word | kSwitchingBit, std::memory_order_acq_rel)) {
      return true;
    }
  }
  return false;
}

void factoryPrograms::endSwitch() {
  selection.fetch_and(~kSwitchingBit, std::memory_order_acq_rel);
}

factoryPrograms::exclusiveSwitch::exclusiveSwitch(factoryPrograms& programs) : programs_(programs) {
  while (!programs_.tryBeginSwitch()) pauseForSwitch();
}

factoryPrograms::exclusiveSwitch::~exclusiveSwitch() {
  programs_.endSwitch();
}

Error factoryPrograms::selectFromController(double normalized) {
  std::optional<int32_t> program = index(normalized);
  if (!program) return vst3::ErrInvalidArgument;
  int32_t word = selection.load(std::memory_order_acquire);
  for (;;) {
    if (word & kProcessingBit) {
      // Blocks own program switches now: the next one picks this up, or a main-thread moment
      // once blocks have stopped.
      const int32_t held = (word & (kProcessingBit | kSwitchingBit)) | (*program + 1);
      if (selection.compare_exchange_weak(word, held, std::memory_order_acq_rel)) return Error();
    } else if (word & kSwitchingBit) {
      pauseForSwitch();
      word = selection.load(std::memory_order_acquire);
    } else if (selection.compare_exchange_weak(word, kSwitchingBit, std::memory_order_acq_rel)) {
      // Dropping any pending selection.
      const switchEnd done{*this};
      applyIndex(*program);
      return Error();
    }
  }
}

void factoryPrograms::applyHeld(int32_t word, std::span<const process::ParameterChange> changes) {
  const int32_t pending = word & kPendingMask;
  const int32_t kept = word & (kProcessingBit | kSwitchingBit);
  bool otherProgram = false;
  for (const process::ParameterChange& change : changes) {
    if (change.ParamID != list.ParameterID) continue;
    std::optional<int32_t> program = index(change.Value);
    if (!program) continue;
    if (*program + 1 == pending) {
      // The host echoed the selection; the change applies it at its own sample.
      selection.compare_exchange_strong(word, kept, std::memory_order_acq_rel);
      return;
    }
    otherProgram = true;
  }
  if (otherProgram) {
    // A later program change of the host's own supersedes one an earlier block had to hold; a
    // controller's selection waits for a block without one.
    if (word & kFromBlockBit)
      selection.compare_exchange_strong(word, kept, std::memory_order_acq_rel);
    return;
  }
  // A main thread switching lands the selection itself, or leaves it to the next block.
  if (word & kSwitchingBit) return;
  if (selection.compare_exchange_strong(word, (word & kProcessingBit) | kSwitchingBit,
                                        std::memory_order_acq_rel)) {
    const switchEnd done{*this};
    applyIndex(pending - 1);
  }
}

bool factoryPrograms::switchesIn(std::span<const process::ParameterChange> group) const {
  // Most groups carry no program change: the current program is read only for one that does.
  std::optional<double> current;
  for (const process::ParameterChange& change : group) {
    if (change.ParamID != list.ParameterID) continue;
    std::optional<int32_t> program = index(change.Value);
    if (!program) continue;
    if (!current) current = parameter->GetPlain();
    if (static_cast<double>(*program) != *current) return true;
  }
  return false;
}

void factoryPrograms::applyFromBlock(int32_t program) {
  int32_t word = selection.load(std::memory_order_acquire);
  for (;;) {
    if ((word & kSwitchingBit) == 0) {
      // A controller's selection stays held, for a block without program changes.
      const int32_t switching =
          ((word & kFromBlockBit) ? word & kProcessingBit : word) | kSwitchingBit;
      if (selection.compare_exchange_weak(word, switching, std::memory_order_acq_rel)) {
        const switchEnd done{*this};
        applyIndex(program);
        return;
      }
    } else if ((word & kPendingMask) != 0 && (word & kFromBlockBit) == 0) {
      return;  // the controller's selection, held, decides the program after this one
    } else {
      const int32_t held =
          (word & (kProcessingBit | kSwitchingBit)) | kFromBlockBit | (program + 1);
      if (selection.compare_exchange_weak(word, held, std::memory_order_acq_rel)) return;
    }
  }
}

void factoryPrograms::landHeld(uint32_t& blocksSeen) {
  const uint32_t now = blocks.load(std::memory_order_acquire);
  const bool underWay = blocksEnded.load(std::memory_order_acquire) != now;
  const bool blocksStopped = now == blocksSeen && !underWay;
  blocksSeen = now;
  if (!blocksStopped) return;
  int32_t word = selection.load(std::memory_order_acquire);
  for (;;) {
    const int32_t pending = word & kPendingMask;
    if (pending == 0 || (word & kSwitchingBit)) return;
    if (selection.compare_exchange_weak(word, (word & kProcessingBit) | kSwitchingBit,
                                        std::memory_order_acq_rel)) {
      const switchEnd done{*this};
      applyIndex(pending - 1);
      return;
    }
  }
}

void factoryPrograms::markProcessing(bool on) {
  if (on) {
    selection.fetch_or(kProcessingBit, std::memory_order_acq_rel);
  } else {
    selection.fetch_and(~kProcessingBit, std::memory_order_acq_rel);
  }
}

void factoryPrograms::discardPending() {
  selection.fetch_and(kProcessingBit | kSwitchingBit, std::memory_order_acq_rel);
}

}  // namespace kestle::core
