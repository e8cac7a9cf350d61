// Support: a process-wide table from handles to shared objects, for values the host names by a
// number (component instances, editor views, timers). Handles start at 1, increase by one with
// every add and are never reused; 0 names nothing. Lookup is wait-free and O(1); add and remove
// cost the same however many handles were ever handed out.
//
// Use:
//   HandleTable<Thing> table;
//   Handle h = table.add(thing);                      // 0 once 2^32 - 1 handles are used up
//   {
//     HandleTable<Thing>::Reading r(table);           // any thread, the audio thread included
//     if (Thing* t = r.find(h)) t->work();            // *t stays alive while r lives
//   }
//   std::shared_ptr<Thing> last = table.remove(h);    // the table's hold ends once no Reading
//                                                     // that could see it runs
//   table.retire(std::move(oldPartOfAThing));         // what Readings reach through a Thing and
//                                                     // its owner replaced goes the same way,
//   table.reclaim();                                  // at the owner's next moment outside locks
// The table keeps one shared reference per live handle. remove hands the caller a reference of
// its own for the final work, and gives the table's to the reclaimer, which drops it on this or
// a later writer's thread; no reader ever holds a count, so no reader ever frees. remove and
// reclaim free what the grace period let go; add and retire free nothing.
//
// Layout: a fixed root of 2048 pointers to middle nodes of 2048 pointers to leaves of 1024 slots.
// Middle nodes stay for the table's life (one per two million handles); a leaf whose handles
// were all handed out and all removed again is retired, so memory follows the live handles.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "support/reclaimer.h"

namespace kestle {

template <class T>
class HandleTable {
 public:
  using Handle = uintptr_t;

  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  // No Reading may be running.
  ~HandleTable() {
    for (std::atomic<middle*>& m : root_) {
      middle* node = m.load(std::memory_order_relaxed);
      if (!node) continue;
      for (std::atomic<leaf*>& l : node->leaves) delete l.load(std::memory_order_relaxed);
      delete node;
    }
  }

  // A read section over the table. Wait-free; nothing allocated or freed. Any thread.
  class Reading {
   public:
    explicit Reading(const HandleTable& table) noexcept : table_(table), section_(table.reclaimer_) {}
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The live object of a handle, valid while this Reading lives; null for 0, for a handle
    // never handed out and for a removed one.
    T* find(Handle handle) const noexcept {
      if (handle == 0 || handle > kMaxHandle) return nullptr;
      const middle* m = table_.root_[handle >> (kLeafBits + kMiddleBits)].load(std::memory_order_acquire);
      if (!m) return nullptr;
      const leaf* l = section_.load(m->leaves[(handle >> kLeafBits) & (kMiddleSize - 1)]);
      if (!l) return nullptr;
      return section_.load(l->slots[handle & (kLeafSize - 1)]);
    }

   private:
    const HandleTable& table_;
    Reclaimer::Section section_;
  };

  // Stores value (not null) under the next handle and answers it; 0 once kMaxHandle was handed
  // out. `named(handle)` runs before the value becomes visible to readers, for a value that must
  // know its own handle. Frees nothing. Any thread but the audio thread; allocates one leaf per
  // 1024 handles.
  template <class Named>
  Handle add(std::shared_ptr<T> value, Named&& named) {
    std::lock_guard lock(mu_);
    if (!value || next_ > kMaxHandle) return 0;
    const Handle handle = next_;
    leaf& l = leafFor(handle);
    named(handle);
    const size_t i = handle & (kLeafSize - 1);
    l.owners[i] = std::move(value);
    l.slots[i].store(l.owners[i].get(), std::memory_order_seq_cst);
    ++l.live;
    ++next_;
    return handle;
  }
  Handle add(std::shared_ptr<T> value) {
    return add(std::move(value), [](Handle) {});
  }

