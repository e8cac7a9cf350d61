// Numbers in text under a German locale (decimal comma), as the module meets them inside Qt and
// GTK hosts: the formatter, the number reader and Quillon's controller from the built bundle give
// the same texts and values as in the "C" locale.
#include <gtest/gtest.h>

#include <cmath>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

#include "framework/param/errors.h"
#include "framework/param/text.h"
#include "german_locale.h"
#include "support/format.h"
#include "support/utf.h"
#include "tests/e2e_controller/quillon.h"

namespace {

using kestle::testing::GermanLocale;
using namespace Steinberg;
using namespace Steinberg::Vst;

// Runs Quillon's fixture with the whole process switched to the German locale. One GermanLocale
// serves the suite, as making it may run localedef, and it must outlive every test here.
class UnderGermanLocale : public quillon::Quillon {
 protected:
  static void SetUpTestSuite() { locale_ = new GermanLocale; }
  static void TearDownTestSuite() {
    delete locale_;
    locale_ = nullptr;
  }
  // Skips where the locale cannot be had, then proves that the C library itself writes a comma.
  // Without that proof the tests could pass in a plain "C" locale and show nothing. The base
  // set-up comes last, so it too runs under the German locale.
  void SetUp() override {
    if (!locale_->ok()) GTEST_SKIP() << locale_->why();
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5") << "the locale is not in force";
    Quillon::SetUp();
  }

  // A refused conversion is recorded as a failure but does not stop the test; the buffer starts
  // zeroed, so it reads as empty text if nothing was written.
  std::string textOf(ParamID id, double normalized) {
    String128 out{};
    EXPECT_EQ(controller->getParamStringByValue(id, normalized, out), kResultOk);
    return kestle::takeUTF16(reinterpret_cast<const char16_t*>(out));
  }
  // Hands the result code back unchecked, so that tests can expect a refusal as well as a success.
  tresult valueOf(ParamID id, const std::string& text, double& normalized) {
    String128 in{};
    kestle::putUTF16(text, reinterpret_cast<char16_t*>(in));
    return controller->getParamValueByString(id, in, normalized);
  }

  static GermanLocale* locale_;
};

GermanLocale* UnderGermanLocale::locale_ = nullptr;

TEST_F(UnderGermanLocale, TheFormatterWritesDecimalPoints) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%.2f", 12.5, "12.50"},     {"%.0f", 2.5, "2"},          {"%.0f", 999.5, "1000"},
      {"%.4g", 12.5, "12.5"},      {"%.4g", 33.333332, "33.33"}, {"%.4g", 1e-05, "1e-05"},
      {"%.4g", 12345.0, "1.234e+04"}, {"%e", 1234.5, "1.234500e+03"}, {"%.3G", 1e-10, "1E-10"},
      {"%+.1f", 0.25, "+0.2"},     {"%8.3f", 3.14159, "   3.142"}, {"%f", -0.5, "-0.500000"},
      {"%v", 0.1, "0.1"},          {"%g", 1e-5, "1e-05"},
  };
  for (const Case& c : cases) EXPECT_EQ(kestle::format(c.format, c.value), c.text) << c.format;
}

