// Framework core: sample-accurate processing. A block with parameter changes is split at each
// distinct change offset; the audio before an offset renders with the values in force, then the
// changes at that offset apply, and each piece is one ProcessAudio call on the narrowed context.
// A chunk moves the ranges of the context's channel entries, its length and its transport in
// place; the block's own are kept aside for the length of the block and put back at its end.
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

// Whether a change of the list is for the parameter.
bool namesParameter(std::span<const process::ParameterChange> changes, uint32_t id) {
  return std::any_of(changes.begin(), changes.end(),
                     [id](const process::ParameterChange& c) { return c.ParamID == id; });
}

// A playing transport's positions for the chunks of a block: a chunk's are the block's moved on
// by its start, worked out from the block's own, which come back at the block's end. What moves
// and the samples per beat hold for the whole block, so they are found once for all its chunks.
class chunkTransport {
 public:
  chunkTransport(const process::TransportInfo& t, double sampleRate)
      : moves_(t.IsPlaying),
        samples_(t.ProjectTimeSamples),
        continuous_(t.ContinuousTimeSamples),
        music_(t.ProjectTimeMusic),
        samplesPerBeat_(t.HasMusicalTime ? t.GetSamplesPerBeat(sampleRate) : 0) {}

  // Positions t for the chunk that starts at start. The first chunk keeps the block's.
  void moveTo(process::TransportInfo& t, int32_t start) const {
    if (!moves_ || start <= 0) return;
    t.ProjectTimeSamples = samples_ + start;
    if (t.HasContinuousTime) t.ContinuousTimeSamples = continuous_ + start;
    if (samplesPerBeat_ > 0) t.ProjectTimeMusic = music_ + start / samplesPerBeat_;
  }
  // Puts the block's positions back.
  void restore(process::TransportInfo& t) const {
    if (!moves_) return;
    t.ProjectTimeSamples = samples_;
    t.ContinuousTimeSamples = continuous_;
    t.ProjectTimeMusic = music_;
  }

 private:
  bool moves_;
  int64_t samples_, continuous_;
  double music_;
  double samplesPerBeat_;
};

}  // namespace

void componentImpl::processSampleAccurate(processResources& res,
                                          Steinberg::Vst::ProcessData& data) {
  process::Context& ctx = *res.ctx;
  const std::span<const process::ParameterChange> changes = ctx.GetParameterChanges();
  const int32_t length = ctx.NumSamples();
  // The block's own channels, kept while the chunks rewrite the context's lists in place.
  res.blockInput.assign(ctx.Input.begin(), ctx.Input.end());
  res.blockOutput.assign(ctx.Output.begin(), ctx.Output.end());
  const chunkTransport transport(ctx.Transport, ctx.SampleRate);
  // Most blocks carry no program change: their changes then apply one by one, without the look
  // at every group for a switch.
  const bool programChanges = programs && namesParameter(changes, programs->list.ParameterID);
  int32_t pos = 0;
  for (size_t j = 0;;) {
    // The audio up to the next change's sample, or to the block's end after the last change.
    const int32_t boundary =
        j < changes.size() ? std::min(length, changes[j].SampleOffset) : length;
    // One chunk, [pos, boundary).
    if (pos < boundary) {
      ctx.SetNumSamples(boundary - pos);
      cutChannels(res.blockInput, pos, boundary, ctx.Input);
      cutChannels(res.blockOutput, pos, boundary, ctx.Output);
      // Without notes in the block the input queue stays as the block left it: empty.
      if (!res.notes.empty()) res.notes.publish(pos, boundary, ctx);
      transport.moveTo(ctx.Transport, pos);
      processor_->ProcessAudio(ctx);
      sendOutputNotes(data.outputEvents, res.noteOutputBus, ctx, res.outputEvents, pos);
      pos = boundary;
    }
    if (j == changes.size()) break;

    const int32_t offset = changes[j].SampleOffset;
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
    if (programChanges) {
      applyGroup(res, group);
    } else {
      for (const process::ParameterChange& c : group) applyControlChange(res, c);
    }
    j = i;
  }
  transport.restore(ctx.Transport);
  ctx.SetNumSamples(length);
  std::copy(res.blockInput.begin(), res.blockInput.end(), ctx.Input.begin());
  std::copy(res.blockOutput.begin(), res.blockOutput.end(), ctx.Output.begin());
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
  if (programs->switchesIn(group)) {
    applyProgramGroup(res, group);
    return;
  }
  for (const process::ParameterChange& c : group) {
    if (c.ParamID == programs->list.ParameterID) continue;
    applyControlChange(res, c);
  }
}

}  // namespace kestle::core
