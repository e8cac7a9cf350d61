// Framework core: one host block — the checks, the context prepared for it (rate, length,
// transport, channels mapped onto the active buses), the block's events and parameter changes
// collected, then one whole-block render or the sample-accurate chunk loop (process_chunks.cpp).
#include <algorithm>
#include <bit>

#include "abi/host/host_objects.h"
#include "core/component/component_impl.h"
#include "core/notes/note_input.h"
#include "core/notes/note_output.h"

namespace kestle::core {

namespace {

using Steinberg::Vst::AudioBusBuffers;
using Steinberg::Vst::ProcessContext;

// Every field is written, a value only when its mark is set and 0 otherwise. Field by field
// rather than zeroing the record first: that bulk clear cost more than the rest of the copy. Each
// value follows its own mark, which keeps few values live at once: deriving every mark first
// spilled them to the stack. Out of line: the marks seldom change, and inlined into the block's
// path it took registers from it.
[[gnu::noinline]] void copyTransport(const ProcessContext& h, process::TransportInfo& t) {
  const uint32_t state = h.state;
  t.IsPlaying = (state & ProcessContext::kPlaying) != 0;
  t.IsCycling = (state & ProcessContext::kCycleActive) != 0;
  t.IsRecording = (state & ProcessContext::kRecording) != 0;
  t.ProjectTimeSamples = h.projectTimeSamples;
  t.HasTempo = (state & ProcessContext::kTempoValid) != 0;
  t.Tempo = t.HasTempo ? h.tempo : 0;
  t.HasTimeSignature = (state & ProcessContext::kTimeSigValid) != 0;
  t.TimeSigNumerator = t.HasTimeSignature ? h.timeSigNumerator : 0;
  t.TimeSigDenominator = t.HasTimeSignature ? h.timeSigDenominator : 0;
  t.HasMusicalTime = (state & ProcessContext::kProjectTimeMusicValid) != 0;
  t.ProjectTimeMusic = t.HasMusicalTime ? h.projectTimeMusic : 0;
  t.HasBarPosition = (state & ProcessContext::kBarPositionValid) != 0;
  t.BarPositionMusic = t.HasBarPosition ? h.barPositionMusic : 0;
  t.HasCycle = (state & ProcessContext::kCycleValid) != 0;
  t.CycleStartMusic = t.HasCycle ? h.cycleStartMusic : 0;
  t.CycleEndMusic = t.HasCycle ? h.cycleEndMusic : 0;
  t.HasContinuousTime = (state & ProcessContext::kContTimeValid) != 0;
  t.ContinuousTimeSamples = t.HasContinuousTime ? h.continousTimeSamples : 0;
  // The clock has no validity mark of its own.
  t.SamplesToNextClock = (state & ProcessContext::kClockValid) ? h.samplesToNextClock : 0;
}

// The values under the marks of a context whose state bits are those of the block before: the
// marks, and the zeros of the fields without a mark, are already in place.
void copyMarkedValues(const ProcessContext& h, process::TransportInfo& t) {
  const uint32_t state = h.state;
  t.ProjectTimeSamples = h.projectTimeSamples;
  if (state & ProcessContext::kTempoValid) t.Tempo = h.tempo;
  if (state & ProcessContext::kTimeSigValid) {
    t.TimeSigNumerator = h.timeSigNumerator;
    t.TimeSigDenominator = h.timeSigDenominator;
  }
  if (state & ProcessContext::kProjectTimeMusicValid) t.ProjectTimeMusic = h.projectTimeMusic;
  if (state & ProcessContext::kBarPositionValid) t.BarPositionMusic = h.barPositionMusic;
  if (state & ProcessContext::kCycleValid) {
    t.CycleStartMusic = h.cycleStartMusic;
    t.CycleEndMusic = h.cycleEndMusic;
  }
  if (state & ProcessContext::kContTimeValid) t.ContinuousTimeSamples = h.continousTimeSamples;
  if (state & ProcessContext::kClockValid) t.SamplesToNextClock = h.samplesToNextClock;
}

// The host's transport into the context's; a block without a host context gets the zero record.
// Hosts keep their state bits from block to block, so that mostly costs a look at them and the
// stores of the marked values.
[[gnu::always_inline]] inline void updateTransport(const ProcessContext* host,
                                                   process::TransportInfo& t, uint64_t& lastState) {
  const uint64_t state = host ? host->state : processResources::kNoHostContext;
  if (state == lastState) {
    if (host) copyMarkedValues(*host, t);
    return;
  }
  lastState = state;
  if (host) {
    copyTransport(*host, t);
  } else {
    t = process::TransportInfo{};
  }
}

// Empties the context's changes and events for a new block.
void prepare(process::Context& ctx, double sampleRate) {
  ctx.SampleRate = sampleRate;
  ctx.ResetParameterChanges();
  ctx.ClearAllEvents();
}

// Empties the channel lists and every bus view, for a block that maps afresh.
void clearChannels(process::Context& ctx) {
  ctx.Input.clear();
  ctx.Output.clear();
  if (!ctx.Buses) return;
  for (process::BusBuffers& b : ctx.Buses->InputBuses) b.Channels = {};
  for (process::BusBuffers& b : ctx.Buses->OutputBuses) b.Channels = {};
}

// The host bus's channel pointers when the bus maps for this block: active, the bus's channel
// count, and that many non-null pointers. Null otherwise.
float** mappableChannels(AudioBusBuffers& host, const bus::Info& info) {
  if (host.numChannels != info.ChannelCount || host.numChannels < 1 || !info.Active()) {
    return nullptr;
  }
  float** channels = abi::getChannelBuffers32(&host);
  if (!channels) return nullptr;
  for (int32_t c = 0; c < host.numChannels; ++c) {
    if (!channels[c]) return nullptr;
  }
  return channels;
}

// Appends the mapped buses' channels to list, bus after bus; each view gets its part of it, and
// mapped records what the host gave. Answers whether every bus the host gave (up to the views)
// was mapped.
bool mapDirection(AudioBusBuffers* host, int32_t hostCount, std::vector<process::BusBuffers>& views,
                  std::vector<process::Channel>& list, int32_t n,
                  processResources::mappedDirection& mapped) {
  // The buses walked: the host's count, at most one per view.
  const size_t count =
      hostCount <= 0 || !host ? 0 : std::min(static_cast<size_t>(hostCount), views.size());
  mapped = {hostCount, host != nullptr, count};
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    float** channels = mappableChannels(host[i], views[i].BusInfo);
    if (!channels) {
      all = false;
      continue;
    }
    const size_t first = list.size();
    for (int32_t c = 0; c < host[i].numChannels; ++c) {
      list.emplace_back(channels[c], static_cast<size_t>(n));
    }
    views[i].Channels = std::span<const process::Channel>(list).subspan(first);
  }
  return all;
}

// Stores this block's channel pointers and length into the list the last block mapped, when the
// host gives its buses as it did then (as many, in an array or none) and they map as they did:
// with the bus's channel count and no null pointer. (The caller has seen that no bus's activation
// changed since.) The list then keeps its length and the bus views, parts of it, stand: a host
// that reads through a long buffer moves its pointers every block, and that should cost the
// stores, not a mapping. False otherwise, with the list's entries in any state. Inlined into the
// block's path, which makes it for both directions on every block.
[[gnu::always_inline]] inline bool storeChannels(AudioBusBuffers* host, int32_t hostCount,
                                                 const processResources::mappedDirection& mapped,
                                                 const std::vector<process::BusBuffers>& views,
                                                 std::vector<process::Channel>& list, int32_t n) {
  if (hostCount != mapped.hostCount || (host != nullptr) != mapped.hostArray) return false;
  process::Channel* entry = list.data();
  const process::BusBuffers* view = views.data();
  // Read once: the entries' stores could alias the record's fields.
  AudioBusBuffers* const end = host + mapped.walked;
  for (AudioBusBuffers* bus = host; bus != end; ++bus, ++view) {
    const int32_t channels = bus->numChannels;
    if (channels != view->BusInfo.ChannelCount) return false;
    float* const* pointers = abi::getChannelBuffers32(bus);
    if (!pointers) return false;
    for (int32_t c = 0; c < channels; ++c, ++entry) {
      if (!pointers[c]) return false;
      *entry = process::Channel(pointers[c], static_cast<size_t>(n));
    }
  }
  return true;
}

}  // namespace

