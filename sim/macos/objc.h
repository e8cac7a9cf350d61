// The Objective-C runtime's C interface as the simulated macOS platform exports it: the types and
// functions under their real names and calling conventions. Test programs and tools include this;
// the module never does (it binds the same names at run time). Layer: simulated platform.
#pragma once

#include <cstddef>
#include <cstdint>

#define KESTLE_SIM_EXPORT __attribute__((visibility("default")))

extern "C" {

struct objc_object;
struct objc_class;
struct objc_selector;
struct objc_method;
typedef objc_object* id;
typedef objc_class* Class;
typedef objc_selector* SEL;
typedef objc_method* Method;
typedef void (*IMP)(void);
typedef signed char BOOL;

// The super-call record: the receiver and the class whose implementation is wanted.
struct objc_super {
  id receiver;
  Class super_class;
};

KESTLE_SIM_EXPORT Class objc_getClass(const char* name);
KESTLE_SIM_EXPORT Class objc_lookUpClass(const char* name);
KESTLE_SIM_EXPORT SEL sel_registerName(const char* name);
KESTLE_SIM_EXPORT const char* sel_getName(SEL sel);
KESTLE_SIM_EXPORT Class objc_allocateClassPair(Class superclass, const char* name,
                                               size_t extraBytes);
KESTLE_SIM_EXPORT void objc_registerClassPair(Class cls);
KESTLE_SIM_EXPORT void objc_disposeClassPair(Class cls);
KESTLE_SIM_EXPORT BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
KESTLE_SIM_EXPORT Method class_getInstanceMethod(Class cls, SEL name);
KESTLE_SIM_EXPORT const char* method_getTypeEncoding(Method m);
KESTLE_SIM_EXPORT IMP method_getImplementation(Method m);
KESTLE_SIM_EXPORT const char* class_getName(Class cls);
KESTLE_SIM_EXPORT Class class_getSuperclass(Class cls);
KESTLE_SIM_EXPORT void* objc_autoreleasePoolPush(void);
KESTLE_SIM_EXPORT void objc_autoreleasePoolPop(void* token);

// The message senders: cast to the message's shape before calling, as on the real platform.
KESTLE_SIM_EXPORT void objc_msgSend(void);
KESTLE_SIM_EXPORT void objc_msgSend_stret(void);
KESTLE_SIM_EXPORT void objc_msgSendSuper(void);

}  // extern "C"
