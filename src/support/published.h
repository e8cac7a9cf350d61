// A value published as a whole and replaced as a whole (a registry's table, a class list, an
// effect's program bank). A reader gets shared ownership of the value it loaded, so a replacement
// never frees it underneath; the old value goes back to the writer, outside the hand-over. The
// hand-over itself is a few instructions behind a spin flag, held only to copy or swap one
// pointer pair, never across any other work: the audio thread may load. Any thread.
// (libstdc++ 12's atomic<shared_ptr> releases its internal lock with relaxed ordering, which
// ThreadSanitizer rightly reports; this one releases with release ordering.)
#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace kestle {

template <class T>
class Published {
 public:
  Published() = default;
  explicit Published(std::shared_ptr<T> value) : value_(std::move(value)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  std::shared_ptr<T> load() const {
    lock();
    std::shared_ptr<T> value = value_;
    unlock();
    return value;
  }

  // Publishes value and answers the one it replaced, for the caller to release where it may.
  std::shared_ptr<T> exchange(std::shared_ptr<T> value) {
    lock();
    value_.swap(value);
    unlock();
    return value;
  }

  // Publishes value; the previous one is released here, outside the hand-over.
  void store(std::shared_ptr<T> value) { exchange(std::move(value)); }

 private:
  void lock() const {
    while (busy_.test_and_set(std::memory_order_acquire)) {
      while (busy_.test(std::memory_order_relaxed)) {
      }
    }
  }
  void unlock() const { busy_.clear(std::memory_order_release); }

  mutable std::atomic_flag busy_;
  std::shared_ptr<T> value_;
};

}  // namespace kestle
