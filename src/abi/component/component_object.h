// Interface layer: the component object the host holds for one instance — one allocation with
// the five interface tables, one shared reference count and the instance's handle. It is the
// host's component and its edit controller at once; what each table does is in its own file.
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/component/audio_processor_table.h"
#include "abi/component/component_table.h"
#include "abi/component/edit_controller_table.h"
#include "abi/component/midi_mapping_table.h"
#include "abi/component/unit_info_table.h"

namespace kestle::abi {

class ComponentObject final : public ComponentTable,
                              public AudioProcessorTable,
                              public EditControllerTable,
                              public MidiMappingTable,
                              public UnitInfoTable {
 public:
  explicit ComponentObject(uintptr_t handle) : AudioProcessorTable(handle), handle_(handle) {}
  ComponentObject(const ComponentObject&) = delete;
  ComponentObject& operator=(const ComponentObject&) = delete;

  // The same three answers through every table. Any thread.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  // The last release ends the instance in the core before the object is freed.
  uint32 PLUGIN_API release() override;

  // The identity: the FUnknown, IPluginBase and IComponent pointer.
  FUnknown* unknown() { return static_cast<IComponent*>(this); }

 private:
  uintptr_t instanceHandle() const override { return handle_; }

  std::atomic<int32_t> count_{1};
  const uintptr_t handle_;
};

// A new object for the handle with one reference, or null when it cannot be allocated. Called by
// the core's instance creation. Any thread.
FUnknown* createComponent(uintptr_t handle);

}  // namespace kestle::abi
