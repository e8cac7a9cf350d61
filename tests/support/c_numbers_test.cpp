#include "support/c_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestle {
namespace {

TEST(ReadUnsignedDecimal, TakesDecimalNumbersAndNothingElse) {
  struct Case {
    const char* text;
    double value;
  } numbers[] = {
      {"12", 12},      {"1.5", 1.5},     {".5", 0.5},        {"5.", 5},         {"2e-3", 0.002},
      {"2E+3", 2000},  {"007", 7},       {"1.e2", 100},      {"0", 0},          {"1e-320", 1e-320},
      {"1e-400", 0},   {"inf", HUGE_VAL}, {"INFINITY", HUGE_VAL}, {"Inf", HUGE_VAL},
  };
  for (const Case& c : numbers) {
    double value = -1;
    ASSERT_EQ(readUnsignedDecimal(c.text, value), DecimalRead::Ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  double nan = 0;
  ASSERT_EQ(readUnsignedDecimal("NaN", nan), DecimalRead::Ok);
  EXPECT_TRUE(std::isnan(nan));

  // What strtod would take but a decimal number is not: signs, blanks, hexadecimal, payloads.
  for (const char* text : {"", " 1", "1 ", "+1", "-1", "0x10", "0x1p3", "1e", "1e+", "e5", ".",
                           ".e1", "1.5.", "1,5", "nan(1)", "infin", "1_0", "١"}) {
    double value = -1;
    EXPECT_EQ(readUnsignedDecimal(text, value), DecimalRead::Syntax) << '"' << text << '"';
    EXPECT_EQ(value, -1) << text;
  }
  for (const char* text : {"1e309", "1.8e308", "1e99999999999999999999"}) {
    double value = -1;
    EXPECT_EQ(readUnsignedDecimal(text, value), DecimalRead::Overflow) << text;
  }
}

TEST(ReadUnsignedDecimal, LongTextsAreReadWhole) {
  const std::string digits = "0." + std::string(100, '0') + "125" + std::string(100, '0');
  double value = 0;
  ASSERT_EQ(readUnsignedDecimal(digits, value), DecimalRead::Ok);
  EXPECT_EQ(value, 1.25e-101);
}

// A float read through a double would round twice: this text lies just above the midpoint between
// 1 and the next float, and its double is the midpoint itself, which rounds to even (1).
TEST(ReadUnsignedDecimal, FloatsRoundOnceFromTheText) {
  float value = 0;
  ASSERT_EQ(readUnsignedDecimal("1.00000005960464477550", value), DecimalRead::Ok);
  EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(readUnsignedDecimal("3.5e38", value), DecimalRead::Overflow);
}

TEST(PrintNumber, WritesPrintfFormsWithAPoint) {
  EXPECT_EQ(printNumber("%.*f", 2, 12.5), "12.50");
  EXPECT_EQ(printNumber("%.*e", 3, 1234.5), "1.234e+03");
  EXPECT_EQ(printNumber("%.*G", 3, 1e-10), "1E-10");
  // Longer than any buffer on the stack.
  EXPECT_EQ(printNumber("%.*f", 0, 1e300).size(), 301u);
}

}  // namespace
}  // namespace kestle
