// The simulated Objective-C runtime: class pairs, methods, the three message senders with every
// argument shape, nil receivers, reference counts and autorelease pools.
#include <gtest/gtest.h>

#include <string>

#include "sim/macos/driver.h"
#include "sim/macos/geometry.h"
#include "sim/macos/runtime.h"

namespace kestle::sim {
namespace {

// Six integer and eight vector registers, then arguments on the stack.
double manyArguments(id, SEL, int a, double b, long c, double d, float e, double f, double g,
                     double h, double i, double j, long k, long l, long m, double n, int o) {
  // Each argument has its own power of ten, so with one-digit values a lost or swapped argument
  // shows up as a wrong digit. self, _cmd, a, c, k and l fill the integer registers and b to j the
  // vector ones, which leaves m, n and o for the stack.
  return a + b * 10 + c * 100 + d * 1e3 + e * 1e4 + f * 1e5 + g * 1e6 + h * 1e7 + i * 1e8 +
         j * 1e9 + k * 1e10 + l * 1e11 + m * 1e12 + n * 1e13 + o * 1e14;
}
// Four doubles are too large to return in registers, so this result comes back through memory and
// callers must use sendStret.
Rect rectPlusOne(id, SEL, Rect r) {
  return Rect{{r.origin.x + 1, r.origin.y + 1}, {r.size.width + 1, r.size.height + 1}};
}
Point pointOf(id, SEL, double x, double y) {
  return Point{x, y};
}
long baseValue(id, SEL) {
  return 1;
}
// The super call names KTBase outright instead of deriving it from self's class, and finds it by
// name, so KTBase must be registered before this runs.
long subValue(id self, SEL) {
  return 10 + sendSuper<long>(self, objc_getClass("KTBase"), "value");
}

// The class comes back unregistered: callers add their methods first, then register it or dispose
// of it.
Class makeClass(const char* name, Class super) {
  Class cls = objc_allocateClassPair(super, name, 0);
  EXPECT_NE(cls, nullptr);
  return cls;
}

TEST(Runtime, ClassPairsAreVisibleOnlyOnceRegisteredAndNamesAreUnique) {
  Class cls = makeClass("KTPair", objc_getClass("NSObject"));
  EXPECT_EQ(objc_getClass("KTPair"), nullptr);
  // An allocated pair reserves its name even while lookups can't see it yet.
  EXPECT_EQ(objc_allocateClassPair(objc_getClass("NSObject"), "KTPair", 0), nullptr);
  objc_registerClassPair(cls);
  EXPECT_EQ(objc_getClass("KTPair"), cls);
  EXPECT_STREQ(class_getName(cls), "KTPair");
  EXPECT_EQ(class_getSuperclass(cls), objc_getClass("NSObject"));
  objc_disposeClassPair(cls);
  EXPECT_EQ(objc_getClass("KTPair"), nullptr);
  // Disposal gives the name back, even for a pair with another superclass.
  EXPECT_NE(objc_allocateClassPair(objc_getClass("NSView"), "KTPair", 0), nullptr);
  EXPECT_EQ(objc_getClass("NoSuchClass"), nullptr);
}

TEST(Runtime, MethodsOverrideButDoNotReplaceAndKeepTheirEncodings) {
  Class view = objc_getClass("NSView");
  Method drawRect = class_getInstanceMethod(view, sel_registerName("drawRect:"));
  ASSERT_NE(drawRect, nullptr);
  EXPECT_STREQ(method_getTypeEncoding(drawRect), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");

  Class cls = makeClass("KTOverride", view);
  SEL isFlipped = sel_registerName("isFlipped");
  // Before the override, lookup climbs to the superclass and answers the very same Method.
  EXPECT_EQ(class_getInstanceMethod(cls, isFlipped), class_getInstanceMethod(view, isFlipped));
  // The unary plus turns the captureless lambda into a plain function pointer, which imp needs to
  // take its address as an IMP.
  IMP yes = imp(+[](id, SEL) -> BOOL { return 1; });
  EXPECT_TRUE(class_addMethod(cls, isFlipped, yes, "c@:"));
  // Adding succeeds over an inherited method but not over one the class itself already has.
  EXPECT_FALSE(class_addMethod(cls, isFlipped, yes, "c@:"));
  EXPECT_EQ(method_getImplementation(class_getInstanceMethod(cls, isFlipped)), yes);
  // Selectors are unique per name, so they can be compared as pointers.
  EXPECT_EQ(sel_registerName("isFlipped"), isFlipped);
  EXPECT_STREQ(sel_getName(isFlipped), "isFlipped");
  objc_registerClassPair(cls);

  id obj = send<id>(send<id>(reinterpret_cast<id>(cls), "alloc"), "init");
  EXPECT_TRUE(send<BOOL>(obj, "isFlipped"));
  release(obj);
}

TEST(Runtime, AMethodsEncodingMustFitItsSelectorAndTheMethodItOverrides) {
  Class cls = makeClass("KTEncodings", objc_getClass("NSView"));
  // Never called, so one function can stand in for every signature; only the encodings are judged.
  IMP any = imp(+[](id, SEL) {});
  struct Case {
    const char* selector;
    const char* types;
    bool added;
  };
  // For example, "c16@0:8" is "c@:" once its offsets are dropped, so it fits isFlipped.
  // "ktMissing:" has one colon, yet "v@:" describes nothing after self and _cmd, so it is refused.
  for (Case c : {
           // Overrides keep the inherited shape; offsets and qualifiers do not change it.
           Case{"drawRect:", "v@:{CGRect={CGPoint=dd}{CGSize=dd}}", true},
           Case{"isFlipped", "c16@0:8", true},
           Case{"viewWillMoveToWindow:", "v24@0:8@\"NSWindow\"16", true},
           Case{"release", "Vv@:", true},
           Case{"setNeedsDisplay:", "v@:B", false},  // BOOL is signed char here
           Case{"isOpaque", "B@:", false},
           Case{"acceptsFirstMouse:", "c@:", false},
           Case{"mouseDown:", "v@:@@", false},
           Case{"convertPoint:fromView:", "{CGSize=dd}@:{CGPoint=dd}@", false},
           Case{"bounds", "zzz", false},
           // New methods: a result, self, _cmd, and one argument per colon.
           Case{"ktResigned:", "v@:@", true},
           Case{"ktNothing", "v@:", true},
           Case{"ktTwo::", "v24@0:8^{CGPoint=dd}16[4i]20", true},
           Case{"ktMissing:", "v@:", false},
           Case{"ktExtra", "v@:@", false},
           Case{"ktNoSelf", "v:@", false},
           Case{"ktBroken:", "v@:{CGPoint=dd", false},
           Case{"ktEmpty", "", false},
           Case{"ktZ", "zzz", false},
       }) {
    EXPECT_EQ(class_addMethod(cls, sel(c.selector), any, c.types) != 0, c.added)
        << c.selector << " " << c.types;
  }
  EXPECT_FALSE(class_addMethod(cls, sel("ktNull"), any, nullptr));
  // The class was never registered and has no instances, so it can be disposed of directly.
  objc_disposeClassPair(cls);
}

TEST(Runtime, EveryArgumentShapeSurvivesTheTrampolines) {
  Class cls = makeClass("KTShapes", objc_getClass("NSObject"));
  // The encoding lists no arguments because the selector has no colon; the real signature is known
  // only to the cast at the call.
  class_addMethod(cls, sel("many"), imp(manyArguments), "d@:");
  class_addMethod(cls, sel("rectPlusOne:"), imp(rectPlusOne), "{CGRect}@:{CGRect}");
  class_addMethod(cls, sel("pointOf::"), imp(pointOf), "{CGPoint}@:dd");
  objc_registerClassPair(cls);
  id obj = send<id>(reinterpret_cast<id>(cls), "new");

  // The cast must repeat the exact signature, since the compiler places the arguments by it.
  // Through a variadic type, for instance, the float would be passed as a double.
  double many =
      reinterpret_cast<double (*)(id, SEL, int, double, long, double, float, double, double, double,
                                  double, double, long, long, long, double, int)>(objc_msgSend)(
          obj, sel("many"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6);
  // Read from the right, the digits are the arguments in order: 1 to 9, then 1 to 6.
  EXPECT_DOUBLE_EQ(many, 654321987654321.0);
  Rect r = sendStret<Rect, Rect>(obj, "rectPlusOne:", Rect{{1, 2}, {3, 4}});
  EXPECT_EQ(r.origin.x, 2);
  EXPECT_EQ(r.origin.y, 3);
  EXPECT_EQ(r.size.width, 4);
  EXPECT_EQ(r.size.height, 5);
  Point p = send<Point, double, double>(obj, "pointOf::", 0.25, -8.5);
  // 0.25 and -8.5 are exact in binary, so plain equality is enough.
  EXPECT_EQ(p.x, 0.25);
  EXPECT_EQ(p.y, -8.5);
  release(obj);
}

TEST(Runtime, SuperCallsRunTheNamedClassesImplementation) {
  Class base = makeClass("KTBase", objc_getClass("NSObject"));
  class_addMethod(base, sel("value"), imp(baseValue), "q@:");
  objc_registerClassPair(base);
  Class sub = makeClass("KTSub", base);
  class_addMethod(sub, sel("value"), imp(subValue), "q@:");
  // The superclass had to be registered first, as subValue looks it up by name.
  objc_registerClassPair(sub);
  id obj = send<id>(reinterpret_cast<id>(sub), "new");
  // subValue adds 10 to the 1 from KTBase.
  EXPECT_EQ(send<long>(obj, "value"), 11);
  // The search starts in the class passed, not in its superclass, so KTBase's own method answers
  // although the object is a KTSub.
  EXPECT_EQ(sendSuper<long>(obj, base, "value"), 1);
  release(obj);
}

TEST(Runtime, MessagesToNilAnswerZero) {
  // The selector need not exist anywhere. The cases cover an integer, a floating-point and a
  // two-double struct result, which come back in different registers, and then the super sender.
  EXPECT_EQ(send<long>(nullptr, "anything"), 0);
  EXPECT_EQ(send<double>(nullptr, "anything"), 0.0);
  Point p = send<Point>(nullptr, "locationInWindow");
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(sendSuper<long>(nullptr, objc_getClass("NSObject"), "retainCount"), 0);
}

TEST(Runtime, ReleaseFreesAtZeroAndPoolsReleaseWhatTheyHold) {
  id nsobject = reinterpret_cast<id>(objc_getClass("NSObject"));
  // Counts are compared with this baseline, since other objects may already be alive.
  int64_t before = liveObjects();
  id kept = send<id>(nsobject, "new");
  EXPECT_EQ(send<id>(kept, "retain"), kept);
  EXPECT_EQ(send<unsigned long>(kept, "retainCount"), 2u);

  void* outer = objc_autoreleasePoolPush();
  // Hands one of the two references to the outer pool; the count drops only when that pool is
  // popped.
  send<id>(kept, "autorelease");
  void* inner = objc_autoreleasePoolPush();
  // The inner pool holds the sole reference to this object, so popping frees it.
  send<id>(send<id>(nsobject, "new"), "autorelease");
  EXPECT_EQ(liveObjects(), before + 2);
  objc_autoreleasePoolPop(outer);  // pops the inner pool as well
  // The inner pool's object is gone and kept went from 2 references to 1, so only kept remains
  // above the baseline.
  EXPECT_EQ(liveObjects(), before + 1);
  objc_autoreleasePoolPop(inner);  // no longer a live pool: nothing happens
  EXPECT_EQ(send<unsigned long>(kept, "retainCount"), 1u);
  send(kept, "release");
  EXPECT_EQ(liveObjects(), before);
  // Zero means that each autorelease found an open pool.
  EXPECT_EQ(autoreleasesWithoutPool(), 0);
}

}  // namespace
}  // namespace kestle::sim
