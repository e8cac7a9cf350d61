#include "support/error.h"

namespace kestle {

namespace {
// Trivially destructible, so it outlives every static destructor.
constinit std::atomic<const void*> fixedErrors{nullptr};
}  // namespace

Error Error::New(std::string message) {
  Rep* rep = new Rep{std::move(message), {}, true};
  const void* head = fixedErrors.load(std::memory_order_relaxed);
  do {
    rep->nextFixed = static_cast<const Rep*>(head);
  } while (!fixedErrors.compare_exchange_weak(head, rep, std::memory_order_release,
                                              std::memory_order_relaxed));
  return Error(rep);
}

Error Error::Wrapping(std::string message, std::vector<Error> causes) {
  return Error(new Rep{std::move(message), std::move(causes)});
}

const std::string& Error::message() const {
  // Never destroyed, for the same reason as fixed errors.
  static const std::string* none = new std::string();
  return rep_ ? rep_->message : *none;
}

const std::vector<Error>& Error::causes() const {
  static const std::vector<Error>* none = new std::vector<Error>();
  return rep_ ? rep_->causes : *none;
}

bool is(const Error& err, const Error& target) {
  if (!err) return !target;
  if (err == target) return true;
  for (const Error& cause : err.causes()) {
    if (is(cause, target)) return true;
  }
  return false;
}

Error join(const std::vector<Error>& errors) {
  std::vector<Error> present;
  for (const Error& e : errors) {
    if (e) present.push_back(e);
  }
  if (present.empty()) return {};
  if (present.size() == 1) return present.front();
  std::string text;
  for (const Error& e : present) {
    if (!text.empty()) text += '\n';
    text += e.message();
  }
  return Error::Wrapping(std::move(text), std::move(present));
}

}  // namespace kestle
