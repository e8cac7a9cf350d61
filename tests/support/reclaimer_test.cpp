// The reclaimer frees a retired object exactly when no section that could see it runs: not
// while an older section lives, not held up by sections begun after the retirement, and never
// under readers that keep loading the pointer on other threads.
#include "support/reclaimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace kestle {
namespace {

// Marks its death, so a test sees when the reclaimer dropped it and a reader sees a freed one.
struct tracked {
  static constexpr uint32_t kAlive = 0x600D600D;
  explicit tracked(std::atomic<int>* deaths = nullptr) : deaths(deaths) {}
  ~tracked() {
    magic.store(0xDEADDEAD);
    if (deaths) deaths->fetch_add(1);
  }
  std::atomic<uint32_t> magic{kAlive};
  std::atomic<int>* deaths;
};

TEST(Reclaimer, FreesAtOnceWithoutSectionsAndWaitsForAnOlderSection) {
  Reclaimer r;
  std::atomic<int> deaths{0};
  r.retire(std::make_unique<tracked>(&deaths));
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, 1);

  {
    Reclaimer::Section older(r);
    r.retire(std::make_unique<tracked>(&deaths));
    EXPECT_EQ(r.reclaim(), 1u);
    EXPECT_EQ(r.reclaim(), 1u);
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(r.pending(), 0u);
}

TEST(Reclaimer, ASectionBegunAfterTheRetirementDoesNotHoldTheObject) {
  Reclaimer r;
  std::atomic<int> deaths{0};
  auto older = std::make_unique<Reclaimer::Section>(r);
  r.retire(std::make_unique<tracked>(&deaths));
  EXPECT_EQ(r.reclaim(), 1u);  // moves new sections to the other slot
  Reclaimer::Section newer(r);
  older.reset();
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, 1);
}

TEST(Reclaimer, AWriterInsideItsOwnSectionGivesUpAfterItsPatience) {
  Reclaimer r;
  std::atomic<int> deaths{0};
  {
    Reclaimer::Section mine(r);
    r.retire(std::make_unique<tracked>(&deaths));
    EXPECT_EQ(r.reclaim(std::chrono::milliseconds(2)), 1u);
  }
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, 1);
}

// A destructor that retires into the same reclaimer runs outside its lock.
TEST(Reclaimer, ADestructorMayRetireAgain) {
  Reclaimer r;
  std::atomic<int> deaths{0};
  struct chained {
    Reclaimer& r;
    std::atomic<int>& deaths;
    ~chained() { r.retire(std::make_unique<tracked>(&deaths)); }
  };
  r.retire(std::unique_ptr<chained>(new chained{r, deaths}));
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(r.pending(), 1u);
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, 1);
}

// Readers on three threads load and use the current object while the writer replaces it
// thousands of times. A reader that saw a freed object would see its magic gone (or, under
// AddressSanitizer, touch freed memory).
TEST(Reclaimer, ReadersNeverSeeAFreedObjectWhileTheWriterReplacesIt) {
  Reclaimer r;
  std::atomic<int> deaths{0};
  std::atomic<tracked*> current{new tracked(&deaths)};
  std::atomic<bool> stop{false};
  std::atomic<long> badReads{0}, reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        Reclaimer::Section s(r);
        tracked* p = s.load(current);
        for (int i = 0; i < 8; ++i) {
          if (p->magic.load() != tracked::kAlive) badReads.fetch_add(1);
        }
        reads.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  while (reads == 0) std::this_thread::yield();
  // Thousands of replacements, and on while the readers have met few of them.
  int replacements = 0;
  for (int i = 0; i < 5000 || (reads < 20000 && i < 1000000); ++i, ++replacements) {
    tracked* old = current.exchange(new tracked(&deaths), std::memory_order_seq_cst);
    r.retire(std::unique_ptr<tracked>(old));
    r.reclaim(i % 2 ? Reclaimer::kPatience : std::chrono::nanoseconds{});
  }
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(badReads, 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, replacements);
  delete current.load();
}

}  // namespace
}  // namespace kestle
