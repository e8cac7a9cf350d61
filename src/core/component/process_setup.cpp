// Framework core: processing setup — the processor initialised for the host's rate and block
// size, and a new context with bus views, chunk lists and note room published for the blocks —
// and the report of notes the blocks had no room for.
#include <algorithm>
#include <bit>

#include "core/component/component_impl.h"
#include "core/component/handle_registry.h"
#include "core/notes/note_output.h"
#include "support/format.h"
#include "support/log.h"

namespace kestle::core {

namespace {

// One view per audio bus of the direction, in bus order, each with its bus's snapshot.
std::vector<process::BusBuffers> busViews(const bus::Configuration& config, bus::Direction dir,
                                          size_t& channels) {
  std::vector<process::BusBuffers> views;
  const int32_t count = config.GetBusCount(bus::MediaType::Audio, dir);
  for (int32_t i = 0; i < count; ++i) {
    const bus::Info* b = config.findBus(bus::MediaType::Audio, dir, i);
    views.push_back(process::BusBuffers{{}, *b});
    channels += static_cast<size_t>(std::max(b->ChannelCount, 0));
  }
  return views;
}

// The registry's parameters sorted by ID (the lookup table of processResources).
std::vector<std::pair<uint32_t, param::Parameter*>> parameterTable(const param::Registry* registry) {
  std::vector<std::pair<uint32_t, param::Parameter*>> table;
  if (!registry) return table;
  for (param::Parameter* p : registry->All()) table.emplace_back(p->ID(), p);
  std::sort(table.begin(), table.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return table;
}

// The table indexed by ID, or nothing when an ID is too large for that.
std::vector<param::Parameter*> directTable(
    const std::vector<std::pair<uint32_t, param::Parameter*>>& table) {
  std::vector<param::Parameter*> direct;
  if (table.empty() || table.back().first >= processResources::kDirectParameterIDs) return direct;
  direct.resize(table.back().first + 1);
  for (const auto& [id, p] : table) direct[id] = p;
  return direct;
}

std::unique_ptr<processResources> newResources(int32_t maxBlockSize,
                                               std::shared_ptr<param::Registry> registry,
                                               const param::Registry* changeTarget,
                                               std::shared_ptr<bus::Configuration> config,
                                               plugin::Processor* processor) {
  auto res = std::make_unique<processResources>();
  res->ctx = process::NewContext(maxBlockSize, std::move(registry));
  res->parameters = parameterTable(changeTarget);
  res->parametersByID = directTable(res->parameters);
  res->notes = blockNotes(kMaxBlockEvents);
  res->ctx->ReserveInputEvents(kMaxBlockEvents);
  if (!config) return res;
  process::Context& ctx = *res->ctx;
  ctx.Buses = process::NewMultiBusContext(config);
  size_t inputs = 0, outputs = 0;
  ctx.Buses->InputBuses = busViews(*config, bus::Direction::Input, inputs);
  ctx.Buses->OutputBuses = busViews(*config, bus::Direction::Output, outputs);
  // Every list a block fills gets its full capacity now, so the views into it never move.
  ctx.Input.reserve(inputs);
  ctx.Output.reserve(outputs);
  res->blockInput.reserve(inputs);
  res->blockOutput.reserve(outputs);
  if (const bus::Info* notes = config->findBus(bus::MediaType::Event, bus::Direction::Output, 0)) {
    res->noteOutputBus = *notes;
    std::optional<int> capacity;
    if (auto* p = dynamic_cast<plugin::OutputEventCapacityProvider*>(processor)) {
      capacity = p->OutputEventCapacity(maxBlockSize);
    }
    reserveNoteOutput(ctx, res->outputEvents, capacity);
  }
  return res;
}

}  // namespace

Error componentImpl::SetupProcessing(const Steinberg::Vst::ProcessSetup* setup) {
  if (!setup) return errNilProcessSetup;
  reportHostCall("IAudioProcessor.setupProcessing",
                 {setup->maxSamplesPerBlock, setup->processMode, setup->symbolicSampleSize},
                 setup->sampleRate);
  reportDroppedInputEvents();
  std::lock_guard lock(mu);
  if (!processor_) return ErrNoProcessor;
  sampleRateBits.store(std::bit_cast<uint64_t>(setup->sampleRate));
  if (setup->maxSamplesPerBlock > 0) maxBlockSize = setup->maxSamplesPerBlock;
  if (Error e = processor_->Initialize(setup->sampleRate, maxBlockSize)) {
    return errorf("setup processing: initialize processor: %w", e);
  }
  if (!busConfig.load()) busConfig.store(processor_->GetBuses());

  std::unique_ptr<processResources> next =
      newResources(maxBlockSize, processor_->GetParameters(), registry_, busConfig.load(),
                   processor_.get());
  processCtx.store(next.get(), std::memory_order_seq_cst);
  retireBehindEntries(std::shared_ptr<const processResources>(std::move(current)));
  current = std::move(next);
  setUp.store(true, std::memory_order_release);
  return Error();
}

void componentImpl::reportDroppedInputEvents() {
  const uint64_t dropped = droppedInputEvents.exchange(0, std::memory_order_relaxed);
  if (dropped == 0) return;
  logPlain(format("kestle: process: dropped %d input events beyond %d in a block\n", dropped,
                  kMaxBlockEvents));
}

}  // namespace kestle::core
