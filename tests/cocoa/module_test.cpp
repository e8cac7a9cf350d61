// The container inside a module loaded with dlopen, local scope, as a host loads a plug-in: the
// platform the host process exports is what its bindings find.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "sim/macos/driver.h"

namespace {

TEST(LoadedModule, BindsThePlatformOfTheHostProcess) {
  void* module = dlopen(KESTLE_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto open = reinterpret_cast<bool (*)(void*)>(dlsym(module, "kestle_probe_open"));
  auto close = reinterpret_cast<int (*)()>(dlsym(module, "kestle_probe_close"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  id window = kestle::sim::createWindow(400, 300, false);
  ASSERT_TRUE(open(kestle::sim::hostView(window)));
  ASSERT_EQ(kestle::sim::subviews(kestle::sim::hostView(window)).size(), 1u);
  EXPECT_EQ(kestle::sim::frameOf(kestle::sim::subviews(kestle::sim::hostView(window))[0]).origin.y,
            154);
  ASSERT_TRUE(kestle::sim::runMainLoop(0.06));
  EXPECT_EQ(close(), 3);
  EXPECT_TRUE(kestle::sim::subviews(kestle::sim::hostView(window)).empty());
  EXPECT_EQ(kestle::sim::scheduledTimers(), 0u);
  kestle::sim::closeWindow(window);
}

}  // namespace
