// Host side: a plug-in's editor view opened as a host opens it — createView("editor"), the frame
// set, attached to a native parent — and closed in the reverse order when it goes. For tools and
// tests that show an editor. Main thread.
#pragma once

#include <memory>

#include "hosting/host_object.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/result.h"

namespace kestle::hosting {

class EditorView {
 public:
  // Errors: "the plug-in offers no editor view", "the editor does not support <platform>",
  // "attaching the editor failed with <result>". frame may be null.
  static Result<std::unique_ptr<EditorView>> open(Steinberg::Vst::IEditController* controller,
                                                  Steinberg::IPlugFrame* frame, void* parent,
                                                  const char* platform = "NSView");
  // The same for a view the host already made (to ask its size before it makes the parent).
  static Result<std::unique_ptr<EditorView>> attach(Ref<Steinberg::IPlugView> view,
                                                    Steinberg::IPlugFrame* frame, void* parent,
                                                    const char* platform = "NSView");
  // removed, setFrame(null), then the host's reference goes.
  ~EditorView();
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  Steinberg::IPlugView* view() const { return view_.get(); }
  // The view's size as it reports it; all zero when it refuses.
  Steinberg::ViewRect size() const;

 private:
  explicit EditorView(Ref<Steinberg::IPlugView> view) : view_(std::move(view)) {}

  Ref<Steinberg::IPlugView> view_;
};

}  // namespace kestle::hosting
