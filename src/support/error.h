// Error values: the framework returns failures, it never throws them.
// A null Error means success. Errors compare by identity, so fixed errors (single instances made
// once with Error::New) can be recognised through any number of wrappings with is().
// A fixed error lives until the process ends, whatever happens to the variable holding it: a host
// may call in from its own static destructors, after the module's globals were destroyed, and
// still gets the right error. Copying a fixed error counts nothing; other errors are counted.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestle {

class Error {
 public:
  Error() = default;  // success
  Error(const Error& other) noexcept : rep_(other.rep_) { retain(); }
  Error(Error&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  Error& operator=(const Error& other) noexcept {
    Error copy(other);
    std::swap(rep_, copy.rep_);
    return *this;
  }
  Error& operator=(Error&& other) noexcept {
    std::swap(rep_, other.rep_);
    return *this;
  }
  // Leaves the object's pointer as it is: a fixed error read after its destructor ran is still
  // that error.
  ~Error() { release(); }

  // A new fixed error with its own identity, for an error made once and kept (never freed).
  static Error New(std::string message);
  // An error with a message and the errors it wraps (the causes is() walks).
  static Error Wrapping(std::string message, std::vector<Error> causes);

  explicit operator bool() const { return rep_ != nullptr; }
  // The message text; empty for success.
  const std::string& message() const;
  const std::vector<Error>& causes() const;

  // Identity, not text: two errors with the same message are still different errors.
  friend bool operator==(const Error& a, const Error& b) { return a.rep_ == b.rep_; }

 private:
  struct Rep {
    std::string message;
    std::vector<Error> causes;
    // Fixed errors are never counted nor freed.
    bool fixed = false;
    mutable std::atomic<int32_t> count{1};
  };
  explicit Error(const Rep* rep) : rep_(rep) {}
  void retain() const noexcept {
    if (rep_ && !rep_->fixed) rep_->count.fetch_add(1, std::memory_order_relaxed);
  }
  void release() const noexcept {
    if (rep_ && !rep_->fixed && rep_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete rep_;
    }
  }
  const Rep* rep_ = nullptr;
};

// True when err is target or wraps it, directly or through any of its causes.
bool is(const Error& err, const Error& target);

// The non-null errors of the list joined into one: messages separated by newlines, each one a
// cause. Null when all are null; the error itself when only one is non-null.
Error join(const std::vector<Error>& errors);

}  // namespace kestle
