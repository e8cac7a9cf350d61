// Command-line forms of settings, automation points, values and times.
#include "tools/kestle-host/value_form.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/format.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {
namespace {

using Kind = ValueForm::Kind;

TEST(ValueForm, ValueForms) {
  struct Case {
    const char* text;
    Kind kind;
    double number;
  };
  // Only a whole number, or a whole number followed by n, counts as numeric, and surrounding
  // spaces are dropped. Anything else is text for the plug-in to read, even if it begins like a
  // special number: "Infinite" is text while "inf" is refused below.
  const Case cases[] = {
      {"500", Kind::Plain, 500},       {" -3.5 ", Kind::Plain, -3.5},   {"+2", Kind::Plain, 2},
      {"1e3", Kind::Plain, 1000},      {"0.5n", Kind::Normalized, 0.5}, {"1n", Kind::Normalized, 1},
      {"0n", Kind::Normalized, 0},     {"500 ms", Kind::Text, 0},       {"B", Kind::Text, 0},
      {"n", Kind::Text, 0},            {"nano", Kind::Text, 0},         {"Infinite", Kind::Text, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<ValueForm> v = parseValue(c.text);
    ASSERT_TRUE(v) << v.error().message();
    EXPECT_EQ(v->kind, c.kind);
    // The 0 given for the text cases is a filler and is not compared.
    if (c.kind != Kind::Text) {
      EXPECT_EQ(v->number, c.number);
    }
  }
  Result<ValueForm> above = parseValue("1.5n");
  ASSERT_FALSE(above);
  EXPECT_EQ(above.error().message(), "normalized value \"1.5n\" is outside 0..1");
  EXPECT_EQ(exitCodeFor(above.error()), kExitUsage);
  // Blank input is an error and not an empty text value.
  EXPECT_FALSE(parseValue("  "));
  // A number that is not finite is no value, even where a plug-in's own parser would take it.
  for (const char* text : {"nan", "NaN", "-nan", "inf", "+inf", "-Infinity", "1e999", "-1e999", "nann", "infn"}) {
    SCOPED_TRACE(text);
    // The list covers overflow, as 1e999 is beyond the range of a double, and the n suffix, as
    // "nann" is nan followed by n. Neither may fall through to the text kind.
    Result<ValueForm> v = parseValue(text);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().message(), format("%q is not a finite number", text));
    EXPECT_EQ(exitCodeFor(v.error()), kExitUsage);
  }
}

TEST(ValueForm, Times) {
  struct Case {
    const char* text;
    int64_t frameAt48k;
  };
  // A bare number is a frame count, while s and ms are scaled by the rate: 1.5 * 48000 = 72000.
  // Results round to the nearest frame: 0.00001 s is 0.48 and gives 0, 0.00002 s is 0.96 and gives
  // 1.
  const Case cases[] = {{"0", 0}, {"48000", 48000}, {"1.5s", 72000}, {"250ms", 12000},
                        {"0.00001s", 0}, {"0.00002s", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<TimeForm> t = parseTime(c.text);
    ASSERT_TRUE(t) << t.error().message();
    EXPECT_EQ(t->frameAt(48000), c.frameAt48k);
  }
  // A time beyond any frame lies past the end of any input, never before its start.
  Result<TimeForm> far = parseTime("1e300s");
  ASSERT_TRUE(far);
  // 1e300 * 48000 is still a finite double but far beyond int64_t, where a plain cast is
  // undefined, so the result has to be clamped.
  EXPECT_EQ(far->frameAt(48000), std::numeric_limits<int64_t>::max());
  // "1.5" is refused because a time without a unit counts whole frames.
  for (const char* bad : {"-5", "1.5", "s", "ms", "-1s", "1h", "", "12x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseTime(bad));
  }
}

TEST(ValueForm, SettingsAndAutomationPoints) {
  Result<Setting> s = parseSetting("Delay Length=500");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->target, "Delay Length");
  EXPECT_EQ(s->value.number, 500);

  Result<AutomationSpec> a = parseAutomation("Dry Mix@1.5s=0.25n");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->target, "Dry Mix");
  // The time stays in seconds until a rate is given: 1.5 * 44100 = 66150.
  EXPECT_EQ(a->time.frameAt(44100), 66150);
  EXPECT_EQ(a->value.kind, Kind::Normalized);

  Result<AutomationSpec> byId = parseAutomation("a@b@96=x=y");  // last @ before the first =
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->target, "a@b");
  // The split is at the first =, so a later one stays in the value, and names may contain @.
  EXPECT_EQ(byId->value.text, "x=y");

  struct Bad {
    const char* text;
    const char* message;
  };
  // A missing = and an empty name share one message, while an empty value has its own.
  const Bad settings[] = {
      {"Gain", "invalid setting \"Gain\" (expected NAME=VALUE)"},
      {"=5", "invalid setting \"=5\" (expected NAME=VALUE)"},
      {"Gain=", "invalid setting \"Gain=\": missing value"},
  };
  for (const Bad& b : settings) {
    Result<Setting> r = parseSetting(b.text);
    ASSERT_FALSE(r) << b.text;
    EXPECT_EQ(r.error().message(), b.message);
    EXPECT_EQ(exitCodeFor(r.error()), kExitUsage);
  }
  // Once the NAME@TIME=VALUE shape is found, the message of the time or value parser is appended
  // to the prefix that quotes the whole point, so the user sees both the argument and the part at
  // fault.
  const Bad points[] = {
      {"Gain=5", "invalid automation point \"Gain=5\" (expected NAME@TIME=VALUE)"},
      {"@5=1", "invalid automation point \"@5=1\" (expected NAME@TIME=VALUE)"},
      {"Gain@soon=1",
       "invalid automation point \"Gain@soon=1\": invalid time \"soon\" (samples like 48000, or seconds "
       "like 1.5s or 250ms)"},
      {"Gain@5=2n", "invalid automation point \"Gain@5=2n\": normalized value \"2n\" is outside 0..1"},
  };
  for (const Bad& b : points) {
    Result<AutomationSpec> r = parseAutomation(b.text);
    ASSERT_FALSE(r) << b.text;
    EXPECT_EQ(r.error().message(), b.message);
  }
}

}  // namespace
}  // namespace kestle::host_tool
