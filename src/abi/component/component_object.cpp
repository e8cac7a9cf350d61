// Interface layer: the component object's identity, interface query and reference count.
#include "abi/component/component_object.h"

#include <new>

#include "core/bridge/bridge.h"

namespace kestle::abi {

using Steinberg::IPluginBase;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::FUnknownPrivate::iidEqual;

// Gives the host one object behind five interface tables. A query picks the pointer for the
// requested interface and counts a new reference, and the release that brings the shared count to
// zero ends the instance and deletes the object. createComponent starts this cycle with a count of
// one.
tresult ComponentObject::queryInterface(const TUID iid, void** obj) {
  void* answer = nullptr;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPluginBase::iid) ||
      iidEqual(iid, IComponent::iid)) {
    answer = unknown();
  } else if (iidEqual(iid, IAudioProcessor::iid)) {
    answer = static_cast<IAudioProcessor*>(this);
  } else if (iidEqual(iid, IEditController::iid)) {
    answer = static_cast<IEditController*>(this);
  } else if (iidEqual(iid, IUnitInfo::iid)) {
    // Without a program list the answer stays null, and the host gets kNoInterface as for an
    // unknown interface.
    if (core::BridgeFactoryProgramListCount(handle_) != 0) answer = static_cast<IUnitInfo*>(this);
  } else if (iidEqual(iid, IMidiMapping::iid)) {
    if (core::BridgeHasMIDIControllerMapping(handle_) != 0) {
      answer = static_cast<IMidiMapping*>(this);
    }
  }
  *obj = answer;
  if (answer == nullptr) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 ComponentObject::addRef() {
  return static_cast<uint32>(++count_);
}

uint32 ComponentObject::release() {
  // The new count is kept in a local because the member is gone after the delete.
  const int32_t n = --count_;
  if (n == 0) {
    core::BridgeReleaseComponent(handle_);
    delete this;
  }
  return static_cast<uint32>(n);
}

FUnknown* createComponent(uintptr_t handle) {
  auto* object = new (std::nothrow) ComponentObject(handle);
  return object ? object->unknown() : nullptr;
}

}  // namespace kestle::abi
