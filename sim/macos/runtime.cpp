// The simulated Objective-C runtime: selectors, classes with their metaclasses, methods,
// reference counts and autorelease pools, and the lookup the message-send trampolines call.
// Layer: simulated platform.
#include "sim/macos/runtime.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>
#include <vector>

#include "sim/macos/frameworks.h"
#include "sim/macos/type_encoding.h"

namespace kestle::sim {

namespace {

// The lock guards both tables and also the method maps and flags of the classes: lookups share it,
// changes take it alone. A selector is the address of its string in the set, which stays put when
// the set grows.
struct Tables {
  std::shared_mutex mu;
  std::unordered_set<std::string> selectors;
  std::unordered_map<std::string, Class> classes;  // allocated pairs, registered or not
};

Tables& tables() {
  static Tables* t = new Tables;  // never destroyed: objects may outlive static destruction
  return *t;
}

std::atomic<int64_t> live{0};
std::atomic<int64_t> orphanAutoreleases{0};

// One thread's autorelease pools: the objects in order and where each pool begins.
struct PoolStack {
  // Objects of all the thread's pools lie in one list; a mark is the list's length when its pool
  // was pushed.
  std::vector<id> objects;
  std::vector<size_t> marks;
  ~PoolStack() {
    // At thread exit, releases whatever no pool took. Each object is removed before its release,
    // since a dealloc may autorelease more onto the list.
    while (!objects.empty()) {
      id obj = objects.back();
      objects.pop_back();
      release(obj);
    }
  }
};
thread_local PoolStack pools;

// The nearest class wins, which is how overrides work. The caller must hold the tables lock. Names
// are matched as selectors, so they must come from sel_registerName.
Method findMethod(Class cls, SEL name) {
  for (Class c = cls; c != nullptr; c = c->superclass) {
    auto it = c->methods.find(name);
    if (it != c->methods.end()) return it->second.get();
  }
  return nullptr;
}

// Builds a class and its metaclass. The metaclass chain runs parallel to the class chain, so class
// methods are inherited like instance methods. The caller holds the lock exclusively.
Class newClassPair(Class superclass, const char* name) {
  Class cls = new objc_class;
  Class meta = new objc_class;
  cls->name = name;
  meta->name = name;
  meta->meta = true;
  cls->isa = meta;
  cls->superclass = superclass;
  if (superclass != nullptr) {
    // The payload factory and the main-thread marks are copied now; changing them on the
    // superclass later doesn't reach this class.
    cls->payload = superclass->payload;
    cls->mainThreadOnly = superclass->mainThreadOnly;
    meta->mainThreadOnly = superclass->isa->mainThreadOnly;
    meta->superclass = superclass->isa;
    // Metaclasses all answer to the root metaclass.
    Class root = superclass;
    while (root->superclass != nullptr) root = root->superclass;
    meta->isa = root->isa;
  } else {
    meta->superclass = cls;  // a root class's class methods fall back to its instance methods
    meta->isa = meta;
  }
  return cls;
}

// Names the class that defined the method, which may be an ancestor of the receiver's class given
// in brackets.
[[noreturn]] void offMainThread(id self, SEL op, Method m) {
  std::fprintf(stderr,
               "sim: exception: NSInternalInconsistencyException: %c[%s %s] called off the main "
               "thread (sent to %s)\n",
               m->owner->meta ? '+' : '-', m->owner->name.c_str(),
               reinterpret_cast<const char*>(op), self->isa->name.c_str());
  std::abort();
}

[[noreturn]] void unrecognized(id self, SEL op) {
  Class cls = self->isa;
  std::fprintf(stderr, "sim: unrecognized selector %s sent to %s %s\n",
               op != nullptr ? reinterpret_cast<const char*>(op) : "(null)",
               cls->meta ? "class" : "instance of", cls->name.c_str());
  std::abort();
}

}  // namespace

SEL sel(const char* name) {
  return sel_registerName(name);
}

Class defineClass(const char* name, Class superclass, PayloadFactory payload) {
  Class cls = objc_allocateClassPair(superclass, name, 0);
  // Without a factory of its own, the class keeps the one copied from its superclass.
  if (payload != nullptr) cls->payload = payload;
  objc_registerClassPair(cls);
  return cls;
}

namespace {

// The sim's own classes are defined right or not at all.
void define(Class cls, const char* selector, IMP function, const char* types) {
  if (!class_addMethod(cls, sel(selector), function, types)) {
    std::fprintf(stderr, "sim: cannot define %s %s with types %s\n", cls->name.c_str(), selector,
                 types);
    std::abort();
  }
}

}  // namespace

void addMethod(Class cls, const char* selector, IMP function, const char* types) {
  define(cls, selector, function, types);
}

void addClassMethod(Class cls, const char* selector, IMP function, const char* types) {
  // Class methods are the instance methods of the metaclass.
  define(cls->isa, selector, function, types);
}

void markMainThreadOnly(Class cls) {
  // The marks are set on class and metaclass together, so both instance and class methods defined
  // here are covered.
  std::unique_lock lock(tables().mu);
  cls->mainThreadOnly = true;
  cls->isa->mainThreadOnly = true;
}

bool onMainThread() {
  // On Linux the thread id of a process's first thread equals the process id.
  return syscall(SYS_gettid) == getpid();
}

id allocInstance(Class cls) {
  auto* obj = new Object;
  obj->isa = cls;
  if (cls->payload != nullptr) obj->payload = cls->payload();
  // Counts instances of exactly this class, not of its ancestors; objc_disposeClassPair relies on
  // it.
  cls->instances.fetch_add(1);
  live.fetch_add(1);
  return obj;
}

void destroyInstance(id obj) {
  auto* object = static_cast<Object*>(obj);
  // The class is reached through the object, so its count must be lowered before the delete.
  object->isa->instances.fetch_sub(1);
  live.fetch_sub(1);
  delete object;
}

bool isInstance(id obj) {
  // An instance points to an ordinary class, while a class object points to a metaclass.
  return !obj->isa->meta;
}

id retain(id obj) {
  // Class objects are not of type Object and have no count, so they must be filtered out before
  // the cast.
  if (obj != nullptr && isInstance(obj)) static_cast<Object*>(obj)->refs.fetch_add(1);
  return obj;
}

void release(id obj) {
  if (obj == nullptr || !isInstance(obj)) return;
  auto* object = static_cast<Object*>(obj);
  if (object->immortal) return;
  // fetch_sub returns the old value, so 1 means this was the last reference. Sending dealloc as a
  // message lets a class's override run.
  if (object->refs.fetch_sub(1) == 1) send(obj, "dealloc");
}

id autorelease(id obj) {
  if (obj == nullptr) return obj;
  // With no pool open, the object is still kept on the list, but the call is counted so that tests
  // can see it.
  if (pools.marks.empty()) orphanAutoreleases.fetch_add(1);
  pools.objects.push_back(obj);
  return obj;
}

id makeImmortal(id obj) {
  static_cast<Object*>(obj)->immortal = true;
  live.fetch_sub(1);  // shared instances are not what a test could leave behind
  return obj;
}

int64_t liveObjects() {
  return live.load();
}
int64_t autoreleasesWithoutPool() {
  return orphanAutoreleases.load();
}

void boot() {
  classes();
}

}  // namespace kestle::sim

