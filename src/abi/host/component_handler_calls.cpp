// Interface layer: calls on the host's IComponentHandler and IComponentHandler2.
#include "abi/host/component_handler_calls.h"

#include "abi/host/table.h"

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNotImplemented;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Vst::IComponentHandler2;

namespace slot {
// Indexes into IComponentHandler's table, where 0 to 2 are FUnknown's queryInterface, addRef and
// release. setDirty below is also 3, like beginEdit, because it counts in another interface's
// table.
constexpr size_t query = 0, release = 2, beginEdit = 3, performEdit = 4, endEdit = 5, restart = 6;
constexpr size_t setDirty = 3;  // of IComponentHandler2
}

// The three edit calls keep no record of a gesture, so the caller must send beginEdit, performEdit
// and endEdit in that order for the same id.
KESTLE_HOST_CALL
tresult componentHandler_beginEdit(IComponentHandler* handler, uint32_t id) {
  return usable(handler, slot::beginEdit) ? handler->beginEdit(id) : kResultFalse;
}

KESTLE_HOST_CALL
tresult componentHandler_performEdit(IComponentHandler* handler, uint32_t id, double value) {
  return usable(handler, slot::performEdit) ? handler->performEdit(id, value) : kResultFalse;
}

KESTLE_HOST_CALL
tresult componentHandler_endEdit(IComponentHandler* handler, uint32_t id) {
  return usable(handler, slot::endEdit) ? handler->endEdit(id) : kResultFalse;
}

KESTLE_HOST_CALL
void componentHandler_latencyChanged(IComponentHandler* handler) {
  if (usable(handler, slot::restart)) handler->restartComponent(Steinberg::Vst::kLatencyChanged);
}

KESTLE_HOST_CALL
tresult componentHandler_setDirty(IComponentHandler* handler) {
  if (!usable(handler, slot::query)) return kNotImplemented;
  void* obj = nullptr;
  // A host may answer kResultOk and still leave the pointer null, so both are tested before the
  // cast.
  if (handler->queryInterface(IComponentHandler2::iid, &obj) != kResultOk || obj == nullptr) {
    return kNotImplemented;
  }
  auto* handler2 = static_cast<IComponentHandler2*>(obj);
  const tresult r = usable(handler2, slot::setDirty) ? handler2->setDirty(true) : kNotImplemented;
  // Gives back the reference the query added, whether or not setDirty could be called; r is
  // already taken, as handler2 may be gone afterwards.
  if (usable(handler2, slot::release)) handler2->release();
  return r;
}

tresult editor_invalid_argument() {
  return kInvalidArgument;
}

}  // namespace kestle::abi
