// Host side: the fixed-capacity parameter changes.
#include "hosting/parameter_changes.h"

namespace kestle::hosting {

using namespace Steinberg;

// Holds a block's automation in queues that are allocated once and then handed out again and
// again. addParameterData claims queues from the front of the array, used_ marks how many are in
// use, and each queue's count_ marks its filled points. Filling and clearing just move these two
// counters. The queues belong to their ParameterChanges and share its reference count.
ParamValueQueue::ParamValueQueue(ParameterChanges& owner, int32_t capacity)
    : owner_(owner), points_(static_cast<size_t>(capacity)) {}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
      FUnknownPrivate::iidEqual(iid, Vst::IParamValueQueue::iid)) {
    *obj = static_cast<Vst::IParamValueQueue*>(this);
    addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// A plug-in that keeps a reference to a queue thereby keeps the whole ParameterChanges alive,
// which the queue needs because its owner destroys it.
uint32 PLUGIN_API ParamValueQueue::addRef() { return owner_.addRef(); }
uint32 PLUGIN_API ParamValueQueue::release() { return owner_.release(); }

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset,
                                             Vst::ParamValue& value) {
  // Out of range leaves both outputs untouched, so a caller must look at the result before using
  // them.
  if (index < 0 || index >= count_) return kResultFalse;
  sampleOffset = points_[static_cast<size_t>(index)].offset;
  value = points_[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                             int32& index) {
  if (count_ >= static_cast<int32_t>(points_.size())) return kResultFalse;
  points_[static_cast<size_t>(count_)] = {sampleOffset, value};
  index = count_++;
  return kResultOk;
}

ParameterChanges::ParameterChanges(int32_t maxParameters, int32_t maxPoints) {
  queues_.reserve(static_cast<size_t>(maxParameters));
  for (int32_t i = 0; i < maxParameters; ++i) {
    queues_.push_back(std::unique_ptr<ParamValueQueue>(new ParamValueQueue(*this, maxPoints)));
  }
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= used_) return nullptr;
  return queues_[static_cast<size_t>(index)].get();
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index) {
  // Only the first used_ queues are searched, as the rest may still carry IDs from earlier blocks.
  // With IDs 7 and 9 in use, 9 gives index 1, while 12 claims index 2 and raises used_ to 3.
  for (int32_t i = 0; i < used_; ++i) {
    if (queues_[static_cast<size_t>(i)]->id_ == id) {
      index = i;
      return queues_[static_cast<size_t>(i)].get();
    }
  }
  if (used_ >= static_cast<int32_t>(queues_.size())) {
    index = -1;
    return nullptr;
  }
  ParamValueQueue& q = *queues_[static_cast<size_t>(used_)];
  q.id_ = id;
  // Needed even after clear(): a caller that kept the pointer could have added points to the idle
  // queue.
  q.count_ = 0;
  index = used_++;
  return &q;
}

bool ParameterChanges::add(Vst::ParamID id, int32_t sampleOffset, double value) {
  int32 index = 0;
  Vst::IParamValueQueue* q = addParameterData(id, index);
  // index is reused here: it held the queue's index and now receives the point's.
  return q && q->addPoint(sampleOffset, value, index) == kResultOk;
}

void ParameterChanges::clear() {
  for (int32_t i = 0; i < used_; ++i) queues_[static_cast<size_t>(i)]->count_ = 0;
  used_ = 0;
}

}  // namespace kestle::hosting
