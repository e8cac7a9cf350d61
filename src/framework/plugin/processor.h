// The interface every effect processor implements (framework layer), and the plug-in
// description object that creates processors. Optional abilities are in capabilities.h.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/bus/configuration.h"
#include "framework/param/registry.h"
#include "framework/plugin/info.h"
#include "support/error.h"

namespace kestle::process {
class Context;
}

namespace kestle::plugin {

class Processor {
 public:
  virtual ~Processor() = default;

  // Any thread; the same configuration for the processor's whole life (null for none).
  virtual std::shared_ptr<bus::Configuration> GetBuses() const = 0;
  // Any thread (the audio thread asks while processing).
  virtual int32_t GetLatencySamples() const = 0;
  // Any thread; the same registry for the processor's whole life (null for none).
  virtual std::shared_ptr<param::Registry> GetParameters() const = 0;
  // Any thread.
  virtual int32_t GetTailSamples() const = 0;
  // Main thread, while processing is off.
  virtual Error Initialize(double sampleRate, int32_t maxBlockSize) = 0;
  // Audio thread; once per chunk of a block, with the context narrowed to the chunk. Must not
  // allocate or block.
  virtual void ProcessAudio(process::Context& context) = 0;
  // Main thread.
  virtual Error SetActive(bool active) = 0;
};

// One plug-in class. Both operations may be called from any thread.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual Info GetInfo() const = 0;
  // A new, independent processor for one instance.
  virtual std::unique_ptr<Processor> CreateProcessor() const = 0;
};

}  // namespace kestle::plugin
