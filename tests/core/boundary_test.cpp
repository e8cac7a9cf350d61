// The boundary services: a failure escaping a body is logged once with the entry's name and
// turned into the entry's neutral answer.
#include "core/boundary/recover.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestle::core {
namespace {

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(RecoverPanic, LogsOneLineWithTheEntryNameAndTheFailure) {
  ::testing::internal::CaptureStderr();
  int32_t r = recoverPanicResult(
      "BridgeSomething", []() -> int32_t { throw std::runtime_error("index out of range"); });
  std::string log = ::testing::internal::GetCapturedStderr();
  // The neutral result of this wrapper is 1, the failure code.
  EXPECT_EQ(r, 1);
  // A reverse search limited to position 0 works as a starts-with test: it gives 0 on a match and
  // npos otherwise.
  EXPECT_EQ(log.rfind("kestle: panic in BridgeSomething: index out of range\n", 0), 0u) << log;
  EXPECT_EQ(count(log, "kestle: panic in"), 1u);
  EXPECT_EQ(log.back(), '\n');
  EXPECT_GT(count(log, "\n"), 2u) << "a call-stack trace follows the first line";
}

TEST(RecoverPanic, AnswersTheBodyOrTheNeutralValue) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(recoverPanicResult("A", [] { return 0; }), 0);
  // An int is thrown here, not a std::exception, so there is no message to log and the line says
  // "unknown failure".
  EXPECT_EQ(recoverPanicValue("B", 0.0, []() -> double { throw 42; }), 0.0);
  EXPECT_EQ(recoverPanicValue("C", -7, [] { return 3; }), 3);
  bool ran = false;
  recoverPanic("D", [&] {
    ran = true;
    throw std::logic_error("broken");
  });
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ran);
  EXPECT_EQ(count(log, "kestle: panic in B: unknown failure\n"), 1u);
  EXPECT_EQ(count(log, "kestle: panic in D: broken\n"), 1u);
  // Only B and D failed; A and C returned normally and must leave no report.
  EXPECT_EQ(count(log, "kestle: panic in"), 2u);
}

}  // namespace
}  // namespace kestle::core
