/*
 * Pins what the plugin reports about itself in its headless and its ordinary form, and checks that
 * the processors it creates are of the matching form and are separate objects.
 */
#include "plugins/larkspan/larkspan.h"

#include <gtest/gtest.h>

#include "plugins/larkspan/processor.h"
#include "support/format.h"

namespace larkspan {
namespace {

std::string hex(const kestle::plugin::ClassID& id) {
  std::string s;
  // Two digits per byte keep leading zeros, so the byte 0x06 adds "06" and the text lines up with
  // the table's.
  for (uint8_t b : id) s += kestle::format("%02x", b);
  return s;
}

// The identifiers, and so the class IDs, are what host projects store: they must never change.
TEST(Description, BothClassesAsRegistered) {
  struct Case {
    bool headless;
    const char* id;
    const char* name;
    const char* classID;
  } cases[] = {
      {false, "example.pelmark.larkspan", "Quillon", "947ae2f1069b4f448b7e772c2ce64d56"},
      {true, "example.pelmark.larkspan.headless", "Quillon (Headless)",
       "d3b31ecda92b48d9979435ad7125af91"},
  };
  for (const Case& c : cases) {
    const larkspan plugin(c.headless);
    const kestle::plugin::Info info = plugin.GetInfo();
    EXPECT_EQ(info.ID, c.id);
    EXPECT_EQ(info.Name, c.name);
    EXPECT_EQ(info.Version, "1.0.0");
    EXPECT_EQ(info.Vendor, "Pelmark Example");
    EXPECT_EQ(info.Category, "Fx|Delay");
    EXPECT_FALSE(info.ValidateUID());
    EXPECT_EQ(hex(info.UID()), c.classID);

    std::unique_ptr<kestle::plugin::Processor> created = plugin.CreateProcessor();
    auto* effect = dynamic_cast<processor*>(created.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->headless(), c.headless);
    // The temporary lives to the end of this statement while created still owns its object, so
    // equal addresses could only mean a shared processor.
    EXPECT_NE(plugin.CreateProcessor().get(), created.get());  // one per instance
  }
}

}  // namespace
}  // namespace larkspan
