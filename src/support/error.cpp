/*
 * Keeps errors as shared records, each with a message and the errors it wraps. Searching follows
 * those links depth first and compares identities, while joining puts one new record above several
 * errors. Success has no record, so its accessors hand out shared empty values.
 */
#include "support/error.h"

#include "support/immortal.h"

namespace kestle {

Error Error::New(std::string message) {
  const Rep* rep = new Rep{std::move(message), {}, true};
  keepForever(rep);
  return Error(rep);
}

Error Error::Wrapping(std::string message, std::vector<Error> causes) {
  // Not marked fixed, so it is counted: the count starts at 1 for the Error returned here.
  return Error(new Rep{std::move(message), std::move(causes)});
}

const std::string& Error::message() const {
  // Never destroyed, for the same reason as fixed errors.
  static const std::string& none = immortal<const std::string>();
  return rep_ ? rep_->message : none;
}

const std::vector<Error>& Error::causes() const {
  static const std::vector<Error>& none = immortal<const std::vector<Error>>();
  return rep_ ? rep_->causes : none;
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
  // Returned unwrapped, so it still compares equal to the original.
  if (present.size() == 1) return present.front();
  std::string text;
  for (const Error& e : present) {
    if (!text.empty()) text += '\n';
    text += e.message();
  }
  return Error::Wrapping(std::move(text), std::move(present));
}

}  // namespace kestle
