// The handle table: handles from 1 up, never reused, across leaf boundaries; removal ends the
// table's hold only after the readings that could see the object; readers on another thread
// never meet a freed object while thousands of handles come and go.
#include "support/handle_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kestle {
namespace {

struct thing {
  static constexpr uint32_t kAlive = 0xA11CE;
  explicit thing(uintptr_t n = 0) : n(n) {}
  ~thing() { magic.store(0); }
  uintptr_t n;
  std::atomic<uintptr_t> handle{0};
  std::atomic<uint32_t> magic{kAlive};
};

using Table = HandleTable<thing>;

TEST(HandleTable, HandlesStartAtOneIncreaseAndAreNeverReused) {
  Table table;
  std::vector<std::weak_ptr<thing>> weak;
  // Past two leaves, removing as we go, so emptied leaves are retired and new ones made.
  constexpr uintptr_t kCount = 2600;
  for (uintptr_t n = 1; n <= kCount; ++n) {
    auto t = std::make_shared<thing>(n);
    weak.push_back(t);
    ASSERT_EQ(table.add(t), n);
    if (n % 3 != 0) {
      ASSERT_EQ(table.remove(n), t);
    }
  }
  Table::Reading r(table);
  EXPECT_EQ(r.find(0), nullptr);
  EXPECT_EQ(r.find(kCount + 1), nullptr);
  EXPECT_EQ(r.find(Table::kMaxHandle), nullptr);
  EXPECT_EQ(r.find(~uintptr_t{0}), nullptr);
  for (uintptr_t n = 1; n <= kCount; ++n) {
    thing* found = r.find(n);
    if (n % 3 == 0) {
      ASSERT_NE(found, nullptr) << n;
      EXPECT_EQ(found->n, n);
    } else {
      EXPECT_EQ(found, nullptr) << n;
      EXPECT_TRUE(weak[n - 1].expired()) << n;  // the table let go of it
    }
  }
}

TEST(HandleTable, RemoveAnswersTheObjectOnceAndRefusesWhatIsNotLive) {
  Table table;
  EXPECT_EQ(table.remove(0), nullptr);
  EXPECT_EQ(table.remove(1), nullptr);  // not handed out yet
  auto t = std::make_shared<thing>();
  EXPECT_EQ(table.add(nullptr), 0u);
  const uintptr_t h = table.add(t, [&](uintptr_t handle) { t->handle = handle; });
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(t->handle, 1u);  // named before anyone could find it
  EXPECT_EQ(table.remove(h), t);
  EXPECT_EQ(table.remove(h), nullptr);
  EXPECT_EQ(table.add(std::make_shared<thing>()), 2u);
}

TEST(HandleTable, AReadingKeepsARemovedObjectAliveUntilItEnds) {
  Table table;
  auto t = std::make_shared<thing>();
  std::weak_ptr<thing> weak = t;
  const uintptr_t h = table.add(std::move(t));
  const uintptr_t other = table.add(std::make_shared<thing>());
  std::atomic<bool> found{false}, release{false};
  std::thread reader([&] {
    Table::Reading r(table);
    thing* p = r.find(h);
    found = p != nullptr;
    while (!release) std::this_thread::yield();
    EXPECT_EQ(p->magic, thing::kAlive);
  });
  while (!found) std::this_thread::yield();
  EXPECT_NE(table.remove(h), nullptr);  // leaves it to the reader
  EXPECT_FALSE(weak.expired());
  release = true;
  reader.join();
  table.remove(other);  // the next writer frees what the ended reading held
  EXPECT_TRUE(weak.expired());
}

// What a writer leaves behind — a retired part, or an object removed inside a Reading of its
// own — stays until a later moment outside that Reading: retire and add free nothing, since
// their callers may hold locks; the next reclaim or remove does.
TEST(HandleTable, WhatIsLeftBehindGoesAtTheNextRemoveOrReclaimAndNeverInRetireOrAdd) {
  struct moment {
    const char* name;
    void (*run)(Table&);
  };
  const moment kMoments[] = {
      {"reclaim", [](Table& t) { t.reclaim(); }},
      {"remove", [](Table& t) { t.remove(1); }},
  };
  for (const moment& m : kMoments) {
    for (const bool removedInsideAReading : {false, true}) {
      SCOPED_TRACE(std::string(m.name) + (removedInsideAReading ? ", removed" : ", retired"));
      Table table;
      ASSERT_EQ(table.add(std::make_shared<thing>()), 1u);
      auto t = std::make_shared<thing>();
      std::weak_ptr<thing> weak = t;
      if (removedInsideAReading) {
        const uintptr_t h = table.add(std::move(t));
        Table::Reading r(table);
        EXPECT_NE(table.remove(h), nullptr);
      } else {
        table.retire(std::move(t));
      }
      table.add(std::make_shared<thing>());
      EXPECT_FALSE(weak.expired());
      EXPECT_EQ(table.pending(), 1u);
      m.run(table);
      EXPECT_TRUE(weak.expired());
      EXPECT_EQ(table.pending(), 0u);
    }
  }
}

TEST(HandleTable, TheLastHandleIsHandedOutAndThenNone) {
  Table table;
  table.skipTo(Table::kMaxHandle);
  table.skipTo(5);  // never back
  auto last = std::make_shared<thing>();
  EXPECT_EQ(table.add(last), Table::kMaxHandle);
  EXPECT_EQ(table.add(std::make_shared<thing>()), 0u);
  {
    Table::Reading r(table);
    EXPECT_EQ(r.find(Table::kMaxHandle), last.get());
    EXPECT_EQ(r.find(0), nullptr);
  }
  EXPECT_EQ(table.remove(Table::kMaxHandle), last);
  EXPECT_EQ(table.remove(0), nullptr);
  EXPECT_EQ(table.add(std::make_shared<thing>()), 0u);
}

// One thread looks up handles all the time, as the audio thread does on every call, while the
// main thread creates and releases thousands.
TEST(HandleTable, LookupsNeverMeetAFreedObjectWhileHandlesComeAndGo) {
  Table table;
  std::atomic<uintptr_t> newest{0};
  std::atomic<bool> started{false}, stop{false};
  std::atomic<long> bad{0}, hits{0};
  std::thread reader([&] {
    std::minstd_rand rng(7);
    started = true;
    while (!stop) {
      Table::Reading r(table);
      const uintptr_t top = newest.load();
      for (int i = 0; i < 16 && top > 0; ++i) {
        // Near the newest handles, where the live ones are.
        const uintptr_t back = rng() % 64;
        const uintptr_t h = back < top ? top - back : top;
        if (thing* p = r.find(h)) {
          if (p->magic.load() != thing::kAlive || p->n != h) bad.fetch_add(1);
          hits.fetch_add(1, std::memory_order_relaxed);
        }
      }
    }
  });
  while (!started) std::this_thread::yield();
  std::vector<uintptr_t> live;
  std::minstd_rand rng(3);
  // Thousands of instances, and on until the reader has met many of them live.
  for (uintptr_t n = 1; n <= 6000 || (hits < 1000 && n < 1000000); ++n) {
    ASSERT_EQ(table.add(std::make_shared<thing>(n)), n);
    newest = n;
    live.push_back(n);
    while (live.size() > 40 || (!live.empty() && rng() % 3 == 0)) {
      const size_t i = rng() % live.size();
      ASSERT_NE(table.remove(live[i]), nullptr);
      live[i] = live.back();
      live.pop_back();
    }
  }
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
  EXPECT_GT(hits, 0);
}

}  // namespace
}  // namespace kestle
