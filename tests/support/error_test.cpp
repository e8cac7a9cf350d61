/*
 * Checks that errors compare by identity, not by text, and that joining skips null errors while
 * each remaining cause can still be found.
 */
#include "support/error.h"

#include <gtest/gtest.h>

namespace kestle {
namespace {

TEST(Error, NullIsSuccessAndIdentityIsNotText) {
  Error ok;
  EXPECT_FALSE(ok);
  EXPECT_EQ(ok.message(), "");
  Error a = Error::New("boom"), b = Error::New("boom");
  EXPECT_TRUE(a);
  EXPECT_FALSE(a == b);
  Error copy = a;
  EXPECT_TRUE(copy == a);
  EXPECT_TRUE(is(copy, a));
  EXPECT_FALSE(is(b, a));
}

TEST(Error, JoinSeparatesMessagesByNewlinesAndMatchesEachCause) {
  Error a = Error::New("first"), b = Error::New("second");
  Error joined = join({a, Error(), b});
  EXPECT_EQ(joined.message(), "first\nsecond");
  EXPECT_TRUE(is(joined, a));
  EXPECT_TRUE(is(joined, b));
  EXPECT_FALSE(join({Error(), Error()}));
  // With a single real cause, join answers that very error, not a wrapper.
  EXPECT_TRUE(join({Error(), a}) == a);
}

}  // namespace
}  // namespace kestle
