// Parameter value storage and the normalized/plain/text conversions (framework layer).
#include "framework/param/parameter.h"

#include <cmath>

#include "framework/param/text.h"
#include "support/format.h"

namespace kestle::param {

// Converts a value between its plain, normalized and text forms and hands new targets to a
// smoother. For a valid range Normalize and Denormalize undo each other, apart from clamping,
// rounding and snapping to steps; SetPlain and the text functions go through them. SetTarget
// stores the target before raising the smoothing flag, so a reader that sees the flag also sees
// the target.
void Smoother::SetTarget(double plain) {
  if (!isFinite(plain)) return;
  if (threshold_.load(std::memory_order_acquire) >
      std::fabs(plain - target_.load(std::memory_order_acquire))) {
    return;
  }
  target_.store(plain, std::memory_order_release);
  smoothing_.store(true, std::memory_order_release);
}

double Parameter::GetPlain() const {
  return Denormalize(GetNormalized());
}

void Parameter::SetPlain(double plain) {
  if (!isFinite(plain)) return;
  SetNormalized(Normalize(plain));
}

double Parameter::Normalize(double plain) const {
  if (std::isnan(plain)) return 0;
  if (stepCount_ >= 1) return clamp01((plain - min_) / stepCount_);
  if (max_ <= min_) return 0;
  double r = clamp01((plain - min_) / (max_ - min_));
  // The ends skip the curve and stay exact. With factor 8 on 0..100, plain 25 gives r = 0.25 and
  // log1p(2) / log1p(8) = 0.5; Denormalize(0.5) leads back to 25.
  if (logarithmicFactor_ > kLogarithmicEpsilon && r > 0 && r < 1) {
    return std::log1p(r * logarithmicFactor_) / logarithmicScale_;
  }
  return r;
}

double Parameter::Denormalize(double normalized) const {
  double n = std::isnan(normalized) ? 0 : clamp01(normalized);
  if (stepCount_ >= 1) return std::round(stepCount_ * n) + min_;
  if (logarithmicFactor_ <= 0) return n * (max_ - min_) + min_;
  if (n == 0) return min_;
  if (n == 1) return max_;
  if (logarithmicFactor_ > kLogarithmicEpsilon) {
    n = clamp01(std::expm1(n * logarithmicScale_) / logarithmicFactor_);
  }
  // Rounding in the sum could pass max_, so the result is capped.
  return std::fmin(n * (max_ - min_) + min_, max_);
}

std::string Parameter::FormatValue(double normalized) const {
  double v = Denormalize(normalized);
  if (formatFunc_) return formatFunc_(v);
  return format(stepCount_ > 0 ? "%.0f" : "%.2f", v);
}

Result<double> Parameter::ParseValue(std::string_view text) const {
  Result<double> plain = parseFunc_ ? parseFunc_(text) : parseDecimal(text);
  if (!plain.ok()) return plain.error();
  return Normalize(*plain);
}

void Parameter::AttachSmoother(std::shared_ptr<Smoother> smoother) {
  std::lock_guard lock(smoothersMu_);
  Smoother* raw = smoother.get();
  smoothers_.push_back(std::move(smoother));
  // Later SetNormalized calls feed only this smoother; replaced ones stay listed because another
  // thread may still hold their pointer.
  smoother_.store(raw, std::memory_order_release);
}

}  // namespace kestle::param
