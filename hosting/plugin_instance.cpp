// Host side: creating, connecting and tearing down a plug-in instance.
#include "hosting/plugin_instance.h"

#include <cstring>

#include "hosting/memory_stream.h"
#include "hosting/results.h"
#include "support/format.h"
#include "support/utf.h"

namespace kestle::hosting {

using namespace Steinberg;

namespace {

// Lists a factory's classes and runs the life of one plug-in instance, from creation through state
// transfer to teardown. create records each finished step in the instance, so when a later step
// fails, the destructor undoes just the steps that were reached. State travels through a
// MemoryStream, which has to be rewound between writing and reading or between two readers.
std::string fieldText(const char* field, size_t capacity) {
  // A field that fills its array may have no terminator, so the search stops at the capacity.
  return std::string(field, strnlen(field, capacity));
}

}  // namespace

std::string cidHex(const TUID cid) {
  std::string out;
  // Where char is signed, a byte such as 0xAB is negative; the cast keeps it at two digits, AB.
  for (int i = 0; i < 16; ++i) out += format("%02X", static_cast<uint8_t>(cid[i]));
  return out;
}

std::vector<ClassEntry> listClasses(IPluginFactory* factory) {
  std::vector<ClassEntry> out;
  if (!factory) return out;
  // Optional: with an older factory this stays null and the extra texts remain empty.
  Ref<IPluginFactory2> factory2 = queryInterface<IPluginFactory2>(factory);
  const int32 count = factory->countClasses();
  for (int32 i = 0; i < count; ++i) {
    PClassInfo info{};
    if (factory->getClassInfo(i, &info) != kResultOk) continue;
    ClassEntry e{};
    // Keeps the factory's own index, which can differ from the place in the result: if class 1 of
    // 3 fails, the records carry 0 and 2.
    e.index = i;
    std::memcpy(e.cid, info.cid, sizeof(TUID));
    e.cardinality = info.cardinality;
    e.category = fieldText(info.category, sizeof(info.category));
    e.name = fieldText(info.name, sizeof(info.name));
    PClassInfo2 info2{};
    if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk) {
      e.subCategories = fieldText(info2.subCategories, sizeof(info2.subCategories));
      e.vendor = fieldText(info2.vendor, sizeof(info2.vendor));
      e.version = fieldText(info2.version, sizeof(info2.version));
      e.sdkVersion = fieldText(info2.sdkVersion, sizeof(info2.sdkVersion));
    }
    out.push_back(std::move(e));
  }
  return out;
}

Result<std::unique_ptr<PluginInstance>> PluginInstance::create(IPluginFactory* factory,
                                                               const TUID cid,
                                                               FUnknown* hostContext) {
  std::unique_ptr<PluginInstance> inst(new PluginInstance());
  void* obj = nullptr;
  tresult r = factory->createInstance(cid, Vst::IComponent::iid, &obj);
  if (r != kResultOk || !obj) return errorf("create component: factory answered %s", resultName(r));
  // createInstance returns a reference the caller must release, so it is adopted and not counted a
  // second time.
  inst->component_ = Ref<Vst::IComponent>::adopt(static_cast<Vst::IComponent*>(obj));
  r = inst->component_->initialize(hostContext);
  if (r != kResultOk) return errorf("initialize component: %s", resultName(r));
  // Set only after success, so that a component whose initialize failed is released but not
  // terminated.
  inst->componentInitialized_ = true;
  inst->processor_ = queryInterface<Vst::IAudioProcessor>(inst->component_.get());

  inst->controller_ = queryInterface<Vst::IEditController>(inst->component_.get());
  // The controller is the component itself here and is already initialised; separate_ stays false
  // so that teardown does not terminate the object twice.
  if (inst->controller_) return inst;

  TUID controllerCid{};
  // A class without a controller is no error: the instance is returned with a null controller.
  if (inst->component_->getControllerClassId(controllerCid) != kResultOk) return inst;
  obj = nullptr;
  r = factory->createInstance(controllerCid, Vst::IEditController::iid, &obj);
  if (r != kResultOk || !obj) return errorf("create controller: factory answered %s", resultName(r));
  inst->controller_ = Ref<Vst::IEditController>::adopt(static_cast<Vst::IEditController*>(obj));
  inst->separate_ = true;
  r = inst->controller_->initialize(hostContext);
  if (r != kResultOk) return errorf("initialize controller: %s", resultName(r));
  inst->controllerInitialized_ = true;

  inst->componentPoint_ = queryInterface<Vst::IConnectionPoint>(inst->component_.get());
  inst->controllerPoint_ = queryInterface<Vst::IConnectionPoint>(inst->controller_.get());
  // Connecting takes both ends. If one is lacking, both are dropped, so the destructor disconnects
  // only pairs that were connected here.
  if (inst->componentPoint_ && inst->controllerPoint_) {
    inst->componentPoint_->connect(inst->controllerPoint_.get());
    inst->controllerPoint_->connect(inst->componentPoint_.get());
  } else {
    inst->componentPoint_.reset();
    inst->controllerPoint_.reset();
  }
  // A separate controller learns the component's state the way hosts tell it.
  auto state = make<MemoryStream>();
  if (inst->component_->getState(state.get()) == kResultOk) {
    // getState left the position behind the last byte it wrote, where the controller would read
    // nothing. A failure of either state call does not fail create.
    state->setPosition(0);
    inst->controller_->setComponentState(state.get());
  }
  return inst;
}

PluginInstance::~PluginInstance() {
  // Teardown runs backwards: the two sides are disconnected while both are still initialised, then
  // the controller is terminated, then the component. The processor and connection references go
  // before the component's terminate, as they may point into the same object.
  if (componentPoint_ && controllerPoint_) {
    componentPoint_->disconnect(controllerPoint_.get());
    controllerPoint_->disconnect(componentPoint_.get());
  }
  componentPoint_.reset();
  controllerPoint_.reset();
  if (separate_ && controller_ && controllerInitialized_) controller_->terminate();
  controller_.reset();
  processor_.reset();
  if (component_ && componentInitialized_) component_->terminate();
  component_.reset();
}

Error PluginInstance::setState(const std::vector<uint8_t>& bytes) {
  auto stream = make<MemoryStream>(bytes);
  tresult r = component_->setState(stream.get());
  if (r != kResultOk) return errorf("set component state: plug-in answered %s", resultName(r));
  if (controller_) {
    // The component's reading moved the position, so the controller needs a rewind to see the same
    // bytes. If the controller then refuses, the component already has the new state and is not
    // rolled back.
    stream->setPosition(0);
    r = controller_->setComponentState(stream.get());
    if (r != kResultOk) return errorf("set controller state: plug-in answered %s", resultName(r));
  }
  return {};
}

Result<std::vector<uint8_t>> PluginInstance::getState() {
  auto stream = make<MemoryStream>();
  const tresult r = component_->getState(stream.get());
  if (r != kResultOk) return errorf("get component state: plug-in answered %s", resultName(r));
  // Copies the whole vector whatever the position, so no rewind is needed before the stream goes
  // away.
  return stream->bytes();
}

}  // namespace kestle::hosting
