// Framework core: the operations through which the bridge reaches one instance. The framework's
// componentImpl is the one implementation; the interface keeps the bridge entries independent of
// how an instance is built. Threads: each operation's own comment in component_impl.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/bus/info.h"
#include "framework/plugin/info.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/error.h"
#include "support/result.h"

namespace kestle::core {

using Arrangement = Steinberg::Vst::SpeakerArrangement;

class Component {
 public:
  virtual ~Component() = default;

  virtual Error ActivateBus(int32_t type, int32_t dir, int32_t index, bool state) = 0;
  virtual Error CanProcessSampleSize(int32_t symbolicSize) = 0;
  virtual Result<uint64_t> GetBusArrangement(int32_t dir, int32_t index) = 0;
  virtual int32_t GetBusCount(int32_t type, int32_t dir) = 0;
  // A snapshot of the bus; the bridge presents it to the host.
  virtual Result<bus::Info> GetBusInfo(int32_t type, int32_t dir, int32_t index) = 0;
  virtual plugin::ClassID GetControllerClassID() = 0;
  virtual uint32_t GetLatencySamples() = 0;
  virtual double GetParamNormalized(uint32_t id) = 0;
  virtual Result<std::string> GetParamStringByValue(uint32_t id, double normalized) = 0;
  virtual Result<double> GetParamValueByString(uint32_t id, std::string_view text) = 0;
  virtual int32_t GetParameterCount() = 0;
  virtual Result<Steinberg::Vst::ParameterInfo> GetParameterInfo(int32_t index) = 0;
  virtual Result<std::vector<uint8_t>> GetState() = 0;
  virtual uint32_t GetTailSamples() = 0;
  virtual Error Initialize(void* hostContext) = 0;
  virtual double NormalizedParamToPlain(uint32_t id, double normalized) = 0;
  virtual double PlainParamToNormalized(uint32_t id, double plain) = 0;
  virtual Error Process(Steinberg::Vst::ProcessData* data) = 0;
  virtual Error SetActive(bool state) = 0;
  virtual Error SetBusArrangements(std::span<const Arrangement> inputs,
                                   std::span<const Arrangement> outputs) = 0;
  virtual Error SetIOMode(int32_t mode) = 0;
  virtual Error SetParamNormalized(uint32_t id, double normalized) = 0;
  virtual Error SetProcessing(bool state) = 0;
  virtual Error SetState(std::span<const uint8_t> bytes) = 0;
  virtual Error SetupProcessing(const Steinberg::Vst::ProcessSetup* setup) = 0;
  virtual Error Terminate() = 0;
};

}  // namespace kestle::core
