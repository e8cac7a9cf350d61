// Error values: the framework returns failures, it never throws them.
// A null Error means success. Errors compare by identity, so fixed errors (single instances made
// once with Error::New) can be recognised through any number of wrappings with is().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestle {

class Error {
 public:
  Error() = default;  // success

  // A new error with its own identity.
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
  };
  explicit Error(std::shared_ptr<const Rep> rep) : rep_(std::move(rep)) {}
  std::shared_ptr<const Rep> rep_;
};

// True when err is target or wraps it, directly or through any of its causes.
bool is(const Error& err, const Error& target);

// The non-null errors of the list joined into one: messages separated by newlines, each one a
// cause. Null when all are null; the error itself when only one is non-null.
Error join(const std::vector<Error>& errors);

}  // namespace kestle
