/*
 * Checks the conversions between UTF-8 and UTF-16 and the copies into fixed-size text fields.
 * Invalid input becomes U+FFFD instead of failing, and text too long for a field is cut before a
 * character that would not fit whole, with room kept for the final zero.
 */
#include "support/utf.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestle {
namespace {

TEST(Utf, RoundTripsAndReplacesInvalidInput) {
  // U+1F3B5 less 0x10000 is 0xF3B5; its upper ten bits, 0x3C, give 0xD83C and its lower ten,
  // 0x3B5, give 0xDFB5.
  EXPECT_EQ(utf8ToUtf16("A\xC3\xA9\xF0\x9F\x8E\xB5"), (std::u16string{u'A', 0xE9, 0xD83C, 0xDFB5}));
  EXPECT_EQ(utf16ToUtf8(u"A\u00e9\U0001F3B5"), "A\xC3\xA9\xF0\x9F\x8E\xB5");
  // Stray continuation byte, overlong form, truncated sequence, encoded surrogate.
  EXPECT_EQ(utf8ToUtf16("\x80"), u"\uFFFD");
  // Each rejected byte gives a replacement of its own, so two bytes yield two and the encoded
  // surrogate below yields three.
  EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
  EXPECT_EQ(utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");
  EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
  // Unpaired surrogates from a host.
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(FixedField, CopiesWholeOrCutsAtACharacterBoundary) {
  char field[64];
  std::string exact(63, 'v');
  // The fill shows that the final zero is written by the copy and was not there before.
  std::memset(field, 'x', sizeof field);
  copyToFixedField(exact, field, sizeof field);
  EXPECT_EQ(std::string(field), exact);
  EXPECT_EQ(field[63], 0);

  copyToFixedField(std::string(64, 'v'), field, sizeof field);
  EXPECT_EQ(std::strlen(field), 63u);

  // A two-byte character at bytes 62 and 63 is dropped whole.
  std::string name = std::string(62, 'n') + "\xC3\xA9";
  std::memset(field, 'x', sizeof field);
  copyToFixedField(name, field, sizeof field);
  EXPECT_EQ(std::strlen(field), 62u);
  for (size_t i = 62; i < 64; ++i) EXPECT_EQ(field[i], 0);
}

TEST(String128, OutboundKeepsAtMost127UnitsWithoutSplittingAPair) {
  char16_t field[128];
  putUTF16(std::string(200, 'a'), field);
  EXPECT_EQ(std::u16string(field).size(), 127u);

  // 126 ASCII units then a pair: the pair would occupy units 127 and 128, so it is dropped.
  std::string text = std::string(126, 'a') + "\xF0\x9F\x8E\xB5";
  putUTF16(text, field);
  EXPECT_EQ(std::u16string(field).size(), 126u);

  // 125 units and a pair make 127, which leaves the last unit for the zero.
  std::string fits = std::string(125, 'a') + "\xF0\x9F\x8E\xB5";
  putUTF16(fits, field);
  EXPECT_EQ(std::u16string(field).size(), 127u);
}

TEST(String128, InboundStopsAtZeroOrTheFieldEnd) {
  char16_t field[128];
  for (auto& u : field) u = u'z';
  EXPECT_EQ(takeUTF16(field), std::string(128, 'z'));
  field[3] = 0;
  EXPECT_EQ(takeUTF16(field), "zzz");
  EXPECT_EQ(takeUTF16(nullptr), "");
}

}  // namespace
}  // namespace kestle
