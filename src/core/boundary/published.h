// Framework core: a value published as a whole and replaced as a whole (the handle registry's
// table, the class list, the factory information). A reader gets shared ownership of the value it
// loaded, so a replacement never frees it underneath; the old value is released by the writer,
// outside the hand-over. The hand-over itself is a few instructions behind a spin flag, held only
// to copy or swap one pointer pair, never across any other work. Any thread.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace kestle::core {

template <class T>
class Published {
 public:
  Published() = default;
  explicit Published(std::shared_ptr<const T> value) : value_(std::move(value)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  std::shared_ptr<const T> load() const {
    lock();
    std::shared_ptr<const T> value = value_;
    unlock();
    return value;
  }

  void store(std::shared_ptr<const T> value) {
    lock();
    value_.swap(value);
    unlock();
    // value now holds the previous one, released here, outside the hand-over.
  }

 private:
  void lock() const {
    while (busy_.test_and_set(std::memory_order_acquire)) {
      while (busy_.test(std::memory_order_relaxed)) {
      }
    }
  }
  void unlock() const { busy_.clear(std::memory_order_release); }

  mutable std::atomic_flag busy_;
  std::shared_ptr<const T> value_;
};

}  // namespace kestle::core
