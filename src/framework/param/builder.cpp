// Parameter declaration and validation (framework layer).
#include "framework/param/builder.h"

#include <cmath>

#include "framework/param/errors.h"
#include "support/format.h"

namespace kestle::param {

// Collects a parameter's description through chained setters that write straight into one
// Parameter. Rules that span several fields wait for validate, since the setters may be called in
// any order. TryBuild turns the raw default into the starting value and returns the parameter with
// the setters' errors and validate's own joined.
Builder::Builder(uint32_t id, std::string name) : param_(new Parameter()) {
  param_->id_ = id;
  param_->shortName_ = name;
  param_->name_ = std::move(name);
}

Builder New(uint32_t id, std::string name) {
  return Builder(id, std::move(name));
}

Builder& Builder::Range(double min, double max) {
  param_->min_ = min;
  param_->max_ = max;
  return *this;
}

Builder& Builder::Unit(std::string unit) {
  param_->unit_ = std::move(unit);
  return *this;
}

Builder& Builder::AddFlags(uint32_t flags) {
  param_->flags_ |= flags;
  return *this;
}

Builder& Builder::Formatter(FormatFunc format, ParseFunc parse) {
  param_->formatFunc_ = std::move(format);
  param_->parseFunc_ = std::move(parse);
  return *this;
}

Builder& Builder::Steps(int32_t n) {
  if (n < 0) {
    errs_.push_back(errorf("step count %d: %w", n, ErrInvalidStepCount));
  } else {
    param_->stepCount_ = n;
  }
  return *this;
}

Builder& Builder::Default(double plain) {
  if (!isFinite(plain)) {
    errs_.push_back(errorf("default value %v: %w", plain, ErrInvalidNumber));
  } else {
    // Kept in plain units, because normalizing it depends on the range, steps and logarithmic
    // factor, which later setters may still change.
    rawDefault_ = plain;
  }
  return *this;
}

Builder& Builder::Logarithmic(double factor) {
  if (!isFinite(factor) || factor <= 0) {
    errs_.push_back(errorf("logarithmic factor %v: %w", factor, ErrInvalidNumber));
  } else {
    param_->logarithmicFactor_ = factor;
    // The scale that makes Normalize and Denormalize inverse.
    param_->logarithmicScale_ = std::log1p(factor);
  }
  return *this;
}

Error Builder::validate() const {
  const Parameter& p = *param_;
  std::vector<Error> errs = errs_;
  if (p.name_.empty()) errs.push_back(ErrMissingName);
  if (p.max_ <= p.min_) {
    errs.push_back(errorf("%q: min %v, max %v: %w", p.name_, p.min_, p.max_, ErrInvalidRange));
  }
  // Written as a negated equality so that a NaN span fails too.
  if (p.stepCount_ > 0 && !(static_cast<double>(p.stepCount_) == p.max_ - p.min_)) {
    // Normalize divides by the step count, so span and steps must agree: with 4 steps on 0..5,
    // plain 5 clamps to 1 and reads back as 4.
    errs.push_back(errorf("%q: range %v..%v does not span %d steps: %w", p.name_, p.min_, p.max_,
                          p.stepCount_, ErrInvalidStepCount));
  }
  if (p.logarithmicFactor_ > 0) {
    if (p.stepCount_ > 0) {
      errs.push_back(errorf("%q: logarithmic normalization requires a continuous parameter: %w",
                            p.name_, ErrInvalidStepCount));
    }
    // Two finite bounds can still have an infinite span: 1e308 minus -1e308 overflows.
    if (!isFinite(p.max_ - p.min_)) {
      errs.push_back(errorf("%q: logarithmic normalization requires a finite range span: %w",
                            p.name_, ErrInvalidRange));
    }
  }
  return join(errs);
}

std::pair<std::shared_ptr<Parameter>, Error> Builder::TryBuild() {
  // Without a Default call the raw default is 0, which is clamped into the range: on 20..20000 it
  // normalizes to 0, so the parameter starts at 20.
  param_->defaultValue_ = param_->Normalize(rawDefault_);
  param_->SetNormalized(param_->defaultValue_);
  return {param_, validate()};
}

std::shared_ptr<Parameter> Builder::Build() {
  return TryBuild().first;
}

}  // namespace kestle::param
