// Interface layer: the plug-in factory the host receives from GetPluginFactory — one shared object
// per process while the host holds it, answering from the framework core's class list. Offers
// IPluginFactory only.
#pragma once

#include <atomic>
#include <cstdint>

#include "pluginterfaces/base/ipluginbase.h"

namespace kestle::abi {

using Steinberg::FIDString;
using Steinberg::int32;
using Steinberg::IPluginFactory;
using Steinberg::PClassInfo;
using Steinberg::PFactoryInfo;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::uint32;

class FactoryObject final : public IPluginFactory {
 public:
  FactoryObject() = default;
  FactoryObject(const FactoryObject&) = delete;
  FactoryObject& operator=(const FactoryObject&) = delete;

  // Any thread.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;

 private:
  friend IPluginFactory* sharedFactory();
  std::atomic<int32_t> count_{1};
};

// The shared factory with one more reference for the caller; a new one when none is alive; null
// when it cannot be allocated. Any thread.
IPluginFactory* sharedFactory();

}  // namespace kestle::abi
