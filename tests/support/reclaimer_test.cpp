// The reclaimer frees a retired object exactly when no section that could see it runs: not
// while an older section lives, not held up by sections begun after the retirement or by readers
// that always overlap, never waiting for the writer's own section, and never under readers that
// keep loading the pointer on other threads.
#include "support/reclaimer.h"

#include <gtest/gtest.h>

#include <array>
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

// A writer inside a section of its own could wait for ever: its section keeps the slot busy. So
// it does not wait at all, however patient it is asked to be, and leaves the object to a later
// call. A section of another reclaimer holds up nothing.
TEST(Reclaimer, AWriterInsideItsOwnSectionNeverWaits) {
  constexpr auto kForever = std::chrono::hours(24);
  Reclaimer r, other;
  std::atomic<int> deaths{0};
  {
    Reclaimer::Section mine(r);
    r.retire(std::make_unique<tracked>(&deaths));
    {
      Reclaimer::Section foreign(other);
      EXPECT_TRUE(r.inSectionOnThisThread());
      EXPECT_EQ(r.reclaim(kForever), 1u);
      other.retire(std::make_unique<tracked>(&deaths));
    }
    EXPECT_EQ(other.reclaim(kForever), 0u);
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_FALSE(r.inSectionOnThisThread());
  EXPECT_EQ(r.reclaim(), 0u);
  EXPECT_EQ(deaths, 2);
}

// Two readers that always overlap, each beginning a new section just before ending its old one,
// in turns between the writer's passes: audio threads processing back to back. Moving the epoch
// on every pass would spread them over both slots for good; moved only once the old slot was
// seen empty, the second pass that finds it so frees the object.
TEST(Reclaimer, ReadersRenewingInTurnsDoNotHoldOffTheGracePeriod) {
  Reclaimer r;
  std::atomic<int> deaths{0};
  std::array<std::unique_ptr<Reclaimer::Section>, 2> readers;
  for (auto& s : readers) s = std::make_unique<Reclaimer::Section>(r);
  r.retire(std::make_unique<tracked>(&deaths));
  int passes = 1;
  for (; r.reclaim() > 0 && passes < 8; ++passes) {
    readers[passes % 2] = std::make_unique<Reclaimer::Section>(r);
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_LE(passes, 3);
  EXPECT_TRUE(r.inSectionOnThisThread());
  readers = {};
  EXPECT_FALSE(r.inSectionOnThisThread());
}

// Threads count their sections apart; more threads than there are counters share them. A
// section on any one of them keeps the object until it ends, and the last one to end lets it go.
TEST(Reclaimer, EveryThreadsSectionHoldsTheObjectUntilItEnds) {
  constexpr int kThreads = 2 * static_cast<int>(Reclaimer::kStripes) + 3;
  Reclaimer r;
  std::atomic<int> deaths{0};
  std::atomic<int> inside{0};
  std::atomic<int> released{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t) {
    readers.emplace_back([&, t] {
      Reclaimer::Section s(r);
      inside.fetch_add(1);
      while (released.load() <= t) std::this_thread::yield();
    });
    while (inside.load() <= t) std::this_thread::yield();
  }
  r.retire(std::make_unique<tracked>(&deaths));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(r.reclaim(), 1u) << "freed while the section of thread " << t << " runs";
    released.store(t + 1);
    readers[t].join();
  }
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
