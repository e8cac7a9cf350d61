// The system-library loader in a process without the simulated macOS, as in every real Linux
// host: no path opens, even when the process happens to export a symbol of the platform's name
// (another Objective-C runtime, say), so nothing foreign is ever bound.
#include <gtest/gtest.h>

#include "platform/loader.h"

extern "C" __attribute__((visibility("default"))) void* objc_getClass(const char*) {
  return nullptr;
}

namespace kestle::platform {
namespace {

TEST(LoaderWithoutPlatform, NoPathOpensWhateverTheProcessExports) {
  ASSERT_NE(&objc_getClass, nullptr);
  for (const char* path : {"/usr/lib/libobjc.A.dylib",
                           "/System/Library/Frameworks/AppKit.framework/AppKit", "anything"}) {
    for (Scope scope : {Scope::Local, Scope::Global}) {
      auto lib = openLibrary(path, scope);
      ASSERT_FALSE(lib) << path;
      EXPECT_EQ(lib.error().message(),
                std::string("load ") + path + ": no macOS platform in this process");
    }
  }
}

}  // namespace
}  // namespace kestle::platform
