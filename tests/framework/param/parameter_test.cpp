/*
 * Checks the conversions of a single parameter between plain units, the normalized range 0..1 and
 * text, and the storing of its current value. Setting a plain value and parsing text both end in
 * Normalize, while formatting starts with Denormalize, so clamping and rounding rules carry over
 * from one to the next. Stored values are also passed on to an attached smoother in plain units.
 */
#include "framework/param/parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "framework/param/builder.h"
#include "framework/param/errors.h"
#include "support/format.h"

namespace kestle::param {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Build drops validation errors, so this helper can also make the empty and inverted ranges used
// below.
std::shared_ptr<Parameter> continuous(double min, double max) {
  return New(1, "p").Range(min, max).Build();
}

std::shared_ptr<Parameter> stepped(double min, double max, int32_t steps) {
  return New(1, "p").Range(min, max).Steps(steps).Build();
}

TEST(Parameter, NormalizeClampsAndMapsNaNToZero) {
  // Steps of 0 stands for a continuous parameter. Ranges without a positive span, such as 5..5 and
  // 5..1, give 0 and not a division by zero or a negative result.
  struct Case {
    double min, max;
    int32_t steps;
    double plain, want;
  } cases[] = {
      {0, 1000, 0, 0, 0},   {0, 1000, 0, 1000, 1}, {0, 1000, 0, 250, 0.25}, {0, 1000, 0, -5, 0},
      {0, 1000, 0, 1e9, 1}, {0, 1000, 0, kNaN, 0}, {-10, 10, 0, 0, 0.5},    {5, 5, 0, 5, 0},
      {5, 1, 0, 3, 0},      {0, 2, 2, 1, 0.5},     {0, 2, 2, 7, 1},         {1, 3, 2, 2, 0.5},
      {0, 2, 2, kNaN, 0},
  };
  for (const Case& c : cases) {
    auto p = c.steps ? stepped(c.min, c.max, c.steps) : continuous(c.min, c.max);
    EXPECT_EQ(p->Normalize(c.plain), c.want)
        << c.min << ".." << c.max << " steps " << c.steps << " plain " << c.plain;
  }
}

TEST(Parameter, DenormalizeRoundsStepsHalfAwayFromZero) {
  // The step index is rounded, not the plain value. For -1..1 with 2 steps, 0.25 * 2 = 0.5 rounds
  // to index 1, and -1 + 1 = 0; rounding the plain -0.5 away from zero would give -1.
  struct Case {
    double min, max;
    int32_t steps;
    double normalized, want;
  } cases[] = {
      {0, 2, 2, 0.25, 1},     {0, 2, 2, 0.24, 0},  {0, 2, 2, 0.75, 2},
      {-1, 1, 2, 0.25, 0},    {0, 2, 2, 1.5, 2},   {0, 2, 2, kNaN, 0},
      {0, 1000, 0, 0.5, 500}, {0, 1000, 0, -1, 0}, {-10, 10, 0, 0.25, -5},
  };
  for (const Case& c : cases) {
    auto p = c.steps ? stepped(c.min, c.max, c.steps) : continuous(c.min, c.max);
    EXPECT_EQ(p->Denormalize(c.normalized), c.want)
        << c.min << ".." << c.max << " steps " << c.steps << " normalized " << c.normalized;
  }
}

TEST(Parameter, LogarithmicMappingsAreInverseAndHitTheEnds) {
  auto p = New(1, "freq").Range(20, 20000).Logarithmic(1000).Default(20).Build();
  // The ends are compared exactly, so rounding in the logarithm or exponential must not leak into
  // them.
  EXPECT_EQ(p->Denormalize(0), 20);
  EXPECT_EQ(p->Denormalize(1), 20000);
  EXPECT_EQ(p->Normalize(20), 0);
  EXPECT_EQ(p->Normalize(20000), 1);
  // Most of the travel goes to the low end.
  EXPECT_GT(p->Normalize(1000), 0.5);
  for (double plain : {25.0, 440.0, 1000.0, 12345.0}) {
    // Between the ends the round trip may lose a few bits, so the tolerance is relative to the
    // value.
    EXPECT_NEAR(p->Denormalize(p->Normalize(plain)), plain, plain * 1e-12);
  }
  // Range 0..4 with 4 steps is valid by itself; it is the combination with the logarithmic mapping
  // that fails.
  auto [bad, err] = New(2, "steps").Range(0, 4).Steps(4).Logarithmic(10).TryBuild();
  EXPECT_EQ(err.message(),
            "\"steps\": logarithmic normalization requires a continuous parameter: "
            "invalid step count");
  // Both bounds are finite, but their difference of 2e308 overflows a double to infinity.
  auto [wide, err2] = New(3, "wide").Range(-1e308, 1e308).Logarithmic(10).TryBuild();
  EXPECT_TRUE(is(err2, ErrInvalidRange));
  EXPECT_EQ(err2.message(),
            "\"wide\": logarithmic normalization requires a finite range span: "
            "parameter max must be greater than min");
}

TEST(Parameter, SetNormalizedClampsAndRefusesNonFiniteValues) {
  auto p = continuous(0, 100);
  p->SetNormalized(0.3);
  EXPECT_EQ(p->GetNormalized(), 0.3);
  p->SetNormalized(1.7);
  EXPECT_EQ(p->GetNormalized(), 1);
  p->SetNormalized(-2);
  EXPECT_EQ(p->GetNormalized(), 0);
  p->SetNormalized(0.4);
  // Infinities are ignored and not clamped to an end, unlike finite values such as 1.7. The 0.4
  // set before must survive all six calls.
  for (double bad : {kNaN, kInf, -kInf}) {
    p->SetNormalized(bad);
    p->SetPlain(bad);
  }
  EXPECT_EQ(p->GetNormalized(), 0.4);
  p->SetPlain(25);
  EXPECT_EQ(p->GetNormalized(), 0.25);
  EXPECT_EQ(p->GetPlain(), 25);
  // 250 in 0..100 normalizes to 2.5 and is clamped to 1.
  p->SetPlain(250);
  EXPECT_EQ(p->GetNormalized(), 1);
}

TEST(Parameter, SmootherGetsPlainTargetsAboveItsThreshold) {
  auto p = continuous(0, 100);
  auto s = std::make_shared<Smoother>(5);
  p->AttachSmoother(s);
  p->SetNormalized(0.03);  // 3 from the initial target 0: below the threshold
  EXPECT_FALSE(s->Smoothing());
  EXPECT_EQ(s->Target(), 0);
  p->SetNormalized(0.5);
  EXPECT_TRUE(s->Smoothing());
  // The smoother works in plain units, so 0.5 arrives as 50.
  EXPECT_EQ(s->Target(), 50);
  // A refused value must not reach the smoother either.
  p->SetNormalized(kNaN);
  EXPECT_EQ(s->Target(), 50);
}

TEST(Parameter, FormatValueUsesTwoDecimalsOrNoneWhenStepped) {
  EXPECT_EQ(continuous(0, 1000)->FormatValue(0.5), "500.00");
  EXPECT_EQ(continuous(0, 100)->FormatValue(0.333), "33.30");
  EXPECT_EQ(stepped(0, 4, 4)->FormatValue(0.5), "2");
  // The formatter receives the plain value, here 0.25 * 10 = 2.5. The null second argument leaves
  // parsing at its default.
  auto custom = New(1, "c")
                    .Range(0, 10)
                    .Formatter([](double v) { return format("%v units", v); }, nullptr)
                    .Build();
  EXPECT_EQ(custom->FormatValue(0.25), "2.5 units");
}

TEST(Parameter, ParseValueReadsWholeDecimalNumbersOnly) {
  auto p = continuous(0, 1000);
  // The text is read as a plain value and then normalized, so out-of-range numbers clamp: "-5"
  // gives 0 and "2000" gives 1. "NaN" and "inf" are accepted and follow the same mapping, to 0 and
  // 1.
  struct Case {
    const char* text;
    double want;
  } good[] = {{"1e3", 1},     {"500", 0.5}, {"+250", 0.25}, {"-5", 0},    {"2000", 1},
              {".5", 0.0005}, {"NaN", 0},   {"inf", 1},     {"1e-400", 0}};
  for (const Case& c : good) {
    Result<double> r = p->ParseValue(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message();
    EXPECT_EQ(*r, c.want) << c.text;
  }
  // The whole text must be one number: surrounding spaces, units, doubled signs and an exponent
  // without digits are syntax errors.
  for (const char* bad : {" 5", "5 ", "", "+", "abc", "5ms", "+-5", "--5", "1e", "nan(1)"}) {
    Result<double> r = p->ParseValue(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_TRUE(is(r.error(), ErrSyntax)) << bad;
  }
  EXPECT_EQ(p->ParseValue(" 5").error().message(), "parse number \" 5\": invalid syntax");
  // Overflow is an error of its own kind, whereas the underflowing "1e-400" above is accepted as
  // 0.
  EXPECT_TRUE(is(p->ParseValue("1e400").error(), ErrRange));
}

TEST(Parameter, ParseValueHandsBackTheParsersErrorAndNormalizesItsValue) {
  // The parser below captures this by reference, so it has to outlive the calls to ParseValue.
  Error mine = Error::New("not mine");
  auto p = New(1, "c")
               .Range(0, 10)
               .Formatter(nullptr,
                          [&](std::string_view t) -> Result<double> {
                            // A parser returns plain units; the parameter normalizes 5 in 0..10 to
                            // 0.5.
                            if (t == "half") return 5.0;
                            return mine;
                          })
               .Build();
  EXPECT_EQ(*p->ParseValue("half"), 0.5);
  // The error comes back as it is, without added text, so that callers can compare it.
  EXPECT_TRUE(p->ParseValue("x").error() == mine);
  // No formatter given: the default text is used.
  EXPECT_EQ(p->FormatValue(0.5), "5.00");
}

TEST(Parameter, AnyBytesParseToAnErrorOrAValueInRange) {
  auto number = continuous(-50, 50);
  auto list = Choice(2, "L", {{0, "A", {"\xc3\xa9t\xc3\xa9"}}, {1, "B", {}}}).Build();
  // The fixed seed makes a failing text come up again on the next run.
  std::mt19937 rng(7);
  // Besides number characters this holds the bytes of the UTF-8 no-break space (c2 a0) and
  // ideographic space (e3 80 80). Random picks mostly break these sequences, which exercises
  // trimming on malformed UTF-8.
  const std::string alphabet = "0123456789+-.eEinfatyINFATY \t\xa0\xc2\xe3\x80\x80\xff(";
  for (int i = 0; i < 5000; ++i) {
    std::string text(rng() % 12, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    for (const auto& p : {number, list}) {
      Result<double> r = p->ParseValue(text);
      if (r.ok()) {
        // A NaN result would fail here too, since comparisons with NaN are false.
        ASSERT_GE(*r, 0) << quote(text);
        ASSERT_LE(*r, 1) << quote(text);
      }
    }
  }
}

}  // namespace
}  // namespace kestle::param
