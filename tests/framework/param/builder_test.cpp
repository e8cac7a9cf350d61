/*
 * Checks how a parameter is described step by step and then built. Setters refuse bad arguments at
 * once and record an error, while the checks on name, range and step count run at the build.
 * TryBuild returns the parameter together with all errors joined by newlines; Build returns the
 * parameter alone.
 */
#include "framework/param/builder.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/param/errors.h"

namespace kestle::param {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Builder, NewDescribesAnAutomatableUnitRange) {
  auto p = New(7, "Gain").Build();
  EXPECT_EQ(p->ID(), 7u);
  EXPECT_EQ(p->Name(), "Gain");
  EXPECT_EQ(p->ShortName(), "Gain");
  EXPECT_EQ(p->Unit(), "");
  EXPECT_EQ(p->Min(), 0);
  EXPECT_EQ(p->Max(), 1);
  EXPECT_EQ(p->StepCount(), 0);
  // Automation is on from the start, and AddFlags adds to it without replacing it.
  EXPECT_EQ(p->Flags(), kCanAutomate);
  EXPECT_EQ(p->UnitID(), 0);
  EXPECT_EQ(p->DefaultValue(), 0);
}

TEST(Builder, DefaultIsNormalizedAndBecomesTheCurrentValue) {
  auto [p, err] =
      New(0, "Delay Length").Range(0, 1000).Unit("ms").AddFlags(0x10).Default(100).TryBuild();
  EXPECT_FALSE(err);
  EXPECT_EQ(p->Unit(), "ms");
  EXPECT_EQ(p->Flags(), kCanAutomate | 0x10);
  // The default is given in plain units and stored normalized: 100 in 0..1000 is 0.1.
  EXPECT_EQ(p->DefaultValue(), 0.1);
  EXPECT_EQ(p->GetNormalized(), 0.1);
  // Out-of-range defaults clamp like every other value.
  EXPECT_EQ(New(1, "x").Range(0, 10).Default(50).Build()->DefaultValue(), 1);
}

TEST(Builder, ValidationReportsEveryProblemInOrder) {
  struct Case {
    const char* what;
    Builder builder;
    std::string message;
    // A joined error must match each of its parts through is(), not just the first.
    std::vector<Error> matches;
  } cases[] = {
      {"empty name and empty range",
       New(1, "").Range(5, 5),
       "parameter name must not be empty\n"
       "\"\": min 5, max 5: parameter max must be greater than min",
       {ErrMissingName, ErrInvalidRange}},
      {"inverted range",
       New(1, "Mix").Range(1, -1),
       "\"Mix\": min 1, max -1: parameter max must be greater than min",
       {ErrInvalidRange}},
      {"steps that do not span the range",
       New(1, "Mode").Range(0, 3).Steps(2),
       "\"Mode\": range 0..3 does not span 2 steps: invalid step count",
       {ErrInvalidStepCount}},
      {"NaN bound",
       New(1, "N").Range(0, kNaN).Steps(1),
       "\"N\": range 0..NaN does not span 1 steps: invalid step count",
       {ErrInvalidStepCount}},
      {"negative steps recorded first",
       New(1, "").Range(0, 1).Steps(-3),
       "step count -3: invalid step count\nparameter name must not be empty",
       {ErrInvalidStepCount, ErrMissingName}},
      {"non-finite default",
       New(1, "D").Range(0, 10).Default(kNaN),
       "default value NaN: invalid number",
       {ErrInvalidNumber}},
  };
  // Setter errors come before build errors, whatever the call order: Steps(-3) is reported ahead
  // of the empty name. The refused count stays 0, so no span error follows it. A step count must
  // equal max minus min, which is why 0..3 with 2 steps fails.
  for (Case& c : cases) {
    auto [p, err] = c.builder.TryBuild();
    // A parameter comes back even when validation fails, so callers have to look at the error and
    // not at the pointer.
    ASSERT_NE(p, nullptr) << c.what;
    EXPECT_EQ(err.message(), c.message) << c.what;
    for (const Error& want : c.matches) EXPECT_TRUE(is(err, want)) << c.what;
  }
}

TEST(Builder, RejectedSettersLeaveTheirFieldAlone) {
  // Steps(-1) leaves 4 and the NaN leaves the default at plain 2, so the stored value is 2 / 4 =
  // 0.5.
  auto [p, err] = New(1, "D").Range(0, 4).Steps(4).Default(2).Steps(-1).Default(kNaN).TryBuild();
  EXPECT_EQ(err.message(), "step count -1: invalid step count\ndefault value NaN: invalid number");
  EXPECT_EQ(p->StepCount(), 4);
  EXPECT_EQ(p->DefaultValue(), 0.5);
  // Build drops the error but still gives the parameter, default 0.
  auto q = New(2, "E").Range(0, 10).Default(kNaN).Build();
  // The refused NaN was the sole default given, so the initial 0 remains.
  EXPECT_EQ(q->DefaultValue(), 0);
}

}  // namespace
}  // namespace kestle::param
