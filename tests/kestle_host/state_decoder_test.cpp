// The state decoder on hand-made Kestle state bytes: the 115-byte stream of the delay effect,
// version 1, trailing bytes, and every refusal with its text.
#include "tools/kestle-host/state_decoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace kestle::host_tool {
namespace {

// Little-endian stream builder.
struct Bytes {
  std::vector<uint8_t> b;
  // Appends the characters without the closing zero, since a tag in the stream has no terminator.
  // The length comes from strlen, so a text with a zero byte inside would be cut there.
  Bytes& raw(const char* s) {
    b.insert(b.end(), s, s + std::strlen(s));
    return *this;
  }
  template <class T>
  Bytes& le(T v) {
    // The value's bytes go into a zeroed 64-bit word and leave it lowest byte first, so T may be
    // an integer or a floating type of up to 8 bytes. uint32_t{2} becomes 02 00 00 00.
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof v);
    for (size_t i = 0; i < sizeof v; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  // One parameter takes 12 bytes: a 4-byte id, then the 8 bytes of the double.
  Bytes& entry(uint32_t id, double v) { return le(id).le(v); }
};

// The delay effect's custom block: magic, active program, nine floats.
Bytes larkspanBlock(uint8_t active, const float (&values)[9]) {
  Bytes blk;
  // The type of the argument sets the width, so active must stay a uint8_t to take one byte. The
  // block is then 4 + 1 + 9 * 4 = 41 bytes.
  blk.raw("LKS1").le(active);
  for (float v : values) blk.le(v);
  return blk;
}

// Keeps the delay length twice, as a double in the entry for id 0 and as a float in the custom
// block, and the description prints 0.1 for both.
Bytes delayState() {
  const float values[9] = {0.1f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0};
  Bytes block = larkspanBlock(0, values);
  Bytes s;
  s.raw("KESTLE").le(uint32_t{2}).le(int32_t{4});
  s.entry(0, 0.1).entry(1, 0.0).entry(2, 1.0).entry(3, 0.0);
  // A version 2 stream puts a marker and a 64-bit length before the block. The length is taken
  // from the built block, so the two cannot disagree.
  s.le(uint32_t{1}).le(uint64_t{block.b.size()});
  s.b.insert(s.b.end(), block.b.begin(), block.b.end());
  return s;
}

TEST(StateDecoder, DelayEffectStream) {
  const Bytes s = delayState();
  // 6 magic + 4 version + 4 count + 4 * 12 entries + 4 marker + 8 length + 41 block = 115.
  ASSERT_EQ(s.b.size(), 115u);
  ASSERT_TRUE(isKestleState(s.b));
  Result<KestleState> st = decodeKestleState(s.b);
  ASSERT_TRUE(st) << st.error().message();
  EXPECT_EQ(st->version, 2u);
  ASSERT_EQ(st->entries.size(), 4u);
  // Comparing the bit pattern shows that the double came through unchanged, which a comparison
  // with a tolerance would not.
  EXPECT_EQ(st->entries[0].bits, std::bit_cast<uint64_t>(0.1));
  EXPECT_EQ(st->entries[2].value, 1.0);
  EXPECT_EQ(st->custom.size(), 41u);
  EXPECT_EQ(st->trailing, 0u);

  // Names id 0 alone, so the expected text shows both forms: a named line with the value's own
  // text, 0.1 * 1000 = 100 ms, and bare lines for ids 1 to 3.
  auto labeler = [](uint32_t id, double v) -> std::optional<ParameterLabel> {
    if (id == 0) return ParameterLabel{"Delay Length", std::to_string(static_cast<int>(v * 1000)) + " ms"};
    return std::nullopt;
  };
  // The nine floats are printed as three programs of three, so 0.1, 0 and 1 make up program 0.
  EXPECT_EQ(describeKestleState(*st, labeler),
            "Kestle state, version 2, 4 parameters\n"
            "  id 0 \"Delay Length\": 0.1 (100 ms)\n"
            "  id 1: 0\n"
            "  id 2: 1\n"
            "  id 3: 0\n"
            "  custom block \"LKS1\": active program 0\n"
            "    program 0: 0.1 0 1\n"
            "    program 1: 0 0 0\n"
            "    program 2: 0 0 0\n");
}

TEST(StateDecoder, VersionOneCustomRunsToTheEndAndVersionTwoIgnoresTrailingBytes) {
  Bytes v1;
  // Version 1 has no length field. The 5 is the marker, where a value other than 1 also announces
  // a block, and the block is all six bytes that follow, not five.
  v1.raw("KESTLE").le(uint32_t{1}).le(int32_t{1}).entry(77, 0.5).le(uint32_t{5}).raw("abcdef");
  Result<KestleState> a = decodeKestleState(v1.b);
  ASSERT_TRUE(a) << a.error().message();
  EXPECT_TRUE(a->hasCustom);
  EXPECT_EQ(a->custom, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));

