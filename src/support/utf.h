// UTF-8 / UTF-16 conversion and the two rules for text in fixed host fields.
// Invalid input never fails: it becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kestle {

inline constexpr char32_t kRuneError = 0xFFFD;

// The first code point of s and the number of bytes it takes. Invalid or truncated sequences,
// overlong forms and surrogates decode as (kRuneError, 1); an empty text as (kRuneError, 0).
std::pair<char32_t, size_t> decodeRune(std::string_view s);
// UTF-8 of one code point; surrogates and values beyond U+10FFFF encode U+FFFD.
std::string encodeRune(char32_t cp);
// Code points in s, counting each invalid byte as one.
size_t countRunes(std::string_view s);

std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);

// UTF-8 text into a zero-terminated 8-bit field of `capacity` bytes: cut only at a character
// boundary, the rest of the field zero. A capacity of 0 writes nothing.
void copyToFixedField(std::string_view text, char* field, size_t capacity);

// String128: the host's 128-unit UTF-16 text field.
inline constexpr size_t kString128Units = 128;

// Outbound: at most 127 units, never half a surrogate pair, then a terminating zero.
void putUTF16(std::string_view text, char16_t* field);
// Inbound: units up to the first zero or the 128th unit, decoded (lone surrogates as U+FFFD).
std::string takeUTF16(const char16_t* field);

}  // namespace kestle