Error componentImpl::Process(Steinberg::Vst::ProcessData* data) {
  if (!data) return errNilProcessData;
  if (!processing.load(std::memory_order_seq_cst)) return Error();
  // Sequentially consistent, after the entry's reading began: see Reclaimer.
  processResources* res = processCtx.load(std::memory_order_seq_cst);
  // Resources come only from a setup, which needs the processor: with them there is one.
  if (!res) return errNoProcessConfig;
  if (hostCallObserver) reportProcessCall(*data);
  if (data->symbolicSampleSize != Steinberg::Vst::kSample32) return errSampleSize;

  process::Context& ctx = *res->ctx;
  prepare(ctx, std::bit_cast<double>(sampleRateBits.load(std::memory_order_relaxed)));
  const int32_t n = std::max(data->numSamples, 0);
  ctx.SetNumSamples(n);
  updateTransport(data->processContext, ctx.Transport, res->transportState);
  // A block that failed in a chunk left that chunk's ranges in the entries; the stores rewrite
  // every entry, so only an incomplete mapping, or one whose activation flags may have changed,
  // is made afresh.
  if (!res->mappingComplete || res->mappedActivations != bus::activationChanges() ||
      !storeChannels(data->inputs, data->numInputs, res->mappedInputs, ctx.Buses->InputBuses,
                     ctx.Input, n) ||
      !storeChannels(data->outputs, data->numOutputs, res->mappedOutputs, ctx.Buses->OutputBuses,
                     ctx.Output, n)) {
    mapBuffers(*res, *data, n);
  }
  const int32_t events = data->inputEvents ? abi::getEventCount(data->inputEvents) : 0;
  // Nothing to collect, and nothing left from the block before to drop: a look at the count.
  if (events > 0 || !res->notes.empty()) collectInputNotes(*res, data->inputEvents, events);
  collectParameterChanges(ctx, data->inputParameterChanges);
  if (programs) programs->applyPending(ctx.GetParameterChanges());
  // However the block ends: a main thread lands a held selection only between blocks.
  struct blockEnd {
    factoryPrograms* programs;
    ~blockEnd() {
      if (programs) programs->blockEnded();
    }
  } const ended{programs.get()};

  if (ctx.HasParameterChanges()) {
    ctx.SortParameterChanges();
    processSampleAccurate(*res, *data);
  } else {
    // The input queue is already empty when the block brought no notes.
    if (!res->notes.empty()) res->notes.publish(0, ctx.NumSamples(), ctx);
    processor_->ProcessAudio(ctx);
    sendOutputNotes(data->outputEvents, res->noteOutputBus, ctx, res->outputEvents, 0);
  }
  return Error();
}

