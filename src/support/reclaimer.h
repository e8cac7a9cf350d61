// Support: freeing what readers on other threads may still be using, without making the readers
// wait or count anything that could be the last reference. The one place where memory replaced
// or removed under the audio thread's feet goes back: handle tables, published values, setup
// resources.
//
// Use:
//   Readers (any thread, the audio thread included; wait-free, nothing allocated or freed):
//     Reclaimer::Section s(reclaimer);        // an atomic increment and a few plain stores
//     T* p = s.load(published);                // seq_cst load of an std::atomic<T*>
//     ... use *p until s ends ...
//   Writers (any thread but the audio thread):
//     T* old = published.exchange(next, std::memory_order_seq_cst);  // unpublish first
//     reclaimer.retire(std::unique_ptr<T>(old));                      // then hand it over
//     reclaimer.reclaim(Reclaimer::kPatience);                         // free what may go
// retire frees nothing, so it may be called under a lock. reclaim runs the destructors of what
// may go, so it is called outside every lock. Sections may nest; a writer may itself be inside a
// section. It then never waits (its own section would keep the grace period from ending) and
// leaves what it retired to a later reclaim.
//
// When a retired object goes: once every section that began before it was retired has ended,
// at the first reclaim after that which finds the grace period over — the writer's own wait,
// the next writer, the next main-thread moment of whoever owns the reclaimer, or its
// destruction.
//
// Counting: each slot's count is spread over kStripes counters on cache lines of their own, and
// a thread always counts itself in the same one (threads take stripes in turn at their first
// section). Audio threads of different instances then write no line in common, block after
// block; a slot's count is the sum of its stripes.
//
// Why no reader ever sees a freed object: a section counts itself in its stripe of a slot before
// it loads a published pointer, and a writer unpublishes before it retires; all of these are
// sequentially consistent. A section that could still see an object therefore shows in its
// stripe's count whenever a writer reads that count after the retirement (retire and the passes
// are serialised by one mutex, so every count a pass reads for an object was read after its
// retirement), and a count is the number of sections inside that stripe, never less. A slot is
// seen at zero when a pass reads every one of its stripes at zero; the stripes need not be read
// at one instant, since each section stays in its stripe from before the unpublish to its end.
// An object goes only after both slots were each seen at zero after it was retired, so every
// section that could see it has ended. Its decrement is a release and the count was read with
// seq_cst, at or after that decrement in the counter's order: the section's last use happens
// before the destructor. This holds for any epoch, any stripe and any interleaving; the epoch
// decides nothing about safety, the stripes only which counter a section bumps.
//
// Why a grace period ends under load: new sections enter the slot of the current epoch, so the
// other (old) slot only loses sections. A pass that sees the old slot empty marks it and only
// then moves the epoch, which turns the slot just left into the old one. Every retired object
// is thus freed at the latest by the second pass after its retirement that finds the old slot
// empty: about two of the longest sections then running, whatever the number of readers (a
// reader preempted inside its section holds it until it runs again). A thread that read the epoch
// just before a move and counts itself just after lands in the old slot once; it holds the
// drain up by its one section.
//
// A writer inside a section of its own keeps its slot above zero, so it must not wait for that
// slot; sections on each thread form a list, through which a writer sees its own. The list head
// and the thread's stripe live in storage that no section allocates or takes the loader's lock
// for, not even a thread's first: an initial-exec thread_local on ELF, pthread keys on macOS.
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
  // The longest a writer that wants its object gone before it returns waits for the sections
  // that may still see it. A grace period lasts until the sections then running have ended twice
  // over (blocks, host calls): microseconds on an idle machine, a scheduler period or two when
  // readers are preempted inside their sections. A final release, the end of a setup and a
  // creation do not wait at all; Published::store does, unless it runs inside a reading of its
  // own.
  static constexpr std::chrono::milliseconds kPatience{50};

  // Counters per slot: enough for the threads that read in most hosts to count apart.
  static constexpr size_t kStripes = 16;

  Reclaimer() = default;
  Reclaimer(const Reclaimer&) = delete;
  Reclaimer& operator=(const Reclaimer&) = delete;
  // Drops everything still retired; no section may be running.
  ~Reclaimer() = default;

  // A read section. Wait-free: entering is a few loads, one atomic increment and a store to the
  // thread's own list of sections; leaving, an atomic decrement and that store. A section ends
  // on the thread that began it. Any thread. Inline: every block of every instance begins one.
  class Section {
   public:
    explicit Section(const Reclaimer& r) noexcept : owner_(&r), outer_(innermost()) {
      const size_t epoch = r.epoch_.load(std::memory_order_seq_cst) & 1;
      count_ = &r.stripes_[stripeOfThisThread()].count[epoch];
      count_->fetch_add(1, std::memory_order_seq_cst);
      setInnermost(this);
    }
    ~Section() {
      count_->fetch_sub(1, std::memory_order_release);
      if (innermost() == this) [[likely]] {
        setInnermost(outer_);
      } else {
        unlinkOutOfOrder();
      }
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Loads a pointer that writers unpublish before they retire what it points to. The load is
    // sequentially consistent so that it is ordered after the section's increment.
    template <class T>
    T* load(const std::atomic<T*>& published) const noexcept {
      return published.load(std::memory_order_seq_cst);
    }

   private:
    friend class Reclaimer;
    // Ended while a later section of its thread still runs (held by something other than the
    // stack): takes it out of the thread's list where it is.
    void unlinkOutOfOrder() noexcept;

    const Reclaimer* owner_;
    std::atomic<int64_t>* count_;
    // The section this thread began before this one and has not ended yet.
    Section* outer_;
  };

  // Takes an object no reader can reach any more: every pointer to it was already replaced
  // (with a seq_cst store or exchange). Frees nothing, so a caller may hold locks. Any thread
  // but the audio thread.
  void retire(std::shared_ptr<const void> object);
  template <class T>
  void retire(std::unique_ptr<T> object) {
    if (object) retire(std::shared_ptr<const void>(std::move(object)));
  }

  // Drops the retired objects that no running section can see, waiting (yielding) up to
  // `patience` for the sections that still might — but not at all when this thread is inside a
  // section of this reclaimer. Answers how many objects are left. Any thread but the audio
  // thread, outside every lock: the objects' destructors run here.
  size_t reclaim(std::chrono::nanoseconds patience = {});

  // Objects retired and not yet dropped. Any thread.
  size_t pending() const;

  // Whether this thread is inside a section of this reclaimer. Any thread.
  bool inSectionOnThisThread() const noexcept;

 private:
  struct retiredObject {
    std::shared_ptr<const void> object;
    // Bit k: the section count of slot k was seen at zero after the object was retired.
    uint8_t clear = 0;
  };

  // The calling thread's innermost running section (of any reclaimer), and its stripe.
  static Section* innermost() noexcept;
  static void setInnermost(Section* s) noexcept;
  static size_t stripeOfThisThread() noexcept;
  // Gives the calling thread the next stripe in turn and answers it. Once per thread.
  static size_t takeStripe() noexcept;

  // One pass: marks the slots seen empty, moves the objects both slots have cleared into
  // `free`, and sends new sections to the other slot once the one they left has drained.
  // Holds mu_.
  void pass(std::vector<retiredObject>& free);
  // Whether every stripe of slot k reads zero. Holds mu_.
  bool slotEmpty(size_t k) const;

  // Sections enter the slot of the current epoch. Moved only under mu_, and only once the slot
  // it sends new sections to was seen empty.
  std::atomic<uint64_t> epoch_{0};
  // The two slots' counts of one stripe share the line of the threads that count there.
  struct alignas(64) stripe {
    std::array<std::atomic<int64_t>, 2> count{};
  };
  mutable std::array<stripe, kStripes> stripes_{};

  mutable std::mutex mu_;
  std::vector<retiredObject> retired_;  // guarded by mu_
};

#if !defined(__APPLE__)
namespace detail {
// What a thread's sections need of it. Initial-exec on ELF: a fixed offset from the thread
// pointer, no call; a module the host loads later takes these bytes from the loader's spare
// static room. Declared constinit, so no access needs a guard or an initialisation call; one
// definition (reclaimer.cpp), an ordinary symbol that never ties the module to the process.
struct reclaimerThread {
  Reclaimer::Section* innermost = nullptr;
  // One more than the thread's stripe; 0 until its first section.
  uint32_t stripe = 0;
};
#if defined(__ELF__)
[[gnu::tls_model("initial-exec")]]
#endif
extern constinit thread_local reclaimerThread thisReclaimerThread;
}  // namespace detail

inline Reclaimer::Section* Reclaimer::innermost() noexcept {
  return detail::thisReclaimerThread.innermost;
}
inline void Reclaimer::setInnermost(Section* s) noexcept {
  detail::thisReclaimerThread.innermost = s;
}
inline size_t Reclaimer::stripeOfThisThread() noexcept {
  const uint32_t stripe = detail::thisReclaimerThread.stripe;
  if (stripe == 0) [[unlikely]] return takeStripe();
  return stripe - 1;
}
#endif

}  // namespace kestle
