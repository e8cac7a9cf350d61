// Host side: reference-counted host objects and the owning pointer that holds them.
// Every object a host hands to a plug-in is a counted COM object; the plug-in may keep a reference
// past the call, so the host never owns one by value.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "pluginterfaces/base/funknown.h"

namespace kestle::hosting {

// An owning reference to a counted object: one reference per Ref, released on destruction.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller already holds.
  static Ref adopt(T* object) {
    Ref r;
    r.object_ = object;
    return r;
  }
  // Adds a reference of its own.
  static Ref share(T* object) {
    if (object) object->addRef();
    return adopt(object);
  }
  Ref(const Ref& other) : object_(other.object_) {
    if (object_) object_->addRef();
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { reset(); }

  void reset() {
    if (T* o = std::exchange(object_, nullptr)) o->release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// The current reference count of any object, read through its own addRef and release.
inline int32_t refCount(Steinberg::FUnknown* object) {
  object->addRef();
  return static_cast<int32_t>(object->release());
}

// Asks an object for an interface; empty when it does not offer it.
template <class I>
Ref<I> queryInterface(Steinberg::FUnknown* object) {
  void* answer = nullptr;
  if (!object || object->queryInterface(I::iid, &answer) != Steinberg::kResultOk || !answer) {
    return {};
  }
  return Ref<I>::adopt(static_cast<I*>(answer));
}

// Implements FUnknown for a host object offering the interfaces Ifaces: one atomic count, starting
// at 1 for the creator, the object deleted when it reaches zero. queryInterface answers FUnknown
// and each listed interface unless offers() says otherwise.
template <class... Ifaces>
class HostObject : public Ifaces... {
 public:
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    if (!obj) return Steinberg::kInvalidArgument;
    *obj = nullptr;
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid)) {
      *obj = static_cast<Steinberg::FUnknown*>(static_cast<First*>(this));
    } else {
      (tryInterface<Ifaces>(iid, obj) || ...);
    }
    if (!*obj) return Steinberg::kNoInterface;
    addRef();
    return Steinberg::kResultOk;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++count_); }
  Steinberg::uint32 PLUGIN_API release() override {
    const int32_t left = --count_;
    if (left == 0) delete this;
    return static_cast<Steinberg::uint32>(left);
  }

  // This object as FUnknown, for calls that take one.
  Steinberg::FUnknown* unknown() { return static_cast<Steinberg::FUnknown*>(static_cast<First*>(this)); }

 protected:
  HostObject() = default;
  virtual ~HostObject() = default;
  // Lets a subclass withhold an interface it implements (a recorder that plays an older host).
  virtual bool offers(const Steinberg::TUID /*iid*/) const { return true; }

 private:
  template <class... L>
  struct FirstOf;
  template <class H, class... L>
  struct FirstOf<H, L...> {
    using type = H;
  };
  using First = typename FirstOf<Ifaces...>::type;

  template <class I>
  bool tryInterface(const Steinberg::TUID iid, void** obj) {
    if (!Steinberg::FUnknownPrivate::iidEqual(iid, I::iid) || !offers(iid)) return false;
    *obj = static_cast<I*>(this);
    return true;
  }

  std::atomic<int32_t> count_{1};
};

// Creates a host object with its creator's reference.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace kestle::hosting
