// One host-visible control of an effect (framework layer): fixed description, the current
// normalized value as an atomic 64-bit word, and the conversions between normalized values,
// plain values and display text. Parameters are made by the Builder (builder.h).
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "support/result.h"

namespace kestle::param {

// VST 3 ParameterInfo flag bits the framework sets itself; others pass through AddFlags.
inline constexpr uint32_t kCanAutomate = 1;
inline constexpr uint32_t kIsList = 8;
inline constexpr uint32_t kIsProgramChange = 0x8000;

// Below this factor the logarithmic mapping is indistinguishable from the linear one.
inline constexpr double kLogarithmicEpsilon = 2.220446049250313e-16;

// False for NaN and both infinities. Inline, as is clamp01: the block path tests every
// automation point with them.
inline bool isFinite(double x) {
  return std::isfinite(x);
}
// x limited to [0, 1].
inline double clamp01(double x) {
  if (x < 0) return 0;
  if (x > 1) return 1;
  return x;
}

using FormatFunc = std::function<std::string(double plain)>;
using ParseFunc = std::function<Result<double>(std::string_view text)>;

// Target of a value ramp. Only the hand-over of targets lives here; producing the ramp is the
// owner's business.
class Smoother {
 public:
  explicit Smoother(double threshold = 0) : threshold_(threshold) {}

  // Any thread. Ignores non-finite values and changes smaller than the threshold.
  void SetTarget(double plain);

  double Target() const { return target_.load(std::memory_order_acquire); }
  // True once a target is waiting for its ramp.
  bool Smoothing() const { return smoothing_.load(std::memory_order_acquire); }

 private:
  std::atomic<double> target_{0};
  std::atomic<double> threshold_;
  std::atomic<bool> smoothing_{false};
};

class Parameter {
 public:
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  // The description, fixed once the parameter is built; any thread.
  uint32_t ID() const { return id_; }
  const std::string& Name() const { return name_; }
  const std::string& ShortName() const { return shortName_; }
  const std::string& Unit() const { return unit_; }
  double Min() const { return min_; }
  double Max() const { return max_; }
  // The default as a normalized value.
  double DefaultValue() const { return defaultValue_; }
  // 0 = continuous; n > 0 = n + 1 positions.
  int32_t StepCount() const { return stepCount_; }
  uint32_t Flags() const { return flags_; }
  int32_t UnitID() const { return unitID_; }

  // Any thread, lock-free: one atomic load. Inline: audio code reads it on every block.
  double GetNormalized() const {
    return std::bit_cast<double>(value_.load(std::memory_order_acquire));
  }
  double GetPlain() const;
  // Any thread, lock-free; the last writer wins. Non-finite values are ignored, others clamped
  // to [0, 1]; an attached smoother receives the plain value. Inline: the block path sets one
  // for every automation point.
  void SetNormalized(double normalized) {
    if (!isFinite(normalized)) return;
    const double x = clamp01(normalized);
    value_.store(std::bit_cast<uint64_t>(x), std::memory_order_release);
    if (Smoother* s = smoother_.load(std::memory_order_acquire)) s->SetTarget(Denormalize(x));
  }
  void SetPlain(double plain);

  // Pure conversions; any thread.
  double Normalize(double plain) const;
  double Denormalize(double normalized) const;
  // Display text of a normalized value; any thread (allocates).
  std::string FormatValue(double normalized) const;
  // Normalized value of a display text; any thread (allocates).
  Result<double> ParseValue(std::string_view text) const;

  // Main thread. The smoother stays owned by the parameter for its whole life, so the audio
  // thread never sees one freed underneath it.
  void AttachSmoother(std::shared_ptr<Smoother> smoother);

 private:
  friend class Builder;
  Parameter() = default;

  uint32_t id_ = 0;
  std::string name_;
  std::string shortName_;
  std::string unit_;
  double min_ = 0;
  double max_ = 1;
  double defaultValue_ = 0;
  int32_t stepCount_ = 0;
  uint32_t flags_ = kCanAutomate;
  int32_t unitID_ = 0;
  std::atomic<uint64_t> value_{0};
  std::atomic<Smoother*> smoother_{nullptr};
  double logarithmicFactor_ = 0;
  double logarithmicScale_ = 0;
  FormatFunc formatFunc_;
  ParseFunc parseFunc_;

  std::mutex smoothersMu_;
  std::vector<std::shared_ptr<Smoother>> smoothers_;
};

}  // namespace kestle::param
