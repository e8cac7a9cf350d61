// Optional abilities of a processor (framework layer). Each is a separate interface that an effect
// implements next to Processor; the framework finds them on the processor with dynamic_cast at
// the place that needs them, so an effect implements only what it uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/plugin/factory_program_list.h"
#include "framework/plugin/host_call.h"
#include "support/error.h"
#include "support/io.h"

namespace kestle::plugin {

// Told about every host automation point once it has been applied to the parameter.
class AutomationParameterProcessor {
 public:
  virtual ~AutomationParameterProcessor() = default;
  // Audio thread; must not allocate or block.
  virtual void AutomationParameterChanged(uint32_t id, double normalized) = 0;
};

// Told about every value the controller side sets.
class ControllerParameterProcessor {
 public:
  virtual ~ControllerParameterProcessor() = default;
  // Main thread.
  virtual void ControllerParameterChanged(uint32_t id, double normalized) = 0;
};

// A processor whose latency can change; the callback tells the host to ask again.
class LatencyChangeProcessor {
 public:
  virtual ~LatencyChangeProcessor() = default;
  // Main thread, at instance creation. The callback may be run from the main thread.
  virtual void SetLatencyChangeNotifier(std::function<void()> notify) = 0;
};

// Maps MIDI controllers to parameters for the host.
class MIDIControllerMapper {
 public:
  virtual ~MIDIControllerMapper() = default;
  // Main thread. The parameter ID, or nothing when the controller is not mapped.
  virtual std::optional<uint32_t> MIDIControllerAssignment(int32_t bus, int16_t channel,
                                                           int16_t controller) = 0;
};

// Says how many note events the processor may emit per block.
class OutputEventCapacityProvider {
 public:
  virtual ~OutputEventCapacityProvider() = default;
  // Main thread, at processing setup.
  virtual int OutputEventCapacity(int32_t maxBlockSize) = 0;
};

// Told when the host switches processing on and off.
class ProcessingStateProcessor {
 public:
  virtual ~ProcessingStateProcessor() = default;
  // The host's processing-switch thread (main or audio thread).
  virtual Error SetProcessing(bool processing) = 0;
};

// Releases resources when the component is terminated.
class TerminatingProcessor {
 public:
  virtual ~TerminatingProcessor() = default;
  // Main thread.
  virtual Error Terminate() = 0;
};

// Keeps a block of its own in the saved state.
class StatefulProcessor {
 public:
  virtual ~StatefulProcessor() = default;
  // Main thread.
  virtual Error SaveCustomState(ByteWriter& writer) = 0;
  // Main thread. Should change nothing when it fails.
  virtual Error LoadCustomState(ByteReader& reader) = 0;
};

// Keeps the controller's own state (editor settings): takes over the controller's getState and
// setState, which otherwise save and load the component's state.
class EditorStateProvider {
 public:
  virtual ~EditorStateProvider() = default;
  // Main thread.
  virtual Error SaveEditorState(ByteWriter& writer) = 0;
  // Main thread. Should change nothing when it fails.
  virtual Error LoadEditorState(ByteReader& reader) = 0;
};

// Declares one list of programs; the framework makes the program-change parameter.
class FactoryProgramProvider {
 public:
  virtual ~FactoryProgramProvider() = default;
  // Main thread, at instance creation.
  virtual FactoryProgramList FactoryPrograms() = 0;
  // Main thread or audio thread (a program change inside automation); must not allocate or
  // block. Never two at once, but a main-thread call may run while ProcessAudio does: a
  // selection held for blocks that stopped coming lands on the main thread, and processing may
  // start during a switch. Share only atomic state with ProcessAudio here.
  virtual void ApplyFactoryProgram(int32_t index) = 0;
};

// Sees every traced host call.
class HostCallObserver {
 public:
  virtual ~HostCallObserver() = default;
  // The thread of the host call, audio thread included; must not allocate or block.
  virtual void ObserveHostCall(const HostCall& call) = 0;
};

}  // namespace kestle::plugin