// Out of the block's path: its record was built before the test of the observer even when
// nobody observes.
void componentImpl::reportProcessCall(const Steinberg::Vst::ProcessData& data) {
  reportHostCall("IAudioProcessor.process", {data.numSamples, data.numInputs, data.numOutputs});
}

void componentImpl::mapBuffers(processResources& res, const Steinberg::Vst::ProcessData& data,
                               int32_t n) {
  process::Context& ctx = *res.ctx;
  res.mappingComplete = false;
  // Before the flags are read: a change after this makes the next block map afresh.
  res.mappedActivations = bus::activationChanges();
  if (!ctx.Buses) {
    ctx.Input.clear();
    ctx.Output.clear();
    return;
  }
  clearChannels(ctx);
  const bool inputs = mapDirection(data.inputs, data.numInputs, ctx.Buses->InputBuses, ctx.Input,
                                   n, res.mappedInputs);
  const bool outputs = mapDirection(data.outputs, data.numOutputs, ctx.Buses->OutputBuses,
                                    ctx.Output, n, res.mappedOutputs);
  res.mappingComplete = inputs && outputs;
}

void componentImpl::collectInputNotes(processResources& res, Steinberg::Vst::IEventList* list,
                                      int32_t count) {
  if (const size_t dropped = res.notes.collect(list, count, cEvent)) {
    droppedInputEvents.fetch_add(dropped, std::memory_order_relaxed);
  }
}

void componentImpl::collectParameterChanges(process::Context& ctx,
                                            Steinberg::Vst::IParameterChanges* changes) {
  if (!changes) return;
  const int32_t queues = abi::getParameterChangeCount(changes);
  for (int32_t q = 0; q < queues; ++q) {
    Steinberg::Vst::IParamValueQueue* queue = abi::getParameterData(changes, q);
    if (!queue) continue;
    const uint32_t id = abi::getParameterId(queue);
    const int32_t points = abi::getPointCount(queue);
    for (int32_t p = 0; p < points; ++p) {
      if (abi::getPoint(queue, p, &cSampleOffset, &cValue) != Steinberg::kResultOk) continue;
      ctx.AddParameterChange(id, cValue, cSampleOffset);
    }
  }
}

void componentImpl::silenceMappedOutputs(Steinberg::Vst::ProcessData* data) {
  if (!data || data->numOutputs <= 0 || !data->outputs) return;
  processResources* res = processCtx.load(std::memory_order_seq_cst);
  if (!res || !res->ctx->Buses) return;
  const std::vector<process::BusBuffers>& views = res->ctx->Buses->OutputBuses;
  const size_t n = static_cast<size_t>(std::max(data->numSamples, 0));
  const size_t count = std::min(static_cast<size_t>(data->numOutputs), views.size());
  for (size_t i = 0; i < count; ++i) {
    float** channels = mappableChannels(data->outputs[i], views[i].BusInfo);
    if (!channels) continue;
    for (int32_t c = 0; c < data->outputs[i].numChannels; ++c) std::fill_n(channels[c], n, 0.0f);
  }
}

}  // namespace kestle::core
