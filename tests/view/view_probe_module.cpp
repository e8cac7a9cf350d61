// The view probe module: a small effect built on the framework as a bundle of its own, whose
// editor records every call it gets and fails on demand (view_probe.h), so the tests drive the
// editor bridge end to end as a host does. Classes: "View Probe" (an editor with input, resizing
// and scaling, and editor state of its own), "View Probe Basic" (an EditorView and nothing more)
// and "View Probe Plain" (no editor).
#include <memory>
#include <stdexcept>
#include <string>

#include "core/boundary/module_init.h"
#include "core/registration/product.h"
#include "framework/editor/editor.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "support/immortal.h"
#include "support/io.h"
#include "view_probe.h"

// Never destroyed: the exit host uses the editor after the module's static destructors ran.
extern "C" __attribute__((visibility("default"))) viewprobe::Probe* kestleViewProbe() {
  // The reference is bound once, so every call hands out the same object. Tests reset it by
  // assigning to it in place, and the editors and processors below read their knobs from it at
  // each call.
  static viewprobe::Probe& probe = kestle::immortal<viewprobe::Probe>();
  return &probe;
}

namespace {

using namespace kestle;
using editor::EditorContext;
using editor::EditorPlatform;
using editor::EditorSize;
using viewprobe::Probe;

Probe& probe() {
  return *kestleViewProbe();
}

// An Error converts to true when it holds a failure, so success becomes the empty string the tests
// compare with.
std::string text(const Error& e) {
  return e ? e.message() : "";
}

// Puts the editor's context into the probe's operations.
void expose(std::shared_ptr<const EditorContext> context) {
  // Each operation holds its own share of the context, so it can still be called after the editor
  // is destroyed. A newer editor overwrites all four, while entries already in stops stay.
  Probe& p = probe();
  p.requestResize = [context](int32_t w, int32_t h) {
    return text(context->RequestResize({w, h}));
  };
  p.startTimer = [context](std::chrono::nanoseconds interval) -> std::string {
    // The callback captures nothing and looks up onTick at every tick, so a test may set or change
    // it while the timer runs. The count goes up first, so onTick sees its own tick included.
    Result<editor::StopFunction> stop = context->StartTimer(interval, [] {
      ++probe().ticks;
      if (probe().onTick) probe().onTick();
    });
    // A timer that did not start leaves no entry in stops.
    if (!stop) return stop.error().message();
    probe().stops.push_back(*stop);
    return "";
  };
  p.markDirty = [context] { return text(context->MarkDirty()); };
  p.performEdit = [context](uint32_t id, double value) {
    return text(context->Parameters.PerformEdit(id, value));
  };
}

class BasicEditor : public editor::EditorView {
 public:
  explicit BasicEditor(EditorContext context) {
    // Done in the constructor because Attach already calls startTimer and requestResize through
    // the probe.
    expose(std::make_shared<const EditorContext>(std::move(context)));
    ++probe().editorsAlive;
  }
  ~BasicEditor() override {
    --probe().editorsAlive;
    probe().calls.push_back("~editor");
  }

  // The call is recorded before anything can fail, so a refused or throwing Attach still shows, as
  // "Attach NSView 4660" for parent 4660. The timer and the resize request come before the
  // failures, so a failing Attach can leave a running timer for the bridge to stop.
  Error Attach(EditorPlatform platform, uintptr_t parent) override {
    Probe& p = probe();
    p.calls.push_back("Attach " + std::string(platform) + " " + std::to_string(parent));
    if (p.timerInAttach.count() > 0) p.startTimer(p.timerInAttach);
    // The host may drop its last view reference during this request. The answer is ignored, and
    // what follows uses only the probe, not the editor's members.
    if (p.resizeInAttach) p.requestResize(500, 350);
    if (p.attachThrows) throw std::runtime_error("attach exploded");
    return p.attachFails ? Error::New("no window") : Error();
  }
  EditorSize InitialSize() override { return {probe().initialWidth, probe().initialHeight}; }
  void Remove() override {
    // Recorded before the throw, so the order of Remove and ~editor can be checked in the failing
    // case too.
    probe().calls.push_back("Remove");
    if (probe().removeThrows) throw std::runtime_error("remove exploded");
  }
  Error Resize(EditorSize size) override {
    probe().calls.push_back("Resize " + std::to_string(size.Width) + "x" +
                            std::to_string(size.Height));
    return probe().resizeFails ? Error::New("too small") : Error();
  }
  bool SupportsPlatform(EditorPlatform platform) override { return platform == "NSView"; }
};

class FullEditor final : public BasicEditor,
                         public editor::EditorInput,
                         public editor::ResizableEditor,
                         public editor::ScalableEditor,
                         public editor::MainThreadEditor {
 public:
  using BasicEditor::BasicEditor;

  bool OnMainThread() override { return !probe().offMainThread; }

  void OnFocus(bool focused) override {
    // The bool is promoted to int, so the entries read "Focus 1" and "Focus 0".
    probe().calls.push_back("Focus " + std::to_string(focused));
  }
  bool OnKey(editor::EditorKey key, bool down) override {
    probe().calls.push_back("Key " + std::to_string(key.Character) + " " +
                            std::to_string(key.Code) + " " + std::to_string(key.Modifiers) +
                            (down ? " down" : " up"));
    return probe().handled;
  }
  bool OnWheel(float distance) override {
    // A float is written with six decimals: 0.5 gives "Wheel 0.500000".
    probe().calls.push_back("Wheel " + std::to_string(distance));
    return probe().handled;
  }
  EditorSize ConstrainSize(EditorSize proposed) override {
    probe().calls.push_back("Constrain " + std::to_string(proposed.Width) + "x" +
                            std::to_string(proposed.Height));
    Probe& p = probe();
    // Each side is decided alone: with constrainedWidth 320 and constrainedHeight -1, a proposal
    // of 500x350 becomes 320x350. Zero counts as a set value and is passed on.
    return {p.constrainedWidth < 0 ? proposed.Width : p.constrainedWidth,
            p.constrainedHeight < 0 ? proposed.Height : p.constrainedHeight};
  }
  Error SetScaleFactor(float factor) override {
    probe().calls.push_back("Scale " + std::to_string(factor));
    return probe().scaleFails ? Error::New("no scaling") : Error();
  }
};

// Implements neither EditorProvider nor EditorStateProvider, so its controller makes no view and
// saves the component's state. Buses, parameters and activation are delegated to base_.
class PlainProcessor : public plugin::Processor, public plugin::HostCallObserver {
 public:
  PlainProcessor() {
    (void)base_.GetParameters()->Add({param::New(viewprobe::kLevel, "Level").Build()});
  }

