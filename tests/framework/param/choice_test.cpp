/*
 * Checks parameters that pick from a list of named options. Choice derives range, step count,
 * formatter and parser from the options and returns a builder, so flags can still be added before
 * the build. Formatting goes from a normalized value through the plain value to a name, and
 * parsing goes the other way.
 */
#include <gtest/gtest.h>

#include "framework/param/builder.h"
#include "framework/param/errors.h"

namespace kestle::param {
namespace {

// Names may repeat; the values tell the options apart.
std::vector<ChoiceOption> programs() {
  return {{0, "Init", {}}, {1, "Init", {}}, {2, "Init", {}}};
}

TEST(Choice, DescribesASteppedListOverTheOptions) {
  auto [p, err] = Choice(3, "Program", programs()).AddFlags(kIsProgramChange).TryBuild();
  EXPECT_FALSE(err);
  EXPECT_EQ(p->Min(), 0);
  EXPECT_EQ(p->Max(), 2);
  // Three options make two steps, the gaps between them.
  EXPECT_EQ(p->StepCount(), 2);
  EXPECT_EQ(p->Flags(), kCanAutomate | kIsList | kIsProgramChange);
  EXPECT_EQ(p->DefaultValue(), 0);
  EXPECT_EQ(p->FormatValue(0.5), "Init");
}

TEST(Choice, FormatsByValueThenByPositionThenUnknown) {
  // With two steps, normalized 0.5 is plain 1, "Saw".
  auto p = Choice(1, "Shape", {{0, "Sine", {}}, {1, "Saw", {}}, {2, "Square", {}}}).Build();
  EXPECT_EQ(p->FormatValue(0), "Sine");
  EXPECT_EQ(p->FormatValue(0.5), "Saw");
  EXPECT_EQ(p->FormatValue(1), "Square");
  // Lists whose values are not their positions (they fail validation, but still format): plain 1
  // matches no value and is position 1; plain 11 matches nothing at all.
  EXPECT_EQ(Choice(2, "Gaps", {{0, "A", {}}, {5, "B", {}}}).Build()->FormatValue(1), "B");
  // A stepped value is min plus the step index, and two options give one step. Normalized 1 is
  // therefore 0 + 1 = 1 for "Gaps" and 10 + 1 = 11 here.
  EXPECT_EQ(Choice(3, "Down", {{10, "A", {}}, {0, "B", {}}}).Build()->FormatValue(1), "Unknown");
}

TEST(Choice, ParsesNamesAsGivenAndAliasesTrimmedIgnoringCase) {
  auto p = Choice(1, "Mode", {{0, "Init", {}}, {1, "Init", {}}, {2, "Loud", {"boost", "LOUDER"}}})
               .Build();
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"init", 0},     {"INIT", 0},   {"Loud", 1},
               {"  Boost ", 1}, {"louder", 1}, {"\u00a0boost\t\u3000", 1}};
  // "init" fits two options and the first one wins, giving 0. "Loud" has value 2 of 2, hence 1.
  for (const Case& c : cases) {
    Result<double> r = p->ParseValue(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message();
    EXPECT_EQ(*r, c.want) << c.text;
  }
  // Names are compared untrimmed and no alias reads "loud", so the leading space makes this fail.
  // The message repeats the text unchanged, which explains its two spaces.
  Result<double> spaced = p->ParseValue(" Loud");
  ASSERT_FALSE(spaced.ok());
  EXPECT_TRUE(is(spaced.error(), ErrUnknownOption));
  EXPECT_EQ(spaced.error().message(), "unknown option:  Loud");
}

TEST(Choice, WithoutOptionsFormatsNothingAndFailsValidation) {
  auto [p, err] = Choice(9, "Empty", {}).TryBuild();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(is(err, ErrNoOptions));
  EXPECT_EQ(err.message(), "\"Empty\": choice parameter requires at least one option");
  // An empty list yields an empty text, not "Unknown".
  EXPECT_EQ(p->FormatValue(0.5), "");
  // No parser either: text reads as a number.
  EXPECT_EQ(*p->ParseValue("0.5"), 0.5);
}

TEST(Choice, ValuesThatAreNotConsecutiveFailValidation) {
  // Two options mean one step, but the values span 5.
  auto [p, err] = Choice(1, "Gaps", {{0, "A", {}}, {5, "B", {}}}).TryBuild();
  EXPECT_EQ(err.message(), "\"Gaps\": range 0..5 does not span 1 steps: invalid step count");
}

}  // namespace
}  // namespace kestle::param
