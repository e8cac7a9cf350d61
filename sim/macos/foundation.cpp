// Simulated Foundation: NSObject (allocation, reference counts, autorelease), NSString,
// NSMutableDictionary, NSNotificationCenter and NSThread. Layer: simulated platform.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "sim/macos/frameworks.h"
#include "support/utf.h"

namespace kestle::sim {

namespace {

// Implements the basic classes as plain functions taking a receiver and a selector, which
// defineFoundation installs as methods while the class table is being built. Contents live in
// payloads attached to the objects, and the sim's other files reach them through the functions
// after the unnamed namespace. Observers sit in one process-wide list behind a mutex, which is
// dropped before an observer is messaged or a name released, since either can come back to the
// list. NSObject's dealloc also goes through that list.
[[noreturn]] void raise(const char* what) {
  std::fprintf(stderr, "sim: exception: %s\n", what);
  std::abort();
}

// NSObject

id objectAlloc(id self, SEL) {
  return allocInstance(reinterpret_cast<Class>(self));
}
id objectNew(id self, SEL) {
  return send<id>(objectAlloc(self, nullptr), "init");
}
// Class objects are not counted: retain and autorelease answer the class itself, and release on it
// does nothing.
id classSelf(id self, SEL) {
  return self;
}
void classNothing(id, SEL) {}
id objectInit(id self, SEL) {
  return self;
}
id objectRetain(id self, SEL) {
  return retain(self);
}
void objectRelease(id self, SEL) {
  release(self);
}
id objectAutorelease(id self, SEL) {
  return autorelease(self);
}
unsigned long objectRetainCount(id self, SEL) {
  return static_cast<unsigned long>(static_cast<Object*>(self)->refs.load());
}
BOOL objectIsEqual(id self, SEL, id other) {
  return self == other;
}

void forgetObserver(id observer);
void objectDealloc(id self, SEL) {
  // This has to come before the memory goes: a later object could get the same address and would
  // be messaged for the old registration.
  forgetObserver(self);
  destroyInstance(self);
}

// NSString

std::unique_ptr<Payload> newString() {
  return std::make_unique<StringPayload>();
}

bool validUtf8(std::string_view text) {
  while (!text.empty()) {
    auto [rune, size] = decodeRune(text);
    // A real U+FFFD in the text takes three bytes, so size 1 marks a byte that could not be
    // decoded.
    if (rune == kRuneError && size == 1) return false;
    text.remove_prefix(size);
  }
  return true;
}

// Both forms are set together and must agree: length, indexing and equality use the UTF-16 units,
// UTF8String the bytes. For "é" that is two bytes but a length of 1.
void setText(id string, std::string_view utf8) {
  auto* p = payloadOf<StringPayload>(string);
  p->utf8 = std::string(utf8);
  p->units = utf8ToUtf16(utf8);
}

id stringInitUTF8(id self, SEL, const char* text) {
  if (text == nullptr || !validUtf8(text)) {
    // A failing init uses up the receiver, so the caller must go on with the answer and not with
    // the pointer it sent init to.
    release(self);
    return nullptr;
  }
  setText(self, text);
  return self;
}

id stringInitBytes(id self, SEL, const void* bytes, unsigned long length, unsigned long encoding) {
  std::string_view text(static_cast<const char*>(bytes), bytes != nullptr ? length : 0);
  bool ascii = encoding == 1;
  if ((encoding != 4 && !ascii) || !validUtf8(text)) {
    release(self);
    return nullptr;
  }
  if (ascii) {
    for (char ch : text) {
      // Where char is signed, a byte such as 0xC3 would be negative and pass as ASCII without the
      // cast.
      if (static_cast<unsigned char>(ch) > 0x7F) {
        release(self);
        return nullptr;
      }
    }
  }
  setText(self, text);
  return self;
}

id stringWithUTF8String(id self, SEL, const char* text) {
  id string = stringInitUTF8(allocInstance(reinterpret_cast<Class>(self)), nullptr, text);
  return autorelease(string);
}

unsigned long stringLength(id self, SEL) {
  return payloadOf<StringPayload>(self)->units.size();
}

uint16_t stringCharacterAt(id self, SEL, unsigned long index) {
  const auto& units = payloadOf<StringPayload>(self)->units;
  // The index counts UTF-16 units. In a string of length 3, index 2 is the last; 3 ends the
  // process, as raise does not return.
  if (index >= units.size()) raise("NSRangeException: characterAtIndex: out of range");
  return units[index];
}

const char* stringUTF8(id self, SEL) {
  return payloadOf<StringPayload>(self)->utf8.c_str();
}
BOOL stringIsEqual(id self, SEL, id other) {
  return stringsEqual(self, other);
}

// NSMutableDictionary

std::unique_ptr<Payload> newDictionary() {
  return std::make_unique<DictionaryPayload>();
}

id dictionaryClassNew(id self, SEL) {
  return autorelease(allocInstance(reinterpret_cast<Class>(self)));
}

bool sameKey(id a, id b) {
  // String keys match by content, so two separate strings with equal text name one entry; other
  // keys match by identity.
  return a == b || (payloadOf<StringPayload>(a) != nullptr && stringsEqual(a, b));
}

void dictionarySet(id self, SEL, id value, id key) {
  if (value == nullptr || key == nullptr) raise("NSInvalidArgumentException: nil object or key");
  auto& entries = payloadOf<DictionaryPayload>(self)->entries;
  // Retained before the old value is released, because both can be the same object and the release
  // could free it.
  retain(value);
  for (auto& [k, v] : entries) {
    if (sameKey(k, key)) {
      release(v);
      v = value;
      return;
    }
  }
  // Only a new entry retains the key, which is not copied; a replacement keeps the key already
  // stored.
  entries.emplace_back(retain(key), value);
}

id dictionaryGet(id self, SEL, id key) {
  return dictionaryValue(self, key);
}
unsigned long dictionaryCount(id self, SEL) {
  return payloadOf<DictionaryPayload>(self)->entries.size();
}

// NSNotificationCenter

struct NotificationPayload : Payload {
  id name = nullptr;
  // Not retained, so it must stay alive while the notification is in use.
  id object = nullptr;
  ~NotificationPayload() override { release(name); }
};
std::unique_ptr<Payload> newNotification() {
  return std::make_unique<NotificationPayload>();
}
id notificationName(id self, SEL) {
  return payloadOf<NotificationPayload>(self)->name;
}
id notificationObject(id self, SEL) {
  return payloadOf<NotificationPayload>(self)->object;
}

// One registration. The observer and the object are held as bare pointers. The serial is not
// reused, so it tells a registration from a later one by the same observer.
struct Observer {
  uint64_t serial;
  id observer;
  SEL selector;
  id name;  // retained; nil matches every name
  id object;
};

struct Center {
  std::mutex mu;
  std::vector<Observer> observers;
  uint64_t nextSerial = 1;
  // Objects freed while still registered, each counted once however many registrations it had.
  int64_t dangling = 0;
};
Center& center() {
  static Center* c = new Center;
  return *c;
}

id defaultCenter(id self, SEL) {
  static id shared = makeImmortal(allocInstance(reinterpret_cast<Class>(self)));
  return shared;
}

void centerAdd(id, SEL, id observer, SEL selector, id name, id object) {
  if (observer == nullptr || selector == nullptr) return;
  Center& c = center();
  std::lock_guard lock(c.mu);
  // Repeated registrations are not merged: an observer added twice is called twice per post.
  c.observers.push_back({c.nextSerial++, observer, selector, retain(name), object});
}

void removeMatching(id observer, id name, id object) {
  std::vector<id> names;
  {
    Center& c = center();
    std::lock_guard lock(c.mu);
    std::erase_if(c.observers, [&](const Observer& o) {
      bool match = o.observer == observer && (name == nullptr || stringsEqual(o.name, name)) &&
                   (object == nullptr || o.object == object);
      if (match) names.push_back(o.name);
      return match;
    });
  }
  // Released only after the lock is gone: the last release of a name can run dealloc, which takes
  // the same mutex in forgetObserver and would deadlock.
  for (id n : names) release(n);
}

void centerRemove(id, SEL, id observer) {
  removeMatching(observer, nullptr, nullptr);
}
void centerRemoveNamed(id, SEL, id observer, id name, id object) {
  removeMatching(observer, name, object);
}

void forgetObserver(id observer) {
  Center& c = center();
  bool found = false;
  {
    std::lock_guard lock(c.mu);
    for (const Observer& o : c.observers) found = found || o.observer == observer;
    if (found) ++c.dangling;
  }
  if (found) removeMatching(observer, nullptr, nullptr);
}

// NSThread

std::atomic<BOOL> yes{1};

// YES may be any nonzero BOOL here, so callers have to test against 0 and not compare with 1.
BOOL threadIsMain(id, SEL) {
  return onMainThread() ? yes.load() : 0;
}

}  // namespace

BOOL yesAnswer() {
  return yes.load();
}
void setYesAnswer(BOOL value) {
  yes.store(value != 0 ? value : 1);
}

// Needs the finished class table, so it must not run from a define function: classes() would
// re-enter its own initialisation. The text is not checked as UTF-8, unlike in the init methods.
id makeString(std::string_view utf8) {
  id string = allocInstance(classes().NSString);
  setText(string, utf8);
  return autorelease(string);
}

id makeConstantString(std::string_view utf8) {
  id string = allocInstance(classes().NSString);
  setText(string, utf8);
  return makeImmortal(string);
}

std::string stringText(id string) {
  auto* p = payloadOf<StringPayload>(string);
  return p != nullptr ? p->utf8 : std::string();
}

bool stringsEqual(id a, id b) {
  // Two nils are equal through this line; an object without string contents equals only itself.
  if (a == b) return true;
  auto* pa = payloadOf<StringPayload>(a);
  auto* pb = payloadOf<StringPayload>(b);
  return pa != nullptr && pb != nullptr && pa->units == pb->units;
}

DictionaryPayload::~DictionaryPayload() {
  for (auto& [k, v] : entries) {
    release(k);
    release(v);
  }
}

id dictionaryValue(id dictionary, id key) {
  auto* p = payloadOf<DictionaryPayload>(dictionary);
  if (p == nullptr || key == nullptr) return nullptr;
  for (auto& [k, v] : p->entries) {
    if (sameKey(k, key)) return v;
  }
  return nullptr;
}

void postNotification(id name, id object) {
  // The matches are copied under the lock and called without it, so handlers may add and remove
  // observers. One added during this delivery waits for the next post.
  std::vector<Observer> targets;
  {
    Center& c = center();
    std::lock_guard lock(c.mu);
    for (const Observer& o : c.observers) {
      if ((o.name == nullptr || stringsEqual(o.name, name)) &&
          (o.object == nullptr || o.object == object)) {
        targets.push_back(o);
      }
    }
  }
  id note = allocInstance(classes().NSNotification);
  auto* p = payloadOf<NotificationPayload>(note);
  p->name = retain(name);
  p->object = object;
  for (const Observer& o : targets) {
    // An observer removed by an earlier one in this delivery is not called any more.
    bool still = false;
    {
      Center& c = center();
      std::lock_guard lock(c.mu);
      // Compared by serial, not by pointer: an observer that an earlier handler removed and
      // registered again has a new serial and is not called for this post.
      for (const Observer& cur : c.observers) still = still || cur.serial == o.serial;
    }
    if (still) reinterpret_cast<void (*)(id, SEL, id)>(objc_msgSend)(o.observer, o.selector, note);
  }
  release(note);
}

int64_t danglingObservers() {
  Center& c = center();
  std::lock_guard lock(c.mu);
  return c.dangling;
}

void defineFoundation(Classes& c) {
  c.NSObject = defineClass("NSObject", nullptr);
  Class o = c.NSObject;
  addClassMethod(o, "alloc", imp(objectAlloc), "@@:");
  addClassMethod(o, "new", imp(objectNew), "@@:");
  addClassMethod(o, "retain", imp(classSelf), "@@:");
  addClassMethod(o, "release", imp(classNothing), "v@:");
  addClassMethod(o, "autorelease", imp(classSelf), "@@:");
  addMethod(o, "init", imp(objectInit), "@@:");
  addMethod(o, "retain", imp(objectRetain), "@@:");
  addMethod(o, "release", imp(objectRelease), "Vv@:");
  addMethod(o, "autorelease", imp(objectAutorelease), "@@:");
  addMethod(o, "retainCount", imp(objectRetainCount), "Q@:");
  addMethod(o, "dealloc", imp(objectDealloc), "v@:");
  addMethod(o, "isEqual:", imp(objectIsEqual), "c@:@");

  c.NSString = defineClass("NSString", o, newString);
  addClassMethod(c.NSString, "stringWithUTF8String:", imp(stringWithUTF8String), "@@:r*");
  addMethod(c.NSString, "initWithUTF8String:", imp(stringInitUTF8), "@@:r*");
  addMethod(c.NSString, "initWithBytes:length:encoding:", imp(stringInitBytes), "@@:r^vQQ");
  addMethod(c.NSString, "length", imp(stringLength), "Q@:");
  addMethod(c.NSString, "characterAtIndex:", imp(stringCharacterAt), "S@:Q");
  addMethod(c.NSString, "UTF8String", imp(stringUTF8), "r*@:");
  addMethod(c.NSString, "isEqual:", imp(stringIsEqual), "c@:@");

  c.NSMutableDictionary = defineClass("NSMutableDictionary", o, newDictionary);
  addClassMethod(c.NSMutableDictionary, "dictionary", imp(dictionaryClassNew), "@@:");
  addMethod(c.NSMutableDictionary, "setObject:forKey:", imp(dictionarySet), "v@:@@");
  addMethod(c.NSMutableDictionary, "objectForKey:", imp(dictionaryGet), "@@:@");
  addMethod(c.NSMutableDictionary, "count", imp(dictionaryCount), "Q@:");

  c.NSNotification = defineClass("NSNotification", o, newNotification);
  addMethod(c.NSNotification, "name", imp(notificationName), "@@:");
  addMethod(c.NSNotification, "object", imp(notificationObject), "@@:");

  c.NSNotificationCenter = defineClass("NSNotificationCenter", o);
  addClassMethod(c.NSNotificationCenter, "defaultCenter", imp(defaultCenter), "@@:");
  // In the type string, v is the result, the first @ and : are the receiver and selector that
  // every method gets, and @:@@ are the observer, its selector, the name and the object. It has to
  // match centerAdd's parameters.
  addMethod(c.NSNotificationCenter, "addObserver:selector:name:object:", imp(centerAdd), "v@:@:@@");
  addMethod(c.NSNotificationCenter, "removeObserver:", imp(centerRemove), "v@:@");
  addMethod(c.NSNotificationCenter, "removeObserver:name:object:", imp(centerRemoveNamed),
            "v@:@@@");

  c.NSThread = defineClass("NSThread", o);
  addClassMethod(c.NSThread, "isMainThread", imp(threadIsMain), "c@:");
}

}  // namespace kestle::sim
