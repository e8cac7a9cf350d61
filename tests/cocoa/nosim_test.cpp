// The toolkit and uitimer in a process that does not provide the platform, as in every real
// Linux host: each binding fails cleanly with the loader's message, the failure is final, and
// argument checks still come first.
#include <gtest/gtest.h>

#include "cocoa/text_line_darwin.h"
#include "cocoa/view_darwin.h"
#include "ui/uitimer/uitimer.h"

namespace kestle::cocoa {
namespace {

using namespace std::chrono_literals;

const char* const kRuntimeMissing =
    "load /usr/lib/libobjc.A.dylib: no macOS platform in this process";

int parentStandIn;  // never touched: the binding fails before any message

TEST(WithoutPlatform, OpenFailsWithTheLoadersMessageEveryTime) {
  auto first = Open(&parentStandIn, 301, 146, 20ms, [] {});
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message(), kRuntimeMissing);
  auto second = Open(&parentStandIn, 301, 146, 0ns, nullptr);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), first.error());
  EXPECT_EQ(Open(nullptr, 301, 146, 0ns, nullptr).error(), ErrInvalidAttachment);
}

TEST(WithoutPlatform, TextBindingsFailWithTheRuntimesErrorLoggedOnce) {
  auto runtime = load();
  ASSERT_FALSE(runtime);
  EXPECT_EQ(loadTextPaint().error(), runtime.error());
  testing::internal::CaptureStderr();
  auto line = loadTextLine();
  DrawTextLine("Delay 100 ms", nullptr, 0, 0);
  DrawTextLine("", nullptr, 0, 0);
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error(), runtime.error());
  ASSERT_GT(log.size(), 20u);
  EXPECT_EQ(log.substr(20), std::string(kRuntimeMissing) + "\n");
}

TEST(WithoutPlatform, UITimerFailsWithTheLoadersMessage) {
  auto stop = ui::uitimer::Start(20ms, [] {});
  ASSERT_FALSE(stop);
  EXPECT_EQ(stop.error().message(),
            "load /System/Library/Frameworks/CoreFoundation.framework/CoreFoundation: no macOS "
            "platform in this process");
  EXPECT_EQ(ui::uitimer::Start(20ms, [] {}).error(), stop.error());
  EXPECT_EQ(ui::uitimer::Start(0ns, [] {}).error(), ui::uitimer::ErrInvalidTimer);
}

}  // namespace
}  // namespace kestle::cocoa
