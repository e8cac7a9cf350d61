// The system-library loader in a process that provides the simulated macOS: only the real paths
// open, each symbol comes only from the library that defines it, and every refusal carries the
// loader's message.
#include "platform/loader.h"

#include <gtest/gtest.h>

#include "sim/macos/platform.h"

// Exported by this executable, but by no system library.
extern "C" __attribute__((visibility("default"))) int kestle_loader_test_probe() {
  // The value is never looked at. What counts is the exported name, which a search of the whole
  // process could find but a lookup in libobjc must refuse.
  return 42;
}

namespace kestle::platform {
namespace {

// These paths are compared character by character, so their spelling matters; the refused paths
// further down differ from them by as little as one letter's case.
constexpr const char* kObjc = "/usr/lib/libobjc.A.dylib";
constexpr const char* kSystem = "/usr/lib/libSystem.B.dylib";
constexpr const char* kAppKit = "/System/Library/Frameworks/AppKit.framework/AppKit";
constexpr const char* kCoreGraphics =
    "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";
constexpr const char* kCoreText = "/System/Library/Frameworks/CoreText.framework/CoreText";
constexpr const char* kCoreFoundation =
    "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation";

// Compares addresses, not just success, so a symbol of the same name from elsewhere would fail.
// Both scopes must behave alike.
TEST(Loader, EachLibraryOpensByItsRealPathAndServesItsOwnSymbols) {
  struct Case {
    const char* path;
    const char* symbol;
    // For a function this is its entry point. For a constant such as NSFontAttributeName it is the
    // address of the variable holding the object, so a user of the symbol has to read through it
    // once to get the object.
    void* address;
  };
  for (Case c : {
           Case{kObjc, "objc_msgSend", reinterpret_cast<void*>(objc_msgSend)},
           Case{kObjc, "objc_autoreleasePoolPush",
                reinterpret_cast<void*>(objc_autoreleasePoolPush)},
           Case{kSystem, "mach_absolute_time", reinterpret_cast<void*>(mach_absolute_time)},
           Case{kAppKit, "NSRectFill", reinterpret_cast<void*>(NSRectFill)},
           Case{kAppKit, "NSFontAttributeName", const_cast<id*>(&NSFontAttributeName)},
           Case{kCoreGraphics, "CGContextFillRect", reinterpret_cast<void*>(CGContextFillRect)},
           Case{kCoreText, "CTLineCreateWithAttributedString",
                reinterpret_cast<void*>(CTLineCreateWithAttributedString)},
           Case{kCoreFoundation, "kCFRunLoopCommonModes", const_cast<id*>(&kCFRunLoopCommonModes)},
       }) {
    for (Scope scope : {Scope::Local, Scope::Global}) {
      auto lib = openLibrary(c.path, scope);
      ASSERT_TRUE(lib) << lib.error().message();
      EXPECT_EQ(lib->path, c.path);
      auto symbol = lookupSymbol(*lib, c.symbol);
      ASSERT_TRUE(symbol) << symbol.error().message();
      EXPECT_EQ(*symbol, c.address) << c.symbol;
    }
  }
}

// Near misses of real paths: a bare file name, another extension or version letter, a missing
// /System, "Appkit" with a small k, and a trailing slash. The empty path is refused like the rest
// and gives "load : dlopen(): tried: '' (no such file)".
TEST(Loader, OnlyTheRealPathsOpen) {
  for (const char* path : {"libobjc.A.dylib", "/usr/lib/libobjc.A.so", "/usr/lib/libobjc.B.dylib",
                           "/Library/Frameworks/AppKit.framework/AppKit",
                           "/System/Library/Frameworks/AppKit.framework/Appkit",
                           "/System/Library/Frameworks/AppKit.framework/AppKit/", ""}) {
    auto lib = openLibrary(path, Scope::Local);
    ASSERT_FALSE(lib) << path;
    EXPECT_EQ(lib.error().message(),
              std::string("load ") + path + ": dlopen(" + path + "): tried: '" + path +
                  "' (no such file)");
  }
}

// Each symbol is asked of a library that does not define it. Several are served by another library
// in the test above, so the refusal comes from the pairing and not from the name.
TEST(Loader, ASymbolComesOnlyFromTheLibraryThatDefinesIt) {
  struct Case {
    const char* path;
    const char* symbol;
  };
  for (Case c : {Case{kAppKit, "objc_msgSend"}, Case{kObjc, "CFRelease"},
                 Case{kCoreGraphics, "NSRectFill"}, Case{kAppKit, "CGContextFillRect"},
                 Case{kCoreFoundation, "mach_absolute_time"}, Case{kSystem, "objc_getClass"},
                 Case{kAppKit, "CTLineGetOffsetForStringIndex"},
                 Case{kObjc, "kestle_loader_test_probe"}, Case{kObjc, "dlopen"}}) {
    // Global scope is the stricter choice here: even libraries opened for everyone to see must not
    // lend their symbols to one another.
    auto lib = openLibrary(c.path, Scope::Global);
    ASSERT_TRUE(lib) << lib.error().message();
    auto symbol = lookupSymbol(*lib, c.symbol);
    ASSERT_FALSE(symbol) << c.path << " " << c.symbol;
    EXPECT_EQ(symbol.error().message(),
              std::string("load ") + c.path + ": symbol " + c.symbol + " not found");
  }
  auto objc = openLibrary(kObjc, Scope::Global);
  ASSERT_TRUE(objc);
  // A null name is reported as "<nil>" instead of being read as a string.
  EXPECT_EQ(lookupSymbol(*objc, nullptr).error().message(),
            "load /usr/lib/libobjc.A.dylib: symbol <nil> not found");
  // A default Library has an empty path, which leaves nothing between "load " and the colon. The
  // lookup fails with an ordinary error although objc_msgSend exists in libobjc.
  EXPECT_EQ(lookupSymbol(Library{}, "objc_msgSend").error().message(),
            "load : symbol objc_msgSend not found");
}

// Failures and successes alternate, so an error left over from one call would spoil the next. The
// open after a failed open and the lookup after a failed lookup must both succeed.
TEST(Loader, AFailureDoesNotLeakIntoTheNextCall) {
  ASSERT_FALSE(openLibrary("/usr/lib/libobjc.dylib", Scope::Local));
  auto objc = openLibrary(kObjc, Scope::Local);
  ASSERT_TRUE(objc);
  ASSERT_FALSE(lookupSymbol(*objc, "CFRelease"));
  EXPECT_TRUE(lookupSymbol(*objc, "sel_registerName"));
  auto missing = openLibrary("/usr/lib/libSystem.dylib", Scope::Local);
  ASSERT_FALSE(missing);
  // The message must name this path, not the libobjc path or the CFRelease symbol refused earlier.
  EXPECT_EQ(missing.error().message(),
            "load /usr/lib/libSystem.dylib: dlopen(/usr/lib/libSystem.dylib): tried: "
            "'/usr/lib/libSystem.dylib' (no such file)");
}

}  // namespace
}  // namespace kestle::platform
