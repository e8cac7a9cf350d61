// The reusable part of a processor (framework layer): the parameter registry, the bus
// configuration and the sample rate, with optional hooks for initialisation, activation and
// reset. An effect embeds one and forwards the Processor operations it does not add itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/bus/configuration.h"
#include "framework/param/registry.h"
#include "support/error.h"

namespace kestle::plugin {

class BaseProcessor {
 public:
  using InitializeHook = std::function<Error(double sampleRate, int32_t maxBlockSize)>;
  using SetActiveHook = std::function<Error(bool active)>;
  using ResetHook = std::function<void()>;

  // Main thread. Without a configuration the processor gets the default stereo pair
  // ("Stereo In", "Stereo Out"). The registry starts empty.
  explicit BaseProcessor(std::shared_ptr<bus::Configuration> buses = nullptr);
  BaseProcessor(const BaseProcessor&) = delete;
  BaseProcessor& operator=(const BaseProcessor&) = delete;

  // Main thread. Stores the sample rate, then answers the initialisation hook (if any).
  Error Initialize(double sampleRate, int32_t maxBlockSize);
  // Main thread. A deactivation runs the reset hook first; then answers the activation hook.
  Error SetActive(bool active);

  // Any thread.
  std::shared_ptr<param::Registry> GetParameters() const { return params_; }
  std::shared_ptr<bus::Configuration> GetBuses() const { return buses_; }
  int32_t GetLatencySamples() const { return 0; }
  int32_t GetTailSamples() const { return 0; }
  // Any thread; 0 until the first Initialize.
  double SampleRate() const { return sampleRate_.load(std::memory_order_acquire); }

  // Main thread, before the processor is used.
  void OnInitialize(InitializeHook hook) { onInitialize_ = std::move(hook); }
  void OnSetActive(SetActiveHook hook) { onSetActive_ = std::move(hook); }
  void OnReset(ResetHook hook) { onReset_ = std::move(hook); }

 private:
  std::shared_ptr<param::Registry> params_;
  std::shared_ptr<bus::Configuration> buses_;
  std::atomic<double> sampleRate_{0};
  InitializeHook onInitialize_;
  SetActiveHook onSetActive_;
  ResetHook onReset_;
};

}  // namespace kestle::plugin
