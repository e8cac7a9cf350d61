// Host side: IParameterChanges and IParamValueQueue with a fixed capacity chosen up front, so a
// host can fill them for every block without allocating; clear() makes them ready for the next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace kestle::hosting {

class ParameterChanges;

// One parameter's points for a block, in the order they were added (a host may add them out of
// order to test a plug-in's sorting). Its references are its owner's.
class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return count_; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  // Appends; kResultFalse when the queue is full.
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                         Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

 private:
  friend class ParameterChanges;
  struct Point {
    Steinberg::int32 offset;
    Steinberg::Vst::ParamValue value;
  };
  ParamValueQueue(ParameterChanges& owner, int32_t capacity);

  ParameterChanges& owner_;
  Steinberg::Vst::ParamID id_ = 0;
  int32_t count_ = 0;
  std::vector<Point> points_;  // sized once
};

class ParameterChanges final : public HostObject<Steinberg::Vst::IParameterChanges> {
 public:
  // Room for maxParameters queues of maxPoints points each, allocated here and only here.
  ParameterChanges(int32_t maxParameters, int32_t maxPoints);

  Steinberg::int32 PLUGIN_API getParameterCount() override { return used_; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  // The queue already used for id, else the next free one; null (index -1) when none is left.
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  // Host convenience: one point for id; false when a queue or the point did not fit.
  bool add(Steinberg::Vst::ParamID id, int32_t sampleOffset, double value);
  // Empties every queue; keeps the storage.
  void clear();

 private:
  std::vector<std::unique_ptr<ParamValueQueue>> queues_;
  int32_t used_ = 0;
};

}  // namespace kestle::hosting