using namespace kestle::sim;

// Called by the trampolines with the caller's registers saved; never throws.
extern "C" __attribute__((visibility("hidden"))) IMP kestle_sim_lookup(id self, SEL op) noexcept {
  Method m;
  {
    // The lock ends with this block, before the method runs, because the method may itself
    // register selectors or add classes.
    std::shared_lock lock(tables().mu);
    m = findMethod(self->isa, op);
  }
  if (m == nullptr) unrecognized(self, op);
  // The mark of the defining class decides, not the receiver's: a method inherited from an
  // unmarked ancestor may be called on any thread.
  if (m->owner->mainThreadOnly && !onMainThread()) offMainThread(self, op, m);
  return m->imp;
}

extern "C" __attribute__((visibility("hidden"))) IMP kestle_sim_lookup_super(objc_super* super,
                                                                             SEL op) noexcept {
  Method m;
  {
    std::shared_lock lock(tables().mu);
    // The search starts at the class given in the struct, not at the receiver's own class, or an
    // override calling super would find itself again.
    m = findMethod(super->super_class, op);
  }
  if (m == nullptr) unrecognized(super->receiver, op);
  if (m->owner->mainThreadOnly && !onMainThread()) offMainThread(super->receiver, op, m);
  return m->imp;
}

extern "C" {

Class objc_lookUpClass(const char* name) {
  // Has to come before the lock, since defining the built-in classes takes the same lock
  // exclusively.
  boot();
  if (name == nullptr) return nullptr;
  std::shared_lock lock(tables().mu);
  auto it = tables().classes.find(name);
  // A pair that is allocated but not yet registered stays hidden from lookups.
  return it != tables().classes.end() && it->second->registered ? it->second : nullptr;
}

Class objc_getClass(const char* name) {
  return objc_lookUpClass(name);
}

SEL sel_registerName(const char* name) {
  if (name == nullptr) return nullptr;
  Tables& t = tables();
  {
    // Known names need only the shared lock. If another thread adds the name between the two
    // locks, emplace returns the existing entry, so equal names give equal pointers.
    std::shared_lock lock(t.mu);
    auto it = t.selectors.find(name);
    if (it != t.selectors.end()) return reinterpret_cast<SEL>(const_cast<char*>(it->c_str()));
  }
  std::unique_lock lock(t.mu);
  auto it = t.selectors.emplace(name).first;
  return reinterpret_cast<SEL>(const_cast<char*>(it->c_str()));
}

const char* sel_getName(SEL sel) {
  return reinterpret_cast<const char*>(sel);
}

Class objc_allocateClassPair(Class superclass, const char* name, size_t /*extraBytes*/) {
  if (name == nullptr) return nullptr;
  Tables& t = tables();
  std::unique_lock lock(t.mu);
  // The name is taken from allocation on, even before registration; a duplicate gives null.
  if (t.classes.count(name) != 0) return nullptr;
  Class cls = newClassPair(superclass, name);
  t.classes.emplace(name, cls);
  return cls;
}

void objc_registerClassPair(Class cls) {
  if (cls == nullptr) return;
  std::unique_lock lock(tables().mu);
  cls->registered = true;
}

void objc_disposeClassPair(Class cls) {
  if (cls == nullptr || cls->meta) return;
  Tables& t = tables();
  std::unique_lock lock(t.mu);
  auto it = t.classes.find(cls->name);
  // Another class may hold this name by now, so the entry is removed only if it is this very
  // class.
  if (it == t.classes.end() || it->second != cls) return;
  t.classes.erase(it);
  if (cls->instances.load() != 0) {
    // Freeing a class with live instances would leave them pointing at freed memory.
    std::fprintf(stderr, "sim: class %s disposed with live instances\n", cls->name.c_str());
    return;
  }
  // The metaclass goes first because it is reached through the class.
  delete cls->isa;
  delete cls;
}

// An encoding must describe a method of the selector, and an override must keep the shape of the
// method it overrides: a caller of the inherited method passes its arguments that way.
BOOL class_addMethod(Class cls, SEL name, IMP function, const char* types) {
  if (cls == nullptr || name == nullptr || function == nullptr || types == nullptr) return 0;
  auto shape = methodTypes(types);
  // The encoding must parse and also suit the selector's name.
  if (!shape || !fitsSelector(*shape, sel_getName(name))) return 0;
  std::unique_lock lock(tables().mu);
  if (cls->methods.count(name) != 0) return 0;  // overrides yes, replacements no
  // Own methods were ruled out above, so the search starts at the superclass. Shapes are compared
  // after parsing, not as strings.
  if (Method inherited = findMethod(cls->superclass, name)) {
    if (methodTypes(inherited->types) != shape) return 0;
  }
  cls->methods.emplace(name,
                       std::make_unique<objc_method>(objc_method{name, types, function, cls}));
  return 1;
}

Method class_getInstanceMethod(Class cls, SEL name) {
  if (cls == nullptr || name == nullptr) return nullptr;
  std::shared_lock lock(tables().mu);
  return findMethod(cls, name);
}

const char* method_getTypeEncoding(Method m) {
  return m != nullptr ? m->types.c_str() : nullptr;
}
IMP method_getImplementation(Method m) {
  return m != nullptr ? m->imp : nullptr;
}
const char* class_getName(Class cls) {
  return cls != nullptr ? cls->name.c_str() : "nil";
}
Class class_getSuperclass(Class cls) {
  return cls != nullptr ? cls->superclass : nullptr;
}

void* objc_autoreleasePoolPush(void) {
  pools.marks.push_back(pools.objects.size());
  // The token is the pool's depth counted from 1, so it is never null.
  return reinterpret_cast<void*>(pools.marks.size());
}

void objc_autoreleasePoolPop(void* token) {
  size_t depth = reinterpret_cast<size_t>(token);
  if (depth == 0 || depth > pools.marks.size()) return;  // not a live pool of this thread
  size_t mark = pools.marks[depth - 1];
  // Popping an outer pool drops the inner ones as well: with three pools open, token 2 ends pools
  // 2 and 3.
  pools.marks.resize(depth - 1);
  // The size is read again each time round, so objects autoreleased by a dealloc during the drain
  // are released too.
  while (pools.objects.size() > mark) {
    id obj = pools.objects.back();
    pools.objects.pop_back();
    release(obj);
  }
}

}  // extern "C"
