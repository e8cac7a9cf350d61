#include "support/error.h"

namespace kestle {

Error Error::New(std::string message) { return Wrapping(std::move(message), {}); }

Error Error::Wrapping(std::string message, std::vector<Error> causes) {
  return Error(std::make_shared<const Rep>(Rep{std::move(message), std::move(causes)}));
}

const std::string& Error::message() const {
  static const std::string none;
  return rep_ ? rep_->message : none;
}

const std::vector<Error>& Error::causes() const {
  static const std::vector<Error> none;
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
  if (present.size() == 1) return present.front();
  std::string text;
  for (const Error& e : present) {
    if (!text.empty()) text += '\n';
    text += e.message();
  }
  return Error::Wrapping(std::move(text), std::move(present));
}

}  // namespace kestle
