// The system-library loader outside Apple: every path opens the process's global scope, symbols
// the executable exports are found, and missing ones fail with the loader's own message.
#include "platform/loader.h"

#include <gtest/gtest.h>

extern "C" __attribute__((visibility("default"))) int kestle_loader_test_probe() {
  return 42;
}

namespace kestle::platform {
namespace {

TEST(Loader, AnyPathOpensTheGlobalScopeAndFindsExportedSymbols) {
  for (Scope scope : {Scope::Local, Scope::Global}) {
    auto lib = openLibrary("/System/Library/Frameworks/AppKit.framework/AppKit", scope);
    ASSERT_TRUE(lib) << lib.error().message();
    EXPECT_EQ(lib->path, "/System/Library/Frameworks/AppKit.framework/AppKit");
    auto probe = lookupFunction<int (*)()>(*lib, "kestle_loader_test_probe");
    ASSERT_TRUE(probe) << probe.error().message();
    EXPECT_EQ(*probe, &kestle_loader_test_probe);
    EXPECT_EQ((*probe)(), 42);
  }
}

TEST(Loader, MissingSymbolsFailWithTheLoadersMessage) {
  auto lib = openLibrary("/usr/lib/libobjc.A.dylib", Scope::Global);
  ASSERT_TRUE(lib);
  auto missing = lookupSymbol(*lib, "objc_msgSend");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(),
            "load /usr/lib/libobjc.A.dylib: symbol objc_msgSend not found");
  EXPECT_EQ(lookupSymbol(*lib, nullptr).error().message(),
            "load /usr/lib/libobjc.A.dylib: symbol <nil> not found");
  EXPECT_EQ(lookupSymbol(Library{}, "kestle_loader_test_probe").error().message(),
            "load : symbol kestle_loader_test_probe not found");
}

}  // namespace
}  // namespace kestle::platform
