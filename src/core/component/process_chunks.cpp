// Framework core: sample-accurate processing. A block with parameter changes is split at each
// distinct change offset; the audio before an offset renders with the values in force, then the
// changes at that offset apply, and each piece is one ProcessAudio call on the narrowed context.
#include <algorithm>
#include <utility>

#include "core/component/component_impl.h"
#include "core/notes/note_input.h"
#include "core/notes/note_output.h"
#include "framework/param/parameter.h"

namespace kestle::core {

namespace {

// The chunk's part [start, end) of every channel longer than start, appended to chunk.
void cutChannels(std::span<const process::Channel> channels, int32_t start, int32_t end,
                 std::vector<process::Channel>& chunk) {
  const size_t from = static_cast<size_t>(start);
  for (const process::Channel& c : channels) {
    if (c.size() <= from) continue;
    chunk.push_back(c.subspan(from, std::min(static_cast<size_t>(end), c.size()) - from));
  }
}

// Fills chunk (emptied first) and the chunk bus views from the block's lists.
void cutDirection(const std::vector<process::Channel>& block,
                  const std::vector<process::BusBuffers>* blockViews,
                  std::vector<process::BusBuffers>& chunkViews, int32_t start, int32_t end,
                  std::vector<process::Channel>& chunk) {
  chunk.clear();
  if (!blockViews) {
    cutChannels(block, start, end, chunk);
    return;
  }
  for (size_t i = 0; i < blockViews->size(); ++i) {
    const size_t first = chunk.size();
    cutChannels((*blockViews)[i].Channels, start, end, chunk);
    chunkViews[i].Channels = std::span<const process::Channel>(chunk).subspan(first);
  }
}

// Moves the transport's positions to a chunk starting at start; false when nothing moved.
bool advanceTransport(process::TransportInfo& t, double sampleRate, int32_t start) {
  if (start <= 0 || !t.IsPlaying) return false;
  t.ProjectTimeSamples += start;
  if (t.HasContinuousTime) t.ContinuousTimeSamples += start;
  const double samplesPerBeat = t.GetSamplesPerBeat(sampleRate);
  if (t.HasMusicalTime && samplesPerBeat > 0) t.ProjectTimeMusic += start / samplesPerBeat;
  return true;
}

}  // namespace

void componentImpl::processSampleAccurate(processResources& res,
                                          Steinberg::Vst::ProcessData& data) {
  process::Context& ctx = *res.ctx;
  const std::span<const process::ParameterChange> changes = ctx.GetParameterChanges();
  const int32_t length = ctx.NumSamples();
  int32_t pos = 0;
  size_t j = 0;
  while (j < changes.size()) {
    const int32_t offset = changes[j].SampleOffset;
    const int32_t boundary = std::min(length, offset);
    if (pos < boundary) {
      processChunk(res, data, pos, boundary);
      pos = boundary;
    }
    size_t i = j + 1;
    while (i < changes.size() && changes[i].SampleOffset == offset) ++i;
    const std::span<const process::ParameterChange> group = changes.subspan(j, i - j);
    for (const process::ParameterChange& c : group) {
      reportHostCall("IAudioProcessor.process.parameter", {c.ParamID, c.SampleOffset, 0}, c.Value);
    }
    applyGroup(res, group);
    j = i;
  }
  if (pos < length) processChunk(res, data, pos, length);
}

void componentImpl::processChunk(processResources& res, Steinberg::Vst::ProcessData& data,
                                 int32_t start, int32_t end) {
  process::Context& ctx = *res.ctx;
  const int32_t blockLength = ctx.NumSamples();
  ctx.SetNumSamples(end - start);
  process::MultiBusContext* buses = ctx.Buses.get();
  cutDirection(ctx.Input, buses ? &buses->InputBuses : nullptr, res.chunkInputBuses, start, end,
               res.chunkInput);
  cutDirection(ctx.Output, buses ? &buses->OutputBuses : nullptr, res.chunkOutputBuses, start, end,
               res.chunkOutput);
  // Swapping keeps every list's storage where it is, so the views into them stay valid and the
  // block's lists come back unchanged.
  std::swap(ctx.Input, res.chunkInput);
  std::swap(ctx.Output, res.chunkOutput);
  if (buses) {
    std::swap(buses->InputBuses, res.chunkInputBuses);
    std::swap(buses->OutputBuses, res.chunkOutputBuses);
  }
  publishInputEvents(blockEvents, start, end, ctx);
  const process::TransportInfo blockTransport = ctx.Transport;
  const bool moved = advanceTransport(ctx.Transport, ctx.SampleRate, start);

  processor_->ProcessAudio(ctx);
  sendOutputNotes(data.outputEvents, res.noteOutputBus, ctx, res.outputEvents, start);

  if (moved) ctx.Transport = blockTransport;
  if (buses) {
    std::swap(buses->InputBuses, res.chunkInputBuses);
    std::swap(buses->OutputBuses, res.chunkOutputBuses);
  }
  std::swap(ctx.Input, res.chunkInput);
  std::swap(ctx.Output, res.chunkOutput);
  ctx.SetNumSamples(blockLength);
}

param::Parameter* componentImpl::findParameter(const processResources& res, uint32_t id) const {
  const auto& table = res.parameters;
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const auto& entry, uint32_t key) { return entry.first < key; });
  if (it != table.end() && it->first == id) return it->second;
  return registry_ ? registry_->Get(id) : nullptr;
}

void componentImpl::applyGroup(const processResources& res,
                               std::span<const process::ParameterChange> group) {
  // Programs first, so a control's automation at the same sample overrides what the program
  // brought.
  const uint32_t programID = programs ? programs->list.ParameterID : 0;
  if (programs) {
    for (const process::ParameterChange& c : group) {
      if (c.ParamID != programID) continue;
      if (std::optional<int32_t> program = programs->index(c.Value)) {
        programs->applyIndex(*program);
      }
    }
  }
  for (const process::ParameterChange& c : group) {
    if (programs && c.ParamID == programID) continue;
    // The context's registry is the processor's, so one lookup serves both steps.
    param::Parameter* p = findParameter(res, c.ParamID);
    if (!p) continue;
    p->SetNormalized(c.Value);
    if (automation && param::isFinite(c.Value)) {
      automation->AutomationParameterChanged(c.ParamID, param::clamp01(c.Value));
    }
  }
}

}  // namespace kestle::core
