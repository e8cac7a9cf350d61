// Class registration and the product record: what gets published, and every refusal.
#include <gtest/gtest.h>

#include "core/registration/classes.h"
#include "core/registration/factory_info.h"
#include "core/registration/product.h"
#include "fake_processor.h"

namespace kestle::core {
namespace {

using testing::FakePlugin;
using testing::PlainProcessor;
using PluginList = std::vector<std::shared_ptr<const plugin::Plugin>>;

// Registers small fake plugins, directly or through a Product, and reads back the two things they
// share across the whole process: the published class list and the factory information. Both
// outlive a test, so a test that compares against them takes a snapshot first, and the test of the
// defaults must run before any product brings its own information. A returned Error converts to
// true on failure, which is why a successful registration is checked with ASSERT_FALSE.
std::shared_ptr<const plugin::Plugin> fake(std::string id, std::string name = "Fake") {
  return std::make_shared<FakePlugin<PlainProcessor>>(std::move(id), std::move(name));
}

// First in the file: the process has not changed the factory information yet.
TEST(FactoryInfo, StartsAtTheFrameworkDefaults) {
  Product empty{"Empty", FactoryInfo{}, {fake("test.defaults")}};
  ASSERT_FALSE(empty.Register());
  FactoryInfo info = currentFactoryInfo();
  EXPECT_EQ(info.Vendor, "Kestle");
  EXPECT_EQ(info.URL, "https://kestle.example");
  EXPECT_EQ(info.Email, "support@kestle.example");
}

TEST(RegisterClasses, PublishesTheClassesInOrderWithDerivedIDs) {
  ASSERT_FALSE(RegisterClasses({fake("abc", "First"), fake("abd", "Second")}));
  std::shared_ptr<const ClassList> classes = factoryClasses();
  ASSERT_EQ(classes->size(), 2u);
  // The expected bytes are written out, not computed, so any change in how a class ID follows from
  // the plugin ID fails here. "abd" differs by one letter and must get another ID.
  const plugin::ClassID abc = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                               0x96, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ((*classes)[0].cid, abc);
  EXPECT_EQ((*classes)[0].name, "First");
  EXPECT_EQ((*classes)[1].name, "Second");
  EXPECT_NE((*classes)[1].cid, abc);
}

TEST(RegisterClasses, RefusalsPublishNothing) {
  auto same = fake("test.same");
  struct Case {
    PluginList plugins;
    // The number in a message is the zero-based position of the refused plugin. In the second case
    // the valid plugin at 0 must not be published either, and in the last the repeat at 1 is
    // blamed, not the first use.
    const char* message;
  } cases[] = {
      {{}, "register classes: at least one plugin is required"},
      {{fake("test.a"), nullptr}, "register class 1: plugin is nil"},
      {{fake("")}, "register class 0: plugin ID cannot be empty"},
      {{same, same}, "register class 1: duplicate class ID for \"test.same\""},
  };
  // Publishes a known list for the refusals to leave in place.
  ASSERT_FALSE(RegisterClasses({fake("test.before")}));
  std::shared_ptr<const ClassList> before = factoryClasses();
  for (const Case& c : cases) {
    Error e = RegisterClasses(c.plugins);
    EXPECT_EQ(e.message(), c.message);
    // Compares shared pointers, not contents: even republishing an equal list would fail.
    EXPECT_EQ(factoryClasses(), before) << c.message;
  }
  // The cause can still be matched with is() although the message gained the class position.
  EXPECT_TRUE(is(RegisterClasses({fake("")}), plugin::ErrEmptyPluginID));
}

TEST(Product, WithoutPluginsChangesNothing) {
  std::shared_ptr<const ClassList> before = factoryClasses();
  FactoryInfo infoBefore = currentFactoryInfo();
  // An empty plugin list is no error for a Product, whereas RegisterClasses refuses one. The
  // vendor given here must not be published.
  Product nothing{"Nothing", FactoryInfo{"Other", "https://other.example", "x@other.example"}, {}};
  EXPECT_FALSE(nothing.Register());
  EXPECT_EQ(factoryClasses(), before);
  EXPECT_EQ(currentFactoryInfo().Vendor, infoBefore.Vendor);
}

TEST(Product, ReplacesTheFactoryInfoAsAWhole) {
  Product p{"Larkspan",
            FactoryInfo{"Pelmark Example", "https://pelmark.example", ""},
            {fake("test.product")}};
  ASSERT_FALSE(p.Register());
  FactoryInfo info = currentFactoryInfo();
  EXPECT_EQ(info.Vendor, "Pelmark Example");
  EXPECT_EQ(info.URL, "https://pelmark.example");
  // The empty email is published as given; it is not filled in from the earlier information field
  // by field.
  EXPECT_EQ(info.Email, "");
  EXPECT_EQ(factoryClasses()->size(), 1u);
}

TEST(Product, ErrorsNameTheProduct) {
  auto same = fake("test.twice");
  Product p{"Larkspan", FactoryInfo{}, {same, same}};
  Error e = p.Register();
  EXPECT_EQ(e.message(), "Larkspan: register class 1: duplicate class ID for \"test.twice\"");

  ::testing::internal::CaptureStderr();
  // MustRegister reports the same error on standard error and, as the next check shows, returns to
  // its caller.
  p.MustRegister();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kestle: Larkspan: register class 1: duplicate class ID for \"test.twice\"\n");
}

}  // namespace
}  // namespace kestle::core
