#include "support/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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

// Just above a power of two the rounding interval is twice as wide above as below: the nearest
// decimal of a length may miss while the one on the other side reads back, and is the shortest.
TEST(FormatShortest, PowersOfTwoTakeTheShorterNeighbourOfTheNearestDecimal) {
  EXPECT_EQ(format("%v", std::ldexp(1.0, -1017)), "7.120236347223045e-307");
  EXPECT_EQ(format("%v", std::ldexp(1.0, -808)), "5.858190679279809e-244");
  EXPECT_EQ(format("%v", std::ldexp(1.0f, 87)), "1.5474251e+26");
  EXPECT_EQ(format("%v", std::ldexp(1.0f, -96)), "1.2621775e-29");
}

// Every power of two and its neighbours on either side, the extremes among them, read back as
// themselves from their shortest text.
TEST(FormatShortest, TextsReadBackExactly) {
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), -p}) {
      const std::string text = format("%v", v);
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
  }
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, HUGE_VALF)}) {
      const std::string text = format("%v", v);
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
  }
  EXPECT_EQ(format("%v", std::numeric_limits<double>::max()), "1.7976931348623157e+308");
  EXPECT_EQ(format("%v", std::numeric_limits<double>::denorm_min()), "5e-324");
  EXPECT_EQ(format("%v", std::numeric_limits<float>::max()), "3.4028235e+38");
  EXPECT_EQ(format("%v", -0.0), "-0");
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
