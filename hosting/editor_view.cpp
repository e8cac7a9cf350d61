// Host side: opening and closing an editor view.
#include "hosting/editor_view.h"

#include "hosting/results.h"
#include "support/format.h"

namespace kestle::hosting {

using namespace Steinberg;

Result<std::unique_ptr<EditorView>> EditorView::open(Vst::IEditController* controller,
                                                     IPlugFrame* frame, void* parent,
                                                     const char* platform) {
  // createView hands over a reference the caller owns, hence adopt. A null controller ends in the
  // same error as a null view.
  auto view = Ref<IPlugView>::adopt(controller ? controller->createView("editor") : nullptr);
  if (!view) return Error::New("the plug-in offers no editor view");
  return attach(std::move(view), frame, parent, platform);
}

Result<std::unique_ptr<EditorView>> EditorView::attach(Ref<IPlugView> view, IPlugFrame* frame,
                                                       void* parent, const char* platform) {
  // Asked before the frame is set, so an unsupported platform leaves nothing to undo.
  if (view->isPlatformTypeSupported(platform) != kResultOk) {
    return errorf("the editor does not support %s", platform);
  }
  // The view needs its frame before attached, since it may ask for a resize from inside that call.
  view->setFrame(frame);
  if (const tresult r = view->attached(parent, platform); r != kResultOk) {
    view->setFrame(nullptr);
    return errorf("attaching the editor failed with %s", resultName(r));
  }
  // An EditorView exists only after attached succeeded, so the destructor's removed always has an
  // attach to match.
  return std::unique_ptr<EditorView>(new EditorView(std::move(view)));
}

EditorView::~EditorView() {
  view_->removed();
  view_->setFrame(nullptr);
}

ViewRect EditorView::size() const {
  ViewRect rect;
  // Returns a new rectangle because a refusing view may already have written part of rect.
  if (view_->getSize(&rect) != kResultOk) return ViewRect();
  return rect;
}

}  // namespace kestle::hosting