  std::shared_ptr<bus::Configuration> GetBuses() const override { return base_.GetBuses(); }
  int32_t GetLatencySamples() const override { return 0; }
  std::shared_ptr<param::Registry> GetParameters() const override { return base_.GetParameters(); }
  int32_t GetTailSamples() const override { return 0; }
  Error Initialize(double rate, int32_t block) override { return base_.Initialize(rate, block); }
  void ProcessAudio(process::Context&) override {}
  Error SetActive(bool active) override { return base_.SetActive(active); }
  void ObserveHostCall(const plugin::HostCall& call) override {
    probe().hostCalls.emplace_back(call.Method);
  }

 private:
  plugin::BaseProcessor base_;
};

class EditorProcessor final : public PlainProcessor,
                              public editor::EditorProvider,
                              public plugin::EditorStateProvider {
 public:
  explicit EditorProcessor(bool full) : full_(full) {}

  std::unique_ptr<editor::EditorView> CreateEditor(EditorContext context) override {
    // Returns before any editor is constructed, so editorsAlive and the probe's operations stay as
    // they were.
    if (probe().createNone) return nullptr;
    if (full_) return std::make_unique<FullEditor>(std::move(context));
    return std::make_unique<BasicEditor>(std::move(context));
  }
  Error SaveEditorState(ByteWriter& writer) override {
    // Fails before the first write, so the host's stream stays empty.
    if (probe().editorStateFails) return Error::New("no editor state");
    // One write for the whole state: the state test expects exactly one write request on the
    // stream.
    return writer.write(probe().editorState);
  }
  Error LoadEditorState(ByteReader& reader) override {
    if (probe().editorStateFails) return Error::New("no editor state");
    // A single read of at most 64 bytes, cut to the count that arrived: the stream {1, 2, 3, 4, 5}
    // at position 2 yields {3, 4, 5}. A failed read leaves loadedEditorState unchanged.
    std::vector<uint8_t> bytes(64);
    Result<size_t> n = reader.read(bytes);
    if (!n) return n.error();
    bytes.resize(*n);
    probe().loadedEditorState = std::move(bytes);
    return Error();
  }

 private:
  const bool full_;
};

enum class Kind { Full, Basic, Plain };

// kind_ selects both the class info and the processor, so a new Kind needs a branch in each
// method.
class ProbePlugin final : public plugin::Plugin {
 public:
  explicit ProbePlugin(Kind kind) : kind_(kind) {}
  plugin::Info GetInfo() const override {
    switch (kind_) {
      case Kind::Full:
        return {"test.view.probe", viewprobe::kFullClass, "1", "", ""};
      case Kind::Basic:
        return {"test.view.probe.basic", viewprobe::kBasicClass, "1", "", ""};
      case Kind::Plain:
        // Leaves the switch for the return below it, which also gives the function a value on
        // every path.
        break;
    }
    return {"test.view.probe.plain", viewprobe::kPlainClass, "1", "", ""};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    if (kind_ == Kind::Plain) return std::make_unique<PlainProcessor>();
    return std::make_unique<EditorProcessor>(kind_ == Kind::Full);
  }

 private:
  Kind kind_;
};

void registerProbe() {
  // The exit host instantiates the class at index 0 and opens its editor, so a class with an
  // editor has to stay first.
  core::Product{
      "View Probe",
      {"Kestle Tests", "", ""},
      {std::make_shared<ProbePlugin>(Kind::Full), std::make_shared<ProbePlugin>(Kind::Basic),
       std::make_shared<ProbePlugin>(Kind::Plain)}}
      .MustRegister();
}

// Nothing else here refers to registerProbe; constructing this object as the module loads is what
// hands it to the core.
const core::ModuleInit moduleInit(registerProbe);

}  // namespace
