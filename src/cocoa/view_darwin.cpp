// The host view container: Open, Resize and Close. Layer: native view toolkit.
#include "cocoa/view_darwin.h"

#include <utility>

#include "support/format.h"

namespace kestle::cocoa {

namespace {

// NSAutoresizingMaskOptions: the margins to the right and away from the top are the flexible ones.
constexpr uint64_t kMaxXMargin = 4, kMinYMargin = 8, kMaxYMargin = 32;

// Frame and mask are worked out together because both depend on whether the parent is flipped; a
// mask for the other orientation would let the container drift when the parent is resized.
struct placement {
  Rect frame;
  uint64_t autoresizing;
};

// The parent's top-left corner in both coordinate systems; the mask keeps the container there
// when the host resizes the parent without telling the view.
placement topLeft(const runtimeAPI* api, void* parent, double width, double height) {
  Rect bounds = api->stretRect(parent, api->sel.bounds);
  bool flipped = api->sendBool(parent, api->sel.isFlipped) != 0;
  // In a parent with bounds 0, 0, 800, 600 and a height of 400, y is 0 when flipped and 0 + 600 -
  // 400 = 200 when not. The masks are 4 | 32 = 36 and 4 | 8 = 12.
  double y = flipped ? bounds.Y : bounds.Y + bounds.H - height;
  return {Rect{bounds.X, y, width, height}, kMaxXMargin | (flipped ? kMaxYMargin : kMinYMargin)};
}

}  // namespace

View::View(View&& other) noexcept
    : api_(other.api_),
      child_(std::exchange(other.child_, nullptr)),
      stop_(std::move(other.stop_)) {
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  other.stop_ = nullptr;
}

View& View::operator=(View&& other) noexcept {
  if (this != &other) {
    // Without this the old container would stay in its parent with its tick running, and no View
    // would own either.
    Close();
    api_ = other.api_;
    child_ = std::exchange(other.child_, nullptr);
    stop_ = std::exchange(other.stop_, nullptr);
  }
  return *this;
}

View::~View() {
  Close();
}

Result<View> Open(void* parent, int32_t width, int32_t height, std::chrono::nanoseconds interval,
                  std::function<void()> tick) {
  // An interval of 0 with no callback passes; 0 with a callback, or a positive interval without
  // one, is rejected.
  bool noInterval = interval.count() == 0;
  bool noCallback = !tick;
  if (parent == nullptr || width <= 0 || height <= 0 || interval.count() < 0 ||
      noInterval != noCallback) {
    return ErrInvalidAttachment;
  }
  // Loading precedes the thread check because OnMainThread() answers true when binding failed;
  // this way the caller gets the binding's error.
  auto bound = load();
  if (!bound) return bound.error();
  const runtimeAPI* api = *bound;
  if (!OnMainThread()) return ErrNotMainThread;

  autoreleasePool pool(api);
  placement at = topLeft(api, parent, width, height);
  void* container =
      api->sendRectObject(api->send(api->NSView, api->sel.alloc), api->sel.initWithFrame, at.frame);
  if (container == nullptr) return ErrCreateView;
  api->sendWord(container, api->sel.setAutoresizingMask, at.autoresizing);
  api->sendObject(parent, api->sel.addSubview, container);
  // The View now owns the reference from alloc, next to the one the parent took in addSubview:, so
  // later exits clean up through Close().
  View view(api, container);
  if (tick) {
    auto stop = ui::uitimer::Start(interval, std::move(tick));
    if (!stop) {
      view.Close();
      return errorf("Cocoa editor timer: %w", stop.error());
    }
    view.stop_ = std::move(*stop);
  }
  return view;
}

Error View::Resize(int32_t width, int32_t height) {
  if (child_ == nullptr || width <= 0 || height <= 0) return ErrInvalidSize;
  autoreleasePool pool(api_);
  void* superview = api_->send(child_, api_->sel.superview);
  // A container taken out of its parent has no corner to be placed at, so only its size changes.
  if (superview != nullptr) {
    placement at = topLeft(api_, superview, width, height);
    api_->sendRect(child_, api_->sel.setFrame, at.frame);
    api_->sendWord(child_, api_->sel.setAutoresizingMask, at.autoresizing);
  } else {
    api_->sendSize(child_, api_->sel.setFrameSize, Size{double(width), double(height)});
  }
  return Error();
}

void View::Close() {
  if (child_ == nullptr) return;
  // Both members are cleared before anything else runs, so a nested Close() returns at once.
  void* container = std::exchange(child_, nullptr);
  ui::uitimer::StopFunc stop = std::exchange(stop_, nullptr);
  if (stop) stop();
  autoreleasePool pool(api_);
  // Removal drops the parent's reference and release drops the View's own; in this order the
  // container is still alive for both messages.
  api_->send(container, api_->sel.removeFromSuperview);
  api_->send(container, api_->sel.release);
}

}  // namespace kestle::cocoa
