// Support: freeing what readers on other threads may still be using, without making the readers
// wait or count anything that could be the last reference. The one place where memory replaced
// or removed under the audio thread's feet goes back: handle tables, published values, setup
// resources.
//
// Use:
//   Readers (any thread, the audio thread included; wait-free, nothing allocated or freed):
//     Reclaimer::Section s(reclaimer);        // one load and one atomic increment
//     T* p = s.load(published);                // seq_cst load of an std::atomic<T*>
//     ... use *p until s ends ...
//   Writers (any thread but the audio thread):
//     T* old = published.exchange(next, std::memory_order_seq_cst);  // unpublish first
//     reclaimer.retire(std::unique_ptr<T>(old));                      // then hand it over
//     reclaimer.reclaim(Reclaimer::kPatience);                         // free what may go
// An object handed to retire is dropped on a writer thread, inside retire or a later reclaim,
// once every section that began before it was retired has ended. Sections may nest; a writer may
// itself be inside a section (it then just cannot free what that section may see, and leaves it
// for a later call).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kestle {

class Reclaimer {
 public:
  // How long a writer waits by default for sections that may still see what it retired. A block
  // or a host call lasts far less; a writer nested in a section of its own gives up after this
  // and leaves the object to a later writer.
  static constexpr std::chrono::milliseconds kPatience{50};

  Reclaimer() = default;
  Reclaimer(const Reclaimer&) = delete;
  Reclaimer& operator=(const Reclaimer&) = delete;
  // Drops everything still retired; no section may be running.
  ~Reclaimer() = default;

  // A read section. Wait-free: entering is one load and one atomic increment, leaving one atomic
  // decrement. Any thread.
  class Section {
   public:
    explicit Section(const Reclaimer& r) noexcept
        : count_(&r.readers_[r.epoch_.load(std::memory_order_seq_cst) & 1].n) {
      count_->fetch_add(1, std::memory_order_seq_cst);
    }
    ~Section() { count_->fetch_sub(1, std::memory_order_release); }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Loads a pointer that writers unpublish before they retire what it points to. The load is
    // sequentially consistent so that it is ordered after the section's increment.
    template <class T>
    T* load(const std::atomic<T*>& published) const noexcept {
      return published.load(std::memory_order_seq_cst);
    }

   private:
    std::atomic<int64_t>* count_;
  };

  // Takes an object no reader can reach any more: every pointer to it was already replaced
  // (with a seq_cst store or exchange). Frees nothing itself; call reclaim. Any thread but the
  // audio thread.
  void retire(std::shared_ptr<const void> object);
  template <class T>
  void retire(std::unique_ptr<T> object) {
    if (object) retire(std::shared_ptr<const void>(std::move(object)));
  }

  // Drops the retired objects that no running section can see, waiting (yielding) up to
  // `patience` for the sections that still might. Answers how many objects are left. Any thread
  // but the audio thread; the objects' destructors run here, outside every lock.
  size_t reclaim(std::chrono::nanoseconds patience = {});

  // Objects retired and not yet dropped. Any thread.
  size_t pending() const;

 private:
  struct retiredObject {
    std::shared_ptr<const void> object;
    // Bit k: the section count of slot k was seen at zero after the object was retired.
    uint8_t clear = 0;
  };

  // One pass: switches new sections to the other slot, marks the slots seen empty, and moves
  // the objects both slots have cleared into `free`. Holds mu_.
  void pass(std::vector<retiredObject>& free);

  // Sections enter the slot of the current epoch; a writer moves the epoch so that the other
  // slot can drain even while sections keep coming.
  std::atomic<uint64_t> epoch_{0};
  struct alignas(64) counter {
    std::atomic<int64_t> n{0};
  };
  mutable std::array<counter, 2> readers_{};

  mutable std::mutex mu_;
  std::vector<retiredObject> retired_;  // guarded by mu_
};

}  // namespace kestle