  Bytes v2;
  // Marker 0 ends the state with no length after it, so the three letters are counted as trailing
  // and not taken for a block.
  v2.raw("KESTLE").le(uint32_t{2}).le(int32_t{0}).le(uint32_t{0}).raw("xyz");
  Result<KestleState> b = decodeKestleState(v2.b);
  ASSERT_TRUE(b) << b.error().message();
  EXPECT_FALSE(b->hasCustom);
  EXPECT_EQ(b->trailing, 3u);
  EXPECT_EQ(describeKestleState(*b, nullptr),
            "Kestle state, version 2, 0 parameters\n"
            "  no custom block\n"
            "  3 bytes after the end of the state, never read\n");

  // A block that does not start with the LKS1 magic is still accepted, and is described by its
  // size and a hex dump.
  Bytes other;
  other.raw("KESTLE").le(uint32_t{2}).le(int32_t{0}).le(uint32_t{1}).le(uint64_t{3}).raw("abc");
  Result<KestleState> c = decodeKestleState(other.b);
  ASSERT_TRUE(c);
  EXPECT_EQ(describeKestleState(*c, nullptr),
            "Kestle state, version 2, 0 parameters\n"
            "  custom block: 3 bytes\n"
            "    61 62 63\n");
}

TEST(StateDecoder, RefusalsCarryTheFormatsTexts) {
  // Builds the 14 bytes up to and including the parameter count. It returns them by value, so a
  // case can append its own fields.
  auto head = [](uint32_t version, int32_t count) {
    Bytes s;
    s.raw("KESTLE").le(version).le(count);
    return s;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // A field with no bytes left gives "EOF" and one cut partway gives "unexpected EOF": two of a
  // value's eight bytes are a cut, none of a block's four are a plain end. The huge count has to
  // fail at the first missing id, so the count alone must not decide how much memory is taken. The
  // length of 67108865 is one above the limit and is refused before the absent block is noticed.
  const Case cases[] = {
      {"five bytes", Bytes().raw("KESTL").b, "read state header: unexpected EOF"},
      {"empty", {}, "read state header: EOF"},
      {"bad magic", Bytes().raw("KESTLX").le(uint32_t{2}).b, "invalid state format: bad magic header"},
      {"version 0", head(0, 0).b, "unsupported state version: 0 (supported: 1..2)"},
      {"version 3", head(3, 0).b, "unsupported state version: 3 (supported: 1..2)"},
      {"no count", Bytes().raw("KESTLE").le(uint32_t{2}).b, "read parameter count: EOF"},
      {"negative count", head(2, -1).b, "invalid state format: negative parameter count -1"},
      {"huge count", head(2, 2147483647).b, "read parameter id: EOF"},
      {"cut value", head(2, 1).le(uint32_t{4}).le(uint16_t{1}).b, "read parameter 4 value: unexpected EOF"},
      {"no marker", head(2, 0).b, "read custom state marker: EOF"},
      {"no length", head(2, 0).le(uint32_t{1}).b, "read custom state length: EOF"},
      {"length above limit", head(2, 0).le(uint32_t{1}).le(uint64_t{67108865}).b,
       "invalid state format: custom state length 67108865 exceeds limit 67108864"},
      {"short block", head(2, 0).le(uint32_t{1}).le(uint64_t{4}).raw("ab").b,
       "skip custom state: unexpected EOF"},
      {"missing block", head(2, 0).le(uint32_t{1}).le(uint64_t{4}).b, "skip custom state: EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<KestleState> r = decodeKestleState(c.bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), c.message);
  }
  // Callers can tell these two refusals apart by kind as well as by text, so the kind is checked
  // with other bad values, 9 and -4.
  EXPECT_TRUE(is(decodeKestleState(head(9, 0).b).error(), ErrUnsupportedVersion));
  EXPECT_TRUE(is(decodeKestleState(head(2, -4).b).error(), ErrInvalidFormat));
}

TEST(StateDecoder, OtherPluginsStateAsHex) {
  std::vector<uint8_t> bytes(70);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  EXPECT_FALSE(isKestleState(bytes));
  // The limit of 20 bytes gives one full row of 16 and a row of 4, with offsets in hex, and leaves
  // 70 - 20 = 50 for the last line.
  const std::string text = describeOpaqueState(bytes, 20);
  EXPECT_EQ(text,
            "state of 70 bytes (not a Kestle state)\n"
            "  00000000  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
            "  00000010  10 11 12 13\n"
            "  ... 50 more bytes\n");
}

}  // namespace
}  // namespace kestle::host_tool
