// A published value: readings and loads see the current value; a replaced value lives while a
// reading that saw it runs and goes on the replacing thread afterwards.
#include "support/published.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace kestle {
namespace {

TEST(Published, ReadingsSeeTheCurrentValueAndHoldAReplacedOne) {
  Published<int> none;
  EXPECT_FALSE(static_cast<bool>(Published<int>::Reading(none)));
  EXPECT_EQ(none.load(), nullptr);

  Published<int> p{std::make_shared<int>(1)};
  std::weak_ptr<int> first = p.load();
  auto held = std::make_unique<Published<int>::Reading>(p);
  EXPECT_EQ(**held, 1);
  // The reading is this thread's own, so store gives up waiting after its patience.
  p.store(std::make_shared<int>(2));
  EXPECT_EQ(*Published<int>::Reading(p), 2);
  EXPECT_EQ(*p.load(), 2);
  EXPECT_FALSE(first.expired());
  EXPECT_EQ(**held, 1);
  held.reset();
  p.store(std::make_shared<int>(3));
  EXPECT_TRUE(first.expired());
}

TEST(Published, AReaderThreadNeverSeesAFreedValue) {
  struct value {
    explicit value(int n) : n(n) {}
    ~value() { alive = false; }
    int n;
    std::atomic<bool> alive{true};
  };
  Published<value> p{std::make_shared<value>(0)};
  std::atomic<bool> stop{false};
  std::atomic<long> bad{0}, reads{0};
  std::thread reader([&] {
    int last = 0;
    while (!stop) {
      Published<value>::Reading r(p);
      if (!r->alive || r->n < last) bad.fetch_add(1);
      last = r->n;
      reads.fetch_add(1, std::memory_order_relaxed);
    }
  });
  while (reads == 0) std::this_thread::yield();
  for (int i = 1; i <= 3000 || (reads < 20000 && i < 1000000); ++i) {
    p.store(std::make_shared<value>(i));
  }
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace kestle
