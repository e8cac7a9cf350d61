// What the view probe module (a small effect with a test editor, built as its own bundle) shares
// with the tests that load it: the knobs that make its editor refuse or fail, the record of every
// call the editor received, and operations that run the editor's context from inside the module.
// Everything here is touched on the test's main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace viewprobe {

// Class names, in registration order.
inline constexpr const char* kFullClass = "View Probe";  // input, resizable, scalable, main thread
inline constexpr const char* kBasicClass = "View Probe Basic";  // EditorView only
inline constexpr const char* kPlainClass = "View Probe Plain";  // no EditorProvider
inline constexpr uint32_t kLevel = 5;                           // the one parameter

struct Probe {
  // Knobs, read when the editor is created or called.
  int32_t initialWidth = 400, initialHeight = 300;
  bool createNone = false;    // CreateEditor answers no editor
  bool attachFails = false;   // Attach answers an error
  bool attachThrows = false;  // Attach fails unexpectedly
  bool resizeFails = false;
  bool scaleFails = false;
  bool removeThrows = false;
  bool handled = true;            // what OnKey and OnWheel answer
  bool offMainThread = false;     // the full editor's OnMainThread answers false
  int32_t constrainedWidth = -1;  // ConstrainSize answers this size; -1 keeps the proposal
  int32_t constrainedHeight = -1;
  std::chrono::nanoseconds timerInAttach{0};  // Attach starts a timer of this interval first
  bool resizeInAttach = false;                // Attach asks for 500 x 350 next
  std::vector<uint8_t> editorState = {1, 2, 3};
  bool editorStateFails = false;

  // Record.
  std::vector<std::string> calls;      // the editor's calls, "Attach NSView", "Remove", ...
  std::vector<std::string> hostCalls;  // the processor's observed host calls
  std::vector<uint8_t> loadedEditorState;
  int editorsAlive = 0;
  int ticks = 0;
  std::function<void()> onTick;  // run inside every tick of a probe timer

  // The latest editor's context, run inside the module; each answers the error's text, "" for
  // success. They stay safe to call after the editor is gone.
  std::function<std::string(int32_t width, int32_t height)> requestResize;
  // Starts a timer that counts ticks and runs onTick; its stop function goes to `stops`.
  std::function<std::string(std::chrono::nanoseconds interval)> startTimer;
  std::function<std::string()> markDirty;
  std::function<std::string(uint32_t id, double value)> performEdit;
  std::vector<std::function<void()>> stops;

  void clear() {
    calls.clear();
    hostCalls.clear();
  }
};

}  // namespace viewprobe

// Exported by the probe module.
extern "C" viewprobe::Probe* kestleViewProbe();
