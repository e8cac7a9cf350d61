// Framework core: sample-accurate processing. A block with parameter changes is split at each
// distinct change offset; the audio before an offset renders with the values in force, then the
// changes at that offset apply, and each piece is one ProcessAudio call on the narrowed context.
// A chunk moves the ranges of the context's channel entries in place; the block's own entries
// are kept aside for the length of the block and put back at its end.
#include <algorithm>
#include <utility>

#include "core/component/component_impl.h"
#include "core/notes/note_output.h"
#include "framework/param/parameter.h"

namespace kestle::core {

namespace {

// Points every channel of the context's list at [start, end) of the block's channel it stands
// for. A block's channels all have the block's length and a chunk lies inside the block, so every
// chunk keeps every channel: the bus views, which are parts of the list, stay as they are and see
// the chunk.
void cutChannels(const std::vector<process::Channel>& block, int32_t start, int32_t end,
                 std::vector<process::Channel>& chunk) {
  const size_t length = static_cast<size_t>(end - start);
  process::Channel* to = chunk.data();
  for (const process::Channel& c : block) *to++ = process::Channel(c.data() + start, length);
}

// The transport's positions, the fields a chunk moves.
struct transportPosition {
  int64_t samples, continuous;
  double music;
};

// Moves a playing transport's positions to a chunk starting at start > 0 and answers where they
// were.
transportPosition advanceTransport(process::TransportInfo& t, double sampleRate, int32_t start) {
  const transportPosition block{t.ProjectTimeSamples, t.ContinuousTimeSamples, t.ProjectTimeMusic};
  t.ProjectTimeSamples += start;
  if (t.HasContinuousTime) t.ContinuousTimeSamples += start;
  if (t.HasMusicalTime) {
    const double samplesPerBeat = t.GetSamplesPerBeat(sampleRate);
    if (samplesPerBeat > 0) t.ProjectTimeMusic += start / samplesPerBeat;
  }
  return block;
}

}  // namespace

void componentImpl::processSampleAccurate(processResources& res,
                                          Steinberg::Vst::ProcessData& data) {
  process::Context& ctx = *res.ctx;
  const std::span<const process::ParameterChange> changes = ctx.GetParameterChanges();
  const int32_t length = ctx.NumSamples();
  // The block's own channels, kept while the chunks rewrite the context's lists in place.
  res.blockInput.assign(ctx.Input.begin(), ctx.Input.end());
  res.blockOutput.assign(ctx.Output.begin(), ctx.Output.end());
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
    // Tested once per group: the arguments of each report would be built before its own test.
    if (hostCallObserver) {
      for (const process::ParameterChange& c : group) {
        observeHostCall("IAudioProcessor.process.parameter", {c.ParamID, c.SampleOffset, 0},
                        c.Value);
      }
    }
    applyGroup(res, group);
    j = i;
  }
  if (pos < length) processChunk(res, data, pos, length);
  std::copy(res.blockInput.begin(), res.blockInput.end(), ctx.Input.begin());
  std::copy(res.blockOutput.begin(), res.blockOutput.end(), ctx.Output.begin());
}

void componentImpl::processChunk(processResources& res, Steinberg::Vst::ProcessData& data,
                                 int32_t start, int32_t end) {
  process::Context& ctx = *res.ctx;
  const int32_t blockLength = ctx.NumSamples();
  ctx.SetNumSamples(end - start);
  cutChannels(res.blockInput, start, end, ctx.Input);
  cutChannels(res.blockOutput, start, end, ctx.Output);
  // Without notes in the block the input queue stays as the block left it: empty.
  if (!res.notes.empty()) res.notes.publish(start, end, ctx);
  // The transport is saved only when it is about to move, and only what moves.
  transportPosition blockPosition{};
  const bool moves = start > 0 && ctx.Transport.IsPlaying;
  if (moves) blockPosition = advanceTransport(ctx.Transport, ctx.SampleRate, start);

  processor_->ProcessAudio(ctx);
  if (data.outputEvents) {
    sendOutputNotes(data.outputEvents, res.noteOutputBus, ctx, res.outputEvents, start);
  }

  if (moves) {
    ctx.Transport.ProjectTimeSamples = blockPosition.samples;
    ctx.Transport.ContinuousTimeSamples = blockPosition.continuous;
    ctx.Transport.ProjectTimeMusic = blockPosition.music;
  }
  ctx.SetNumSamples(blockLength);
}

param::Parameter* componentImpl::findParameterBeyondDirect(const processResources& res,
                                                           uint32_t id) const {
  const auto& table = res.parameters;
  if (res.parametersByID.empty()) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const auto& entry, uint32_t key) { return entry.first < key; });
    if (it != table.end() && it->first == id) return it->second;
  }
  // Only a parameter registered after the setup can be missing from the tables.
  return registry_ ? registry_->FindRegisteredSince(static_cast<int32_t>(table.size()), id)
                   : nullptr;
}

void componentImpl::applyGroup(const processResources& res,
                               std::span<const process::ParameterChange> group) {
  if (programs && programs->switchesIn(group)) {
    applyProgramGroup(res, group);
    return;
  }
  for (const process::ParameterChange& c : group) {
    if (programs && c.ParamID == programs->list.ParameterID) continue;
    applyControlChange(res, c);
  }
}

void componentImpl::applyControlChange(const processResources& res,
                                       const process::ParameterChange& c) {
  // The context's registry is the processor's, so one lookup serves both steps.
  param::Parameter* p = findParameter(res, c.ParamID);
  if (!p) return;
  p->SetNormalized(c.Value);
  if (automation && param::isFinite(c.Value)) {
    automation->AutomationParameterChanged(c.ParamID, param::clamp01(c.Value));
  }
}

}  // namespace kestle::core
