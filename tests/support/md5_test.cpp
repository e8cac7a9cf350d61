/*
 * Hashes fixed strings with md5, turns each digest into lowercase hex and compares it with the
 * expected text; a mismatch prints the input.
 */
#include "support/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kestle {
namespace {

std::string hex(const Md5Digest& d) {
  std::string s;
  // Room for two hex digits and the zero that snprintf appends. The 02 in the format keeps leading
  // zeros: byte 0x0c becomes "0c", not "c".
  char b[3];
  for (uint8_t v : d) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(md5(c.input)), c.digest) << c.input;
}

}  // namespace
}  // namespace kestle
