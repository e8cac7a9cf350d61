#include "support/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestle {
namespace {

TEST(FormatShortest, DoublesUseShortestDigitsAndExponentOutsideTheDecimalRange) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},         {100, "100"},          {1e-4, "0.0001"},
      {1e-5, "1e-05"},      {999999, "999999"},    {1e6, "1e+06"},
      {123456789, "1.23456789e+08"},               {-2.5, "-2.5"},
      {0, "0"},             {1e300, "1e+300"},     {4.92856e-6, "4.92856e-06"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(format("%v", c.value), c.text) << c.text;
  for (const Case& c : cases) EXPECT_EQ(format("%g", c.value), c.text) << c.text;
}

TEST(FormatShortest, FloatsUseSingleRoundTripDigits) {
  EXPECT_EQ(format("%v", 0.30000004f), "0.30000004");
  EXPECT_EQ(format("%v", 0.1f), "0.1");
}

TEST(Format, VerbsWidthsAndFlags) {
  EXPECT_EQ(format("%d items", 42), "42 items");
  EXPECT_EQ(format("%s: %d", "x", -7), "x: -7");
  EXPECT_EQ(format("%08X", 0xBEEFu), "0000BEEF");
  EXPECT_EQ(format("%x", 255), "ff");
  EXPECT_EQ(format("%.4g", 100.0), "100");
  EXPECT_EQ(format("%.4g", 0.123456), "0.1235");
  EXPECT_EQ(format("%.4g", 12345.0), "1.234e+04");
  EXPECT_EQ(format("%5d|%-5d|", 3, 4), "    3|4    |");
  EXPECT_EQ(format("100%%"), "100%");
  EXPECT_EQ(format("%v %v", true, 7u), "true 7");
  EXPECT_EQ(format("%d"), "%!d(MISSING)");
}

TEST(Format, QuoteEscapes) {
  EXPECT_EQ(format("%q", "a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\"");
  EXPECT_EQ(format("%q", std::string("\x01\xff", 2)), "\"\\x01\\xff\"");
  EXPECT_EQ(format("%q", "Grüße"), "\"Grüße\"");
  EXPECT_EQ(format("%q", ""), "\"\"");
}

TEST(Errorf, WrapKeepsTheCauseAndItsText) {
  Error root = Error::New("unexpected EOF");
  Error wrapped = errorf("read state header: %w", root);
  EXPECT_EQ(wrapped.message(), "read state header: unexpected EOF");
  EXPECT_TRUE(is(wrapped, root));
  Error outer = errorf("set component state: %w", wrapped);
  EXPECT_TRUE(is(outer, root));
  // %v prints the text but does not keep the cause.
  EXPECT_FALSE(is(errorf("x: %v", root), root));
  EXPECT_EQ(errorf("x: %v", root).message(), "x: unexpected EOF");
}

}  // namespace
}  // namespace kestle
