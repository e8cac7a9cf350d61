// A Quillon instance of the built bundle with the host's side of an editor: a component handler
// recording the gestures, a plug frame offering a run loop, and the view createView answered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "hosting/module.h"
#include "hosting/plug_frame.h"
#include "hosting/plugin_instance.h"
#include "hosting/run_loop.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/common/larkspan_class_ids.h"

namespace quillonview {

using kestle::hosting::HandlerCall;
using kestle::hosting::make;
using kestle::hosting::Ref;
using namespace Steinberg;

// One recorded gesture step in a form a test can spell out: 'b', 'p' or 'e'. The comparison is
// memberwise and exact on the double, so the value stays 0 for every kind but 'p'.
struct edit {
  char kind;  // 'b', 'p', 'e'
  Vst::ParamID id;
  double value;
  friend bool operator==(const edit&, const edit&) = default;
};
// GoogleTest prints failed comparisons through this: a perform of 0.5 on parameter 0 reads p0=0.5,
// a begin on parameter 1 reads b1.
inline std::ostream& operator<<(std::ostream& os, const edit& e) {
  os << e.kind << e.id;
  if (e.kind == 'p') os << "=" << e.value;
  return os;
}

class QuillonHost {
 public:
  // A constructor cannot use the fatal assertions, which return a value-less result, so a failed
  // load or creation is recorded and leaves instance empty; controller() is then null.
  explicit QuillonHost(const std::string& bundle = KESTLE_LARKSPAN_BUNDLE, bool headless = false) {
    auto loaded = kestle::hosting::Module::load(bundle);
    if (!loaded) {
      ADD_FAILURE() << loaded.error().message();
      return;
    }
    module = std::move(*loaded);
    using namespace kestle::testing;
    auto created = kestle::hosting::PluginInstance::create(
        module->factory(), cidArgument(headless ? kQuillonHeadlessClassID : kQuillonClassID),
        nullptr);
    if (!created) {
      ADD_FAILURE() << created.error().message();
      return;
    }
    instance = std::move(*created);
    controller()->setComponentHandler(handler.get());
  }
  ~QuillonHost() {
    // The view goes while the handler is still connected, so an end of gesture sent during its
    // removal is still recorded. Only then is the handler detached and the instance let go.
    view.reset();
    if (controller() != nullptr) controller()->setComponentHandler(nullptr);
    instance.reset();
  }

  Vst::IEditController* controller() const { return instance ? instance->controller() : nullptr; }

  // createView("editor") with the frame set, as hosts do before attached.
  bool createView() {
    // adopt takes over the reference that createView hands to its caller, without adding another.
    view = Ref<IPlugView>::adopt(controller()->createView("editor"));
    return view && view->setFrame(frame.get()) == kResultOk;
  }

  // The gestures the host was told of, in order.
  std::vector<edit> edits() const {
    std::vector<edit> out;
    for (const HandlerCall& c : handler->calls()) {
      switch (c.kind) {
        case HandlerCall::Kind::BeginEdit: out.push_back({'b', c.id, 0}); break;
        case HandlerCall::Kind::PerformEdit: out.push_back({'p', c.id, c.value}); break;
        case HandlerCall::Kind::EndEdit: out.push_back({'e', c.id, 0}); break;
        default: break;
      }
    }
    return out;
  }

  // Members are destroyed in reverse order, so the module, declared first, outlasts the instance
  // whose code it holds.
  std::unique_ptr<kestle::hosting::Module> module;
  std::unique_ptr<kestle::hosting::PluginInstance> instance;
  Ref<kestle::hosting::ComponentHandlerRecorder> handler =
      make<kestle::hosting::ComponentHandlerRecorder>();
  // Must stay declared before frame, whose initializer reads loop.
  Ref<kestle::hosting::RunLoopRecorder> loop = make<kestle::hosting::RunLoopRecorder>();
  Ref<kestle::hosting::PlugFrameRecorder> frame =
      make<kestle::hosting::PlugFrameRecorder>(loop->unknown());
  Ref<IPlugView> view;
};

}  // namespace quillonview
