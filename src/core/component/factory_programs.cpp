// Framework core: building the program-list state and the selection protocol between the
// controller and the audio thread.
#include "core/component/factory_programs.h"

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

Error factoryPrograms::selectFromController(double normalized) {
  std::optional<int32_t> program = index(normalized);
  if (!program) return vst3::ErrInvalidArgument;
  int32_t word = selection.load(std::memory_order_acquire);
  for (;;) {
    if (word & kSwitchingBit) {
      selection.wait(word, std::memory_order_acquire);
      word = selection.load(std::memory_order_acquire);
    } else if (word & kProcessingBit) {
      // The audio thread owns program switches now; it picks this one up at its next block.
      if (selection.compare_exchange_weak(word, kProcessingBit | (*program + 1),
                                          std::memory_order_acq_rel)) {
        return Error();
      }
    } else if (selection.compare_exchange_weak(word, kSwitchingBit, std::memory_order_acq_rel)) {
      // Dropping any pending selection; processing cannot start until the switch is done, so
      // the mark goes on every way out, also when the effect's switch fails unexpectedly.
      struct switchDone {
        std::atomic<int32_t>& selection;
        ~switchDone() {
          selection.fetch_and(~kSwitchingBit, std::memory_order_acq_rel);
          selection.notify_all();
        }
      } done{selection};
      applyIndex(*program);
      return Error();
    }
  }
}

void factoryPrograms::applyHeld(int32_t word, std::span<const process::ParameterChange> changes) {
  const int32_t pending = word & kPendingMask;
  bool otherProgram = false;
  for (const process::ParameterChange& change : changes) {
    if (change.ParamID != list.ParameterID) continue;
    std::optional<int32_t> program = index(change.Value);
    if (!program) continue;
    if (*program + 1 == pending) {
      // The host echoed the selection; the change applies it at its own sample.
      selection.compare_exchange_strong(word, word & kProcessingBit, std::memory_order_acq_rel);
      return;
    }
    otherProgram = true;
  }
  if (otherProgram) return;
  if (selection.compare_exchange_strong(word, word & kProcessingBit, std::memory_order_acq_rel)) {
    applyIndex(pending - 1);
  }
}

void factoryPrograms::markProcessing(bool on) {
  if (!on) {
    selection.fetch_and(~kProcessingBit, std::memory_order_acq_rel);
    return;
  }
  int32_t word = selection.load(std::memory_order_acquire);
  for (;;) {
    if (word & kSwitchingBit) {
      selection.wait(word, std::memory_order_acquire);
      word = selection.load(std::memory_order_acquire);
    } else if (selection.compare_exchange_weak(word, word | kProcessingBit,
                                               std::memory_order_acq_rel)) {
      return;
    }
  }
}

void factoryPrograms::discardPending() {
  selection.fetch_and(kProcessingBit | kSwitchingBit, std::memory_order_acq_rel);
}

}  // namespace kestle::core
