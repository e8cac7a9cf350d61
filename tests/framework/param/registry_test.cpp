/*
 * Checks the registry that holds parameters in registration order and finds them by ID. Add takes
 * a batch and works through it in order; lookups by position, by ID and by ID from a given
 * position must then agree. Two tests run a second thread: one reads positions while parameters
 * are added, the other changes values while they are looked up.
 */
#include "framework/param/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <thread>

#include "framework/param/builder.h"
#include "framework/param/errors.h"

namespace kestle::param {
namespace {

// The default 0.5 is also one of the values the writer thread sets further down, so a read before
// its first write passes the check.
std::shared_ptr<Parameter> param(uint32_t id) {
  return New(id, "p").Default(0.5).Build();
}

TEST(Registry, KeepsRegistrationOrderAndFindsByID) {
  Registry r;
  // The IDs are out of numeric order, which tells registration order from sorting by ID.
  auto a = param(10), b = param(3), c = param(7);
  ASSERT_FALSE(r.Add({a, b}));
  ASSERT_FALSE(r.Add({c}));
  EXPECT_EQ(r.Count(), 3);
  EXPECT_EQ(r.GetByIndex(0), a.get());
  EXPECT_EQ(r.GetByIndex(1), b.get());
  EXPECT_EQ(r.GetByIndex(2), c.get());
  EXPECT_EQ(r.GetByIndex(3), nullptr);
  EXPECT_EQ(r.GetByIndex(-1), nullptr);
  EXPECT_EQ(r.All(), (std::vector<Parameter*>{a.get(), b.get(), c.get()}));
  EXPECT_EQ(r.Get(7), c.get());
  EXPECT_EQ(r.Get(8), nullptr);
  EXPECT_EQ(r.GetOK(3), std::make_pair(b.get(), true));
  EXPECT_FALSE(r.GetOK(4).second);
  // The change goes through the caller's pointer and shows up in the registry, because both refer
  // to the same object.
  b->SetNormalized(0.25);
  EXPECT_EQ(r.GetNormalized(3), 0.25);
  EXPECT_EQ(r.GetNormalized(4), std::nullopt);
}

TEST(Registry, DuplicateIDStopsTheBatchKeepingWhatCameBefore) {
  Registry r;
  auto zero = param(0);
  // The third entry repeats ID 0. The first two stay registered, there is no rollback, and ID 2
  // behind the duplicate is never reached.
  Error err = r.Add({zero, param(1), param(0), param(2)});
  EXPECT_TRUE(is(err, ErrDuplicateID));
  EXPECT_EQ(err.message(), "parameter ID already registered: 0");
  EXPECT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Get(0), zero.get());
  EXPECT_NE(r.Get(1), nullptr);
  EXPECT_EQ(r.Get(2), nullptr);
}

// Positions stay readable past the first few hundred registrations, and a lookup among those
// registered since a position finds exactly those.
TEST(Registry, ManyRegistrationsKeepTheirPositionsAndAreFoundSinceAPosition) {
  Registry r;
  std::vector<std::shared_ptr<Parameter>> params;
  // IDs fall from 1000 to 1, so position i holds ID 1000 - i and a mix-up of the two shows.
  for (uint32_t i = 0; i < 1000; ++i) params.push_back(param(1000 - i));
  // Ten batches of 97 and a last one of 30.
  for (size_t from = 0; from < params.size(); from += 97) {
    const size_t to = std::min(params.size(), from + 97);
    ASSERT_FALSE(r.Add(std::span(params).subspan(from, to - from)));
  }
  ASSERT_EQ(r.Count(), 1000);
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(r.GetByIndex(i), params[size_t(i)].get()) << i;
  EXPECT_EQ(r.All().size(), 1000u);
  struct Case {
    int32_t from;
    uint32_t id;
    Parameter* want;
  } cases[] = {
      {0, 1000, params[0].get()}, {0, 1, params[999].get()},     {500, 1, params[999].get()},
      {500, 600, nullptr},        {400, 600, params[400].get()}, {401, 600, nullptr},
      {1000, 1, nullptr},         {-5, 1000, params[0].get()},   {0, 5000, nullptr}};
  // The starting position is included: ID 600 sits at 400 and is found from 400 but not from 401.
  // A negative start counts as 0, and a start equal to the count finds nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(r.FindRegisteredSince(c.from, c.id), c.want) << c.from << " " << c.id;
  }
}

// A reader of the registration order on another thread sees every parameter fully registered
// (ThreadSanitizer watches the hand-over).
TEST(Registry, PositionsAreReadWhileParametersAreAdded) {
  Registry r;
  std::vector<std::shared_ptr<Parameter>> params;
  for (uint32_t id = 0; id < 3000; ++id) params.push_back(param(id));
  std::thread reader([&] {
    for (int32_t seen = 0; seen < 3000;) {
      // Count is read once per round. Any position below it must already be readable, so the count
      // may be raised only after the parameter is in place.
      const int32_t count = r.Count();
      for (int32_t i = seen; i < count; ++i) ASSERT_EQ(r.GetByIndex(i)->ID(), uint32_t(i));
      if (count > 0) {
        ASSERT_EQ(r.FindRegisteredSince(count - 1, uint32_t(count - 1))->ID(), uint32_t(count - 1));
      }
      seen = count;
    }
  });
  // Adding one at a time lets the reader see many intermediate counts.
  for (const auto& p : params) ASSERT_FALSE(r.Add({p}));
  reader.join();
}

TEST(Registry, ValuesChangeWhileOtherThreadsLookUp) {
  Registry r;
  std::vector<std::shared_ptr<Parameter>> params;
  for (uint32_t id = 0; id < 8; ++id) params.push_back(param(id));
  ASSERT_FALSE(r.Add(params));
  std::thread writer([&] {
    // Writes cycle through 0, 0.5 and 1.
    for (int i = 0; i < 20000; ++i) r.Get(i % 8)->SetNormalized((i % 3) / 2.0);
  });
  for (int i = 0; i < 20000; ++i) {
    double v = *r.GetNormalized(i % 8);
    // A value other than these three would mean a torn read.
    ASSERT_TRUE(v == 0 || v == 0.5 || v == 1) << v;
    ASSERT_EQ(r.GetByIndex(i % 8)->ID(), static_cast<uint32_t>(i % 8));
  }
  // The thread uses the local registry by reference and must end before it goes out of scope.
  writer.join();
}

}  // namespace
}  // namespace kestle::param
