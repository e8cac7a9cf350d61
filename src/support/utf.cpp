/*
 * Decodes and encodes UTF-8 one code point at a time, and builds counting and both UTF-16
 * directions on those two steps. Decoding a non-empty text consumes at least one byte even when it
 * is invalid, which is what ends the loops that strip the decoded length from the front. The
 * writers for fixed fields shorten text so that no character is split; the 8-bit one copies raw
 * bytes without decoding them, so invalid input passes through it unchanged.
 */
#include "support/utf.h"

#include <cstring>

namespace kestle {

std::pair<char32_t, size_t> decodeRune(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1};
  size_t len;
  char32_t cp;
  char32_t min;
  if ((c0 & 0xE0) == 0xC0) {
    len = 2, cp = c0 & 0x1F, min = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    len = 3, cp = c0 & 0x0F, min = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    len = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return {kRuneError, 1};
  }
  // Only the lead byte is consumed on failure, so decoding resumes at the very next byte: a text
  // ending in E2 82 gives two errors.
  if (s.size() < len) return {kRuneError, 1};
  for (size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {kRuneError, 1};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // min catches overlong forms: C0 80 yields 0, below the 0x80 that two bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kRuneError, 1};
  return {cp, len};
}

std::string encodeRune(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kRuneError;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

size_t countRunes(std::string_view s) {
  size_t n = 0;
  while (!s.empty()) {
    s.remove_prefix(decodeRune(s).second);
    ++n;
  }
  return n;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(s.size());
  while (!s.empty()) {
    auto [cp, len] = decodeRune(s);
    s.remove_prefix(len);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = kRuneError;
    }
    out += encodeRune(u);
  }
  return out;
}

void copyToFixedField(std::string_view text, char* field, size_t capacity) {
  if (capacity == 0 || field == nullptr) return;
  size_t k = text.size();
  if (k > capacity - 1) {
    // text[k] is the first byte left out; while it is a continuation byte, the cut lies inside a
    // character. For 61 E2 82 AC and capacity 3, k goes from 2 to 1.
    k = capacity - 1;
    while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
  }
  std::memcpy(field, text.data(), k);
  // k is at most capacity - 1, so at least one zero is written.
  std::memset(field + k, 0, capacity - k);
}

void putUTF16(std::string_view text, char16_t* field) {
  if (field == nullptr) return;
  std::u16string units = utf8ToUtf16(text);
  size_t n = units.size();
  if (n > kString128Units - 1) {
    n = kString128Units - 1;
    // The low half would be the unit just cut off, so the high half goes too.
    if (units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
  }
  std::memcpy(field, units.data(), n * sizeof(char16_t));
  field[n] = 0;
}

std::string takeUTF16(const char16_t* field) {
  if (field == nullptr) return {};
  size_t n = 0;
  while (n < kString128Units && field[n] != 0) ++n;
  // The length is passed explicitly because a full field has no terminating zero.
  return utf16ToUtf8(std::u16string_view(field, n));
}

}  // namespace kestle
