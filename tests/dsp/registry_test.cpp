/*
 * Checks what the kernel registry holds and which kernel it picks for a given SIMD level. The
 * first two tests read the shared global registry. The last fills a local one, which keeps its
 * made-up entries out of the global one.
 */
#include "dsp/arch/registry.h"

#include <gtest/gtest.h>

namespace kestle::dsp {
namespace {

TEST(OpRegistry, GlobalHoldsTheThreeKernels) {
  struct Want {
    const char* name;
    int level;
    int priority;
    BlockKernel kernel;
  } want[] = {{"generic", 0, 0, ProcessBlockGeneric},
              {"sse2", 1, 10, ProcessBlockSSE2},
              {"avx2", 3, 20, ProcessBlockAVX2}};
  const std::vector<OpEntry> entries = Global().Entries();
  ASSERT_EQ(entries.size(), 3u);
  for (const Want& w : want) {
    bool found = false;
    // Searching by name keeps the check independent of entry order.
    for (const OpEntry& e : entries) {
      if (e.Name != w.name) continue;
      found = true;
      EXPECT_EQ(e.SIMDLevel, w.level) << w.name;
      EXPECT_EQ(e.Priority, w.priority) << w.name;
      EXPECT_EQ(e.ProcessBlock, w.kernel) << w.name;
    }
    EXPECT_TRUE(found) << w.name;
  }
}

// A limit without its own kernel falls back: 2 admits levels 0 and 1, and sse2 wins with priority
// 10 over 0. At -1 even generic is excluded, so the result is empty.
TEST(OpRegistry, BestPicksHighestPriorityWithinTheLevel) {
  struct Case {
    int maxLevel;
    const char* name;  // nullptr: none
  } cases[] = {{-1, nullptr}, {0, "generic"}, {1, "sse2"}, {2, "sse2"}, {3, "avx2"}, {9, "avx2"}};
  for (const Case& c : cases) {
    std::optional<OpEntry> e = Global().Best(c.maxLevel);
    if (c.name == nullptr) {
      EXPECT_FALSE(e) << c.maxLevel;
    } else {
      ASSERT_TRUE(e) << c.maxLevel;
      EXPECT_EQ(e->Name, c.name) << c.maxLevel;
    }
  }
  // Whatever this machine supports, the pick must be runnable here.
  std::optional<OpEntry> here = Global().Best(SupportedSIMDLevel());
  ASSERT_TRUE(here);
  EXPECT_LE(here->SIMDLevel, SupportedSIMDLevel());
}

TEST(OpRegistry, RegistrationAfterALookupIsSeen) {
  OpRegistry r;
  r.Register("low", 0, 1, ProcessBlockGeneric);
  // This lookup must precede the next registrations, or a stale remembered choice would go
  // unnoticed.
  ASSERT_EQ(r.Best(0)->Name, "low");
  r.Register("high", 0, 5, ProcessBlockSSE2);
  r.Register("tie", 0, 5, ProcessBlockGeneric);
  // Both later entries have priority 5, and the one registered first wins.
  EXPECT_EQ(r.Best(0)->Name, "high");
  EXPECT_EQ(r.Entries().size(), 3u);
  EXPECT_EQ(r.Entries()[0].Name, "low");
}

}  // namespace
}  // namespace kestle::dsp
