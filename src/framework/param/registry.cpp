// Parameter registry (framework layer).
#include "framework/param/registry.h"

#include <mutex>

#include "framework/param/errors.h"
#include "support/format.h"

namespace kestle::param {

Error Registry::Add(std::span<const std::shared_ptr<Parameter>> params) {
  std::unique_lock lock(mu_);
  for (const std::shared_ptr<Parameter>& p : params) {
    if (!p) continue;
    if (params_.contains(p->ID())) return errorf("%w: %d", ErrDuplicateID, p->ID());
    params_.emplace(p->ID(), p);
    order_.push_back(p.get());
  }
  return Error();
}

Error Registry::Add(std::initializer_list<std::shared_ptr<Parameter>> params) {
  return Add(std::span<const std::shared_ptr<Parameter>>(params.begin(), params.size()));
}

Parameter* Registry::find(uint32_t id) const {
  auto it = params_.find(id);
  return it == params_.end() ? nullptr : it->second.get();
}

std::pair<Parameter*, bool> Registry::GetOK(uint32_t id) const {
  Parameter* p = Get(id);
  return {p, p != nullptr};
}

Parameter* Registry::Get(uint32_t id) const {
  std::shared_lock lock(mu_);
  return find(id);
}

std::optional<double> Registry::GetNormalized(uint32_t id) const {
  Parameter* p = Get(id);
  if (!p) return std::nullopt;
  return p->GetNormalized();
}

Parameter* Registry::GetByIndex(int32_t index) const {
  std::shared_lock lock(mu_);
  if (index < 0 || static_cast<size_t>(index) >= order_.size()) return nullptr;
  return order_[static_cast<size_t>(index)];
}

int32_t Registry::Count() const {
  std::shared_lock lock(mu_);
  return static_cast<int32_t>(order_.size());
}

std::vector<Parameter*> Registry::All() const {
  std::shared_lock lock(mu_);
  return order_;
}

}  // namespace kestle::param
