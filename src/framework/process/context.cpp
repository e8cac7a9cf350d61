// The process context: change area, block length and clearing (framework layer).
#include "framework/process/context.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kestle::process {

// Collects a block's parameter points in arrays sized once here, so that storing and sorting them
// later needs no allocation. Points fill paramChanges_ up to changeCount_; once it is full,
// addToFullArea looks up the ID in latest_ and merges or drops the point. Sorting moves entries
// and therefore invalidates that index. Collected points reach the registry only through
// ApplyParameterChange.
Context::Context(int32_t maxBlockSize, std::shared_ptr<param::Registry> params)
    : params_(std::move(params)) {
  // A maximum block of 64 gives 128 entries, 512 gives 512, and 20000 gives 16384.
  const int32_t area = std::max(kMinParameterChanges, std::min(maxBlockSize, kMaxParameterChanges));
  paramChanges_.resize(static_cast<size_t>(area));
  sortScratch_.resize(static_cast<size_t>(area));
  latest_.resize(static_cast<size_t>(area));
}

std::unique_ptr<Context> NewContext(int32_t maxBlockSize, std::shared_ptr<param::Registry> params) {
  // The constructor is private, which std::make_unique cannot reach; this friend function can.
  return std::unique_ptr<Context>(new Context(maxBlockSize, std::move(params)));
}

int32_t Context::channelLength() const {
  if (!Input.empty() && !Input[0].empty()) return static_cast<int32_t>(Input[0].size());
  if (!Output.empty()) return static_cast<int32_t>(Output[0].size());
  return 0;
}

void Context::Clear() {
  for (Channel& channel : Output) std::fill(channel.begin(), channel.end(), 0.0f);
}

void Context::addToFullArea(uint32_t id, double value, int32_t offset) {
  // A full area keeps its entries' places and IDs, so the index stays right until a sort.
  if (!latestIndexed_) indexLatest();
  const auto end = latest_.begin() + changeCount_;
  // INT32_MAX exceeds every stored index, so the search lands just past the last pair of this ID.
  // With {7,0}, {7,5}, {9,2} and ID 7 it stops at {9,2}, and one step back is {7,5}.
  auto after = std::upper_bound(latest_.begin(), end, std::pair{id, INT32_MAX});
  if (after == latest_.begin() || (after - 1)->first != id) {
    ++droppedCount_;
    return;
  }
  ParameterChange& latest = paramChanges_[static_cast<size_t>((after - 1)->second)];
  latest.Value = value;
  latest.SampleOffset = offset;
  ++coalescedCount_;
}

void Context::indexLatest() {
  for (int32_t i = 0; i < changeCount_; ++i) {
    latest_[static_cast<size_t>(i)] = {paramChanges_[static_cast<size_t>(i)].ParamID, i};
  }
  // std::sort works in place: nothing allocated.
  std::sort(latest_.begin(), latest_.begin() + changeCount_);
  // Stays valid while merges change only values and offsets, so later points skip the sort.
  latestIndexed_ = true;
}

void Context::SortParameterChanges() {
  stableSortByOffset(std::span(paramChanges_).first(static_cast<size_t>(changeCount_)),
                     sortScratch_);
  // Indices in latest_ may now point at other entries; the next point that finds the area full
  // rebuilds them.
  latestIndexed_ = false;
}

void Context::ApplyParameterChange(uint32_t id, int32_t /*offset*/, double value) {
  if (params_ == nullptr) return;
  if (param::Parameter* p = params_->Get(id)) p->SetNormalized(value);
}

}  // namespace kestle::process
