// Inside the simulated Objective-C runtime: the object, class and method records, and the
// helpers the simulated frameworks use to define classes and send messages. Internal to the sim.
// Layer: simulated platform.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

#include "sim/macos/objc.h"

namespace kestle::sim {

// The C++ state behind a simulated framework object (a view's frame, a string's text, ...).
struct Payload {
  virtual ~Payload() = default;
};
using PayloadFactory = std::unique_ptr<Payload> (*)();

}  // namespace kestle::sim

struct objc_object {
  Class isa;
};

struct objc_method {
  SEL name;
  std::string types;
  IMP imp;
  Class owner;  // the class that defines it
};

struct objc_class : objc_object {
  Class superclass = nullptr;
  std::string name;
  bool meta = false;
  bool registered = false;
  // AppKit's classes: their methods (and those of their subclasses) run on the main thread only.
  bool mainThreadOnly = false;
  std::unordered_map<SEL, std::unique_ptr<objc_method>> methods;
  // Instances of this class and its subclasses start with this payload.
  kestle::sim::PayloadFactory payload = nullptr;
  std::atomic<int64_t> instances{0};
};

namespace kestle::sim {

struct Object : objc_object {
  std::atomic<int64_t> refs{1};
  bool immortal = false;
  std::unique_ptr<Payload> payload;
};

// Defines and registers a class of the simulated frameworks.
Class defineClass(const char* name, Class superclass, PayloadFactory payload = nullptr);
void addMethod(Class cls, const char* selector, IMP imp, const char* types);
void addClassMethod(Class cls, const char* selector, IMP imp, const char* types);
// From now on, a message that finds its method in this class or a subclass off the main thread
// stops the process, as AppKit's main-thread checks do. Set before subclasses are made.
void markMainThreadOnly(Class cls);
bool onMainThread();

template <class F>
IMP imp(F* function) {
  return reinterpret_cast<IMP>(function);
}

// A new instance with one reference, as +alloc makes it.
id allocInstance(Class cls);
// Frees an instance; NSObject's -dealloc.
void destroyInstance(id obj);
id retain(id obj);
void release(id obj);
id autorelease(id obj);
// Keeps an object alive for the rest of the process (shared instances, constants).
id makeImmortal(id obj);

bool isInstance(id obj);
template <class P>
P* payloadOf(id obj) {
  if (obj == nullptr || !isInstance(obj)) return nullptr;
  return dynamic_cast<P*>(static_cast<Object*>(obj)->payload.get());
}

// Instances alive now, over all classes.
int64_t liveObjects();
// Objects autoreleased while no pool was in place on their thread.
int64_t autoreleasesWithoutPool();

SEL sel(const char* name);

// Messages through the real message-send path.
template <class R = void, class... A>
R send(id self, const char* selector, A... args) {
  return reinterpret_cast<R (*)(id, SEL, A...)>(objc_msgSend)(self, sel(selector), args...);
}
template <class R, class... A>
R sendStret(id self, const char* selector, A... args) {
  return reinterpret_cast<R (*)(id, SEL, A...)>(objc_msgSend_stret)(self, sel(selector), args...);
}
template <class R = void, class... A>
R sendSuper(id self, Class superclass, const char* selector, A... args) {
  objc_super super{self, superclass};
  return reinterpret_cast<R (*)(objc_super*, SEL, A...)>(objc_msgSendSuper)(&super, sel(selector),
                                                                            args...);
}

// Builds every class of the simulated frameworks once; safe to call from anywhere.
void boot();

}  // namespace kestle::sim
