// Interface layer: the shared factory object and its seven slots.
#include "abi/factory/factory_object.h"

#include <cstring>
#include <mutex>
#include <new>

#include "core/bridge/bridge.h"

namespace kestle::abi {

using Steinberg::FUnknown;
using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::FUnknownPrivate::iidEqual;

namespace {

// The one live factory. A factory whose count reached zero is never handed out again: the final
// release clears the pointer under the same lock, and a get only revives a count above zero.
FactoryObject* globalFactory = nullptr;
std::mutex globalFactoryMu;

// Adds a reference unless the count has already reached zero.
bool retainLive(std::atomic<int32_t>& count) {
  int32_t n = count.load();
  while (n > 0) {
    if (count.compare_exchange_weak(n, n + 1)) return true;
  }
  return false;
}

}  // namespace

IPluginFactory* sharedFactory() {
  std::lock_guard lock(globalFactoryMu);
  if (globalFactory != nullptr && retainLive(globalFactory->count_)) return globalFactory;
  auto* factory = new (std::nothrow) FactoryObject();
  if (factory == nullptr) return nullptr;
  globalFactory = factory;
  return factory;
}

tresult FactoryObject::queryInterface(const TUID iid, void** obj) {
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPluginFactory::iid)) {
    *obj = static_cast<IPluginFactory*>(this);
    addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 FactoryObject::addRef() {
  return static_cast<uint32>(++count_);
}

uint32 FactoryObject::release() {
  const int32_t n = --count_;
  if (n == 0) {
    {
      std::lock_guard lock(globalFactoryMu);
      if (globalFactory == this) globalFactory = nullptr;
    }
    delete this;
  }
  return static_cast<uint32>(n);
}

tresult FactoryObject::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  core::BridgeGetFactoryInfo(info->vendor, info->url, info->email, &info->flags);
  return kResultOk;
}

int32 FactoryObject::countClasses() {
  return core::BridgeCountClasses();
}

tresult FactoryObject::getClassInfo(int32 index, PClassInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  std::memset(static_cast<void*>(info), 0, sizeof(*info));
  return core::BridgeGetClassInfo(index, reinterpret_cast<uint8_t*>(info->cid), &info->cardinality,
                                  info->category, info->name);
}

tresult FactoryObject::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return kInvalidArgument;
  tresult refusal = kNoInterface;
  FUnknown* instance = core::BridgeCreateInstance(reinterpret_cast<const uint8_t*>(cid), &refusal);
  if (instance == nullptr) return refusal;
  TUID wanted;
  std::memcpy(wanted, iid, sizeof(TUID));
  const tresult r = instance->queryInterface(wanted, obj);
  // Drops the creation reference; when the query failed this is the last one.
  instance->release();
  if (r == kResultOk) return kResultOk;
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace kestle::abi