  // Removes a handle's object and answers it; null when the handle names no live object. Once
  // removed, no new Reading finds it; the table's own reference goes once the Readings that
  // could have found it have ended. Never waits for them: what they may still hold goes here
  // when none runs, else at a later writer or reclaim. Any thread but the audio thread, outside
  // every lock.
  std::shared_ptr<T> remove(Handle handle) {
    std::shared_ptr<T> value;
    {
      std::lock_guard lock(mu_);
      if (handle == 0 || handle >= next_) return nullptr;
      middle* m = root_[handle >> (kLeafBits + kMiddleBits)].load(std::memory_order_relaxed);
      std::atomic<leaf*>& link = m->leaves[(handle >> kLeafBits) & (kMiddleSize - 1)];
      leaf* l = link.load(std::memory_order_relaxed);
      const size_t i = handle & (kLeafSize - 1);
      if (!l || !l->owners[i]) return nullptr;
      l->slots[i].store(nullptr, std::memory_order_seq_cst);
      value = std::move(l->owners[i]);
      reclaimer_.retire(std::shared_ptr<const void>(value));
      // A leaf whose every handle was handed out and removed is never written again.
      if (--l->live == 0 && handedOut(handle | (kLeafSize - 1))) {
        link.store(nullptr, std::memory_order_seq_cst);
        reclaimer_.retire(std::unique_ptr<leaf>(l));
      }
    }
    reclaimer_.reclaim();
    return value;
  }

  // Hands over an object that Readings may still reach through one of the table's objects, once
  // the caller has replaced every pointer to it (with a seq_cst store): it goes at a later
  // reclaim or writer, once every Reading that began before has ended. Frees nothing, so the
  // caller may hold locks. Any thread but the audio thread.
  void retire(std::shared_ptr<const void> object) { reclaimer_.retire(std::move(object)); }

  // Frees what the Readings let go, waiting up to `patience` unless this thread is inside a
  // Reading; answers how many objects are left. Any thread but the audio thread, outside every
  // lock.
  size_t reclaim(std::chrono::nanoseconds patience = {}) { return reclaimer_.reclaim(patience); }

  // Objects retired and not yet freed. Any thread.
  size_t pending() const { return reclaimer_.pending(); }

  // Moves the next handle forward to `next`, never back, so no handle is handed out twice; the
  // handles skipped are never used. For tests that reach the end of the range. Any thread but
  // the audio thread.
  void skipTo(Handle next) {
    std::lock_guard lock(mu_);
    if (next > next_) next_ = next;
  }

  // The largest handle the table hands out.
  static constexpr Handle kMaxHandle = (Handle{1} << 32) - 1;

 private:
  static constexpr unsigned kLeafBits = 10, kMiddleBits = 11, kRootBits = 11;
  static constexpr size_t kLeafSize = size_t{1} << kLeafBits;
  static constexpr size_t kMiddleSize = size_t{1} << kMiddleBits;
  static_assert(kLeafBits + kMiddleBits + kRootBits == 32);

  struct leaf {
    std::array<std::atomic<T*>, kLeafSize> slots{};
    // Writer side, under mu_: the table's references and the number of them.
    std::array<std::shared_ptr<T>, kLeafSize> owners{};
    size_t live = 0;
  };
  struct middle {
    std::array<std::atomic<leaf*>, kMiddleSize> leaves{};
  };

  bool handedOut(Handle handle) const { return handle < next_; }

  // The leaf of a handle about to be handed out, made when it is the first of its leaf. Holds mu_.
  leaf& leafFor(Handle handle) {
    std::atomic<middle*>& top = root_[handle >> (kLeafBits + kMiddleBits)];
    middle* m = top.load(std::memory_order_relaxed);
    if (!m) {
      m = new middle();
      top.store(m, std::memory_order_release);
    }
    std::atomic<leaf*>& link = m->leaves[(handle >> kLeafBits) & (kMiddleSize - 1)];
    leaf* l = link.load(std::memory_order_relaxed);
    if (!l) {
      l = new leaf();
      link.store(l, std::memory_order_seq_cst);
    }
    return *l;
  }

  std::array<std::atomic<middle*>, size_t{1} << kRootBits> root_{};
  std::mutex mu_;
  Handle next_ = 1;  // guarded by mu_
  Reclaimer reclaimer_;
};

}  // namespace kestle
