// Framework core: the bridge entries behind the plug-in factory.
#include <algorithm>
#include <cstring>

#include "abi/component/component_object.h"
#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"
#include "core/registration/classes.h"
#include "core/registration/factory_info.h"
#include "support/format.h"
#include "support/log.h"
#include "support/utf.h"
#include "vst3/result_codes.h"

namespace kestle::core {

namespace {

// Serves the host's factory: it describes the registered classes, creates instances and takes them
// apart at their last release. Entries that read registration data wait for module initialisation
// first and then work on their own copy or shared list. Creation builds from the inside out,
// processor, component, wrapper, handle and finally the host-facing object, and a failure at any
// step answers null. Release goes the other way: it takes the wrapper out of the handle table,
// terminates the component and lets the handler go.
constexpr int32_t kUnicodeFlag = 16;
// The largest int32_t, reported as the cardinality of every class.
constexpr int32_t kManyInstances = 2147483647;
constexpr const char* kCategory = "Audio Module Class";

}  // namespace

void BridgeGetFactoryInfo(char* vendor, char* url, char* email, int32_t* flags) {
  recoverPanic("BridgeGetFactoryInfo", [&] {
    awaitModuleInit();
    const FactoryInfo info = currentFactoryInfo();
    // The numbers here are the sizes of the caller's fields, so vendor, url and email must have
    // room for 64, 256 and 128 characters.
    if (vendor) copyToFixedField(info.Vendor, vendor, 64);
    if (url) copyToFixedField(info.URL, url, 256);
    if (email) copyToFixedField(info.Email, email, 128);
    // The flags come from the constant, not from the registered information.
    if (flags) *flags = kUnicodeFlag;
  });
}

int32_t BridgeCountClasses() {
  return recoverPanicValue<int32_t>("BridgeCountClasses", 0, [] {
    awaitModuleInit();
    std::shared_ptr<const ClassList> classes = factoryClasses();
    return classes ? static_cast<int32_t>(classes->size()) : 0;
  });
}

int32_t BridgeGetClassInfo(int32_t index, uint8_t* cid, int32_t* cardinality, char* category,
                           char* name) {
  return recoverPanicResult("BridgeGetClassInfo", [&] {
    awaitModuleInit();
    std::shared_ptr<const ClassList> classes = factoryClasses();
    // The sign is tested before the cast, which would turn -1 into a huge index. With two classes,
    // 0 and 1 pass and 2 is refused.
    if (!classes || index < 0 || static_cast<size_t>(index) >= classes->size()) return 1;
    // The reference stays valid because the local classes pointer shares ownership of the list.
    const factoryClass& c = (*classes)[index];
    if (cid) std::copy(c.cid.begin(), c.cid.end(), cid);
    if (cardinality) *cardinality = kManyInstances;
    if (category) copyToFixedField(kCategory, category, 32);
    if (name) copyToFixedField(c.name, name, 64);
    return 0;
  });
}

Steinberg::FUnknown* BridgeCreateInstance(const uint8_t* cid, int32_t* refusal) {
  // Set up front so that each null return below, and a caught exception, already carries a code;
  // only running out of handles changes it. A successful call leaves this value in place too, so
  // it means something only with null.
  if (refusal) *refusal = vst3::kNoInterface;
  return recoverPanicValue<Steinberg::FUnknown*>(
      "BridgeCreateInstance", nullptr, [&]() -> Steinberg::FUnknown* {
        awaitModuleInit();
        std::shared_ptr<const ClassList> classes = factoryClasses();
        if (!cid || !classes) return nullptr;
        plugin::ClassID wanted;
        // Reads as many bytes as a ClassID holds, so cid must point at that many.
        std::memcpy(wanted.data(), cid, wanted.size());
        auto found = std::find_if(classes->begin(), classes->end(),
                                  [&](const factoryClass& c) { return c.cid == wanted; });
        if (found == classes->end()) return nullptr;

        std::unique_ptr<plugin::Processor> processor = found->plugin->CreateProcessor();
        if (!processor) return nullptr;
        // Both optional interfaces and the parameter registry are taken before the processor is
        // moved into the component. Moving the unique_ptr leaves the object where it is, so these
        // raw pointers stay valid.
        auto* provider = dynamic_cast<plugin::FactoryProgramProvider*>(processor.get());
        auto* latency = dynamic_cast<plugin::LatencyChangeProcessor*>(processor.get());
        std::shared_ptr<param::Registry> registry = processor->GetParameters();
        auto component = std::make_shared<componentImpl>(std::move(processor));
        if (provider) {
          Result<std::unique_ptr<factoryPrograms>> programs =
              newFactoryPrograms(*provider, registry.get());
          // A processor whose program list cannot be built is not offered at all: the error is
          // logged and the half-built component is freed on return.
          if (!programs) {
            logPlain(format("kestle: %v\n", programs.error()));
            return nullptr;
          }
          component->programs = std::move(*programs);
        }
        auto wrapper = std::make_shared<componentWrapper>(component);
        // The processor lives inside the wrapper, so the callback never outlives what it names.
        if (latency)
          latency->SetLatencyChangeNotifier([w = wrapper.get()] { w->notifyLatencyChanged(); });
        // A raw pointer back, since the wrapper already owns the component and shared ownership
        // both ways would keep the pair alive for good.
        component->wrapper = wrapper.get();
        const Handle handle = registerComponent(wrapper);
        if (handle == 0) {
          // Every handle was handed out once, and none is handed out twice.
          if (refusal) *refusal = vst3::kOutOfMemory;
          return nullptr;
        }
        Steinberg::FUnknown* object = abi::createComponent(handle);
        if (!object) {
          // Without an object nobody would ever release this handle, so the registration is undone
          // here.
          unregisterComponent(handle);
          return nullptr;
        }
        wrapper->handle = object;
        return object;
      });
}

void BridgeReleaseComponent(Handle handle) {
  recoverPanic("BridgeReleaseComponent", [&] {
    if (handle == 0) return;
    // Taken out of the table first; w then keeps the wrapper alive through Terminate and the
    // handler's release.
    std::shared_ptr<componentWrapper> w = unregisterComponent(handle);
    if (!w) return;
    // The handler goes whatever happens in terminate, an escaping failure included.
    struct ReleaseHandler {
      componentWrapper& w;
      // Declared after w, so it runs before w lets go of the wrapper.
      ~ReleaseHandler() { w.releaseComponentHandler(); }
    } release{*w};
    // The entry has no answer to give, so an error is only logged and the release goes on.
    if (Error e = w->component->Terminate()) {
      logPlain(format("kestle: terminate component on final release: %v\n", e));
    }
  });
}

}  // namespace kestle::core
