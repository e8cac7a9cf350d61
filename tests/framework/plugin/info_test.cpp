/*
 * Checks that a plugin's class ID is derived from its text identifier alone in a repeatable way,
 * and that an empty identifier is refused.
 */
#include "framework/plugin/info.h"

#include <gtest/gtest.h>

#include <string>

#include "support/format.h"

namespace kestle::plugin {
namespace {

Info withID(std::string id) {
  Info info;
  info.ID = std::move(id);
  return info;
}

std::string hex(const ClassID& cid) {
  std::string out;
  // Two digits per byte keep leading zeros, so positions in the text match byte positions.
  for (uint8_t b : cid) out += format("%02x", b);
  return out;
}

TEST(Info, ClassIDIsMD5WithVersionAndVariantBits) {
  // Byte 6 gets 4 as its upper half (0xb2 becomes 0x42), and byte 8 gets 10 as its top two bits
  // (0xe9 becomes 0xa9).
  struct Case {
    const char* id;
    const char* want;
  } cases[] = {
      // MD5 900150983cd24fb0d6963f7d28e17f72: byte 8 0xd6 becomes 0x96, byte 6 keeps 0x4f.
      {"abc", "900150983cd24fb096963f7d28e17f72"},
      // MD5 d41d8cd98f00b204e9800998ecf8427e: byte 6 0xb2 becomes 0x42, byte 8 0xe9 becomes 0xa9.
      {"", "d41d8cd98f004204a9800998ecf8427e"},
  };
  for (const Case& c : cases) {
    Info info = withID(c.id);
    EXPECT_EQ(hex(info.UID()), c.want) << c.id;
    EXPECT_EQ(info.UID(), generateDeterministicUID(info));
  }
  Info normal = withID("com.example.larkspan");
  Info headless = withID("com.example.larkspan.headless");
  EXPECT_NE(normal.UID(), headless.UID());
}

TEST(Info, ValidateUIDRefusesAnEmptyIdentifier) {
  // UID() still hashes an empty identifier, as shown above; the refusal comes from this separate
  // check.
  EXPECT_TRUE(Info{}.ValidateUID() == ErrEmptyPluginID);
  EXPECT_EQ(ErrEmptyPluginID.message(), "plugin ID cannot be empty");
  EXPECT_FALSE(withID("x").ValidateUID());
}

}  // namespace
}  // namespace kestle::plugin