// Range is judged by the whole value, not by the exponent alone. 0.001e311 is 1e308 and fits a
// double, while 0.01e311 is 1e309 and does not. 100000e-405 is 1e-400, too small for a double, and
// reads as zero; 1e-320 still fits as a subnormal and must not be flushed.
TEST_F(UnderGermanLocale, TheNumberReaderReadsDecimalPointsAndTellsOverflowFromUnderflow) {
  struct Case {
    const char* text;
    double value;
  } values[] = {
      {"12.5", 12.5},        {"-0.125", -0.125},    {"1.5e-400", 0},        {"-1.5e-400", -0.0},
      {"100000e-405", 0},    {"1e-320", 1e-320},    {"0.001e311", 1e308},   {"1e3", 1000},
  };
  for (const Case& c : values) {
    kestle::Result<double> got = kestle::param::parseDecimal(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message();
    EXPECT_EQ(*got, c.value) << c.text;
    // Zero and negative zero compare equal, so the sign needs its own check: "-1.5e-400" must give
    // -0.0.
    EXPECT_EQ(std::signbit(*got), std::signbit(c.value)) << c.text;
  }
  // An exponent too long for an integer type still counts as out of range, not as bad syntax. The
  // comma is bad syntax even though the locale in force uses it.
  struct Failure {
    const char* text;
    const kestle::Error& error;
  } failures[] = {
      {"1.5e400", kestle::param::ErrRange},
      {"0.01e311", kestle::param::ErrRange},
      {"-1e99999999999999999999", kestle::param::ErrRange},
      {"12,5", kestle::param::ErrSyntax},
  };
  for (const Failure& f : failures) {
    kestle::Result<double> got = kestle::param::parseDecimal(f.text);
    ASSERT_FALSE(got.ok()) << f.text;
    EXPECT_TRUE(kestle::is(got.error(), f.error)) << f.text << ": " << got.error().message();
  }
}

// The delay text is in milliseconds with 1.0 standing for 100: 0.0123 is 1.23 ms, written "1.2",
// and "1.5 ms" reads back as 0.015.
TEST_F(UnderGermanLocale, QuillonAcceptsItsOwnTexts) {
  double value = -1;
  EXPECT_EQ(textOf(quillon::kDryMix, 0.125), "12.5");
  EXPECT_EQ(textOf(quillon::kDelayLength, 0.0123), "1.2");
  ASSERT_EQ(valueOf(quillon::kDelayLength, "1.5 ms", value), kResultOk);
  EXPECT_DOUBLE_EQ(value, 0.015);
  ASSERT_EQ(valueOf(quillon::kDryMix, "12.5", value), kResultOk);
  EXPECT_EQ(value, 0.125);
  for (ParamID id : {quillon::kDelayLength, quillon::kDryMix, quillon::kWetMix, quillon::kProgram}) {
    for (double normalized : {0.0, 0.0005, 0.125, 0.333, 1.0}) {
      const std::string written = textOf(id, normalized);
      ASSERT_EQ(valueOf(id, written, value), kResultOk) << id << " " << written;
      // Texts are compared, not values, because writing rounds. A delay of 0.333 may come back
      // slightly changed, but it must give the same text again.
      EXPECT_EQ(textOf(id, value), written) << id;
    }
  }
}

TEST_F(UnderGermanLocale, QuillonRefusesNumbersTooLargeAndReadsTinyOnesAsZero) {
  double value = -1;
  EXPECT_EQ(valueOf(quillon::kDelayLength, "1.5e400", value), kResultFalse);
  // A refusal leaves the caller's value alone, so the -1 set above is still there.
  EXPECT_EQ(value, -1);
  ASSERT_EQ(valueOf(quillon::kDelayLength, "1.5e-400", value), kResultOk);
  EXPECT_EQ(value, 0);
}

// The conversions switch only their own thread, and only while they run: a thread with a locale
// of its own keeps it, and the process keeps its global one.
TEST_F(UnderGermanLocale, NumberTextLeavesEveryLocaleAsItWas) {
  // The first half gives this thread a locale object of its own, copied from the global German
  // one; the second half lets the thread follow the global locale again. Number conversion must
  // restore either state.
  locale_t own = duplocale(LC_GLOBAL_LOCALE);
  ASSERT_NE(own, static_cast<locale_t>(nullptr));
  uselocale(own);
  EXPECT_EQ(kestle::format("%v %.2f", 0.5, 0.25), "0.5 0.25");
  ASSERT_TRUE(kestle::param::parseDecimal("2.5").ok());
  // uselocale with a null argument only reports the thread's current locale and changes nothing.
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), own);
  // The thread must let go of its own locale before that is freed, or later C library calls would
  // use a dead object.
  uselocale(LC_GLOBAL_LOCALE);
  freelocale(own);

  EXPECT_EQ(kestle::format("%g", 1.5), "1.5");
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), LC_GLOBAL_LOCALE);
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 0.5);
  EXPECT_STREQ(printed, "0,5");
}

}  // namespace
