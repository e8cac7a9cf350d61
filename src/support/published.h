// Support: a value published as a whole and replaced as a whole (a class list, an effect's
// program bank). Reading is wait-free and takes no count, so the audio thread may read; a
// replaced value goes back through the reclaimer on the replacing thread, once no reading that
// could see it runs.
//
// Use:
//   Published<Bank> bank{std::make_shared<Bank>()};
//   { Published<Bank>::Reading r(bank); r->work(); }    // any thread; *r lives while r does
//   std::shared_ptr<Bank> held = bank.load();            // shared ownership; not on the audio
//                                                        // thread (the copy may be the last)
//   bank.store(std::make_shared<Bank>());                // any thread but the audio thread
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "support/reclaimer.h"

namespace kestle {

template <class T>
class Published {
  // What the atomic pointer names: the value with the table's reference to it.
  struct holder {
    std::shared_ptr<T> value;
  };

 public:
  Published() = default;
  explicit Published(std::shared_ptr<T> value) : current_(new holder{std::move(value)}) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;
  // No Reading may be running.
  ~Published() { delete current_.load(std::memory_order_relaxed); }

  // A wait-free read of the current value. Any thread.
  class Reading {
   public:
    explicit Reading(const Published& p) noexcept : section_(p.reclaimer_) {
      const holder* h = section_.load(p.current_);
      value_ = h ? h->value.get() : nullptr;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    T* get() const noexcept { return value_; }
    T* operator->() const noexcept { return value_; }
    T& operator*() const noexcept { return *value_; }
    explicit operator bool() const noexcept { return value_ != nullptr; }

   private:
    Reclaimer::Section section_;
    T* value_ = nullptr;
  };

  // The current value with a reference of the caller's own; null when none was published. Not
  // on the audio thread: dropping the copy may free the value.
  std::shared_ptr<T> load() const {
    Reclaimer::Section s(reclaimer_);
    const holder* h = s.load(current_);
    return h ? h->value : nullptr;
  }

  // Publishes value; the replaced one goes once no Reading can see it: waiting up to
  // Reclaimer::kPatience for Readings still running, or, inside a Reading of this value, at the
  // next store or the value's end. Any thread but the audio thread, outside every lock.
  void store(std::shared_ptr<T> value) {
    std::unique_ptr<holder> old(
        current_.exchange(new holder{std::move(value)}, std::memory_order_seq_cst));
    reclaimer_.retire(std::move(old));
    reclaimer_.reclaim(Reclaimer::kPatience);
  }

 private:
  std::atomic<holder*> current_{nullptr};
  Reclaimer reclaimer_;
};

}  // namespace kestle
