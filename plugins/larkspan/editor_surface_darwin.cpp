// The surface: open, close, present, and the methods that take AppKit's input.
// Effect layer (native surface).
#include "plugins/larkspan/editor_surface_darwin.h"

#include <cmath>
#include <unordered_map>

#include "plugins/larkspan/editor.h"
#include "plugins/larkspan/editor_scrollbars.h"
#include "support/format.h"
#include "support/immortal.h"
#include "support/log.h"

namespace larkspan {

namespace {

// Surface views to their surfaces. Main thread only. Made with the first surface, when the
// module is already kept loaded, and never freed, so that a callback at the host's exit still
// finds a valid table.
using surfaceRegistry = std::unordered_map<void*, std::shared_ptr<delayCocoaSurface>>;
surfaceRegistry* delayCocoaSurfaces = nullptr;

const kestle::Error errOpenSurface = kestle::Error::New("could not open the Larkspan Cocoa surface");

// Bits of the event's modifier flags. Control, Option and Command leave a key to the host, while
// Shift is passed on with it.
constexpr uint64_t kShiftFlag = 1ull << 17;
constexpr uint64_t kControlFlag = 1ull << 18;
constexpr uint64_t kOptionFlag = 1ull << 19;
constexpr uint64_t kCommandFlag = 1ull << 20;

// The editor's key code of a character, 0 for none.
int16_t keyCodeOf(uint16_t character) {
  using namespace kestle::editor;
  // AppKit reports function keys as characters from 0xF700 upwards. Shift-tab arrives as back-tab,
  // since Shift still affects the characters that ignore modifiers; both become Tab, and the Shift
  // bit tells them apart.
  switch (character) {
    case 0x0009:  // tab
    case 0x0019:  // back-tab
      return KeyCode::Tab;
    case 0xF700: return KeyCode::Up;
    case 0xF701: return KeyCode::Down;
    case 0xF702: return KeyCode::Left;
    case 0xF703: return KeyCode::Right;
    case 0xF729: return KeyCode::Home;
    case 0xF72B: return KeyCode::End;
    case 0xF72C: return KeyCode::PageUp;
    case 0xF72D: return KeyCode::PageDown;
    default: return 0;
  }
}

// The font is Tahoma 11 where it is installed, else the system font at the same size.
void* textStyle(const delayCocoaAPI* api) {
  const delayCocoaSelectors& s = api->sel;
  // The dictionary comes autoreleased; the retain makes it last until closeDelayCocoaSurface
  // releases it.
  void* attributes = api->send(api->send(api->NSMutableDictionary, s.dictionary), s.retain);
  void* font = api->namedFont(api->NSFont, s.fontWithName,
                              api->sendText(api->NSString, s.stringWithUTF8String, "Tahoma"), 11);
  // AppKit answers nil for a font that is not installed, and nil must not go into the dictionary.
  if (font == nullptr) font = api->systemFont(api->NSFont, s.systemFontOfSize, 11);
  api->sendTwoObjects(attributes, s.setObject, font, api->fontKey);
  api->sendTwoObjects(attributes, s.setObject, api->send(api->NSColor, s.blackColor), api->colorKey);
  return attributes;
}

// Tells the owner that the surface lost its focus: the press ends and the keyboard focus goes.
void focusLost(const std::shared_ptr<delayCocoaSurface>& surface) {
  // The owner is held weakly, so a surface that outlives its editor simply reports nothing.
  if (auto owner = surface->owner.lock()) owner->pointer(surface.get(), kPointerFocusLost, 0, 0);
}

}  // namespace

void logCallbackFailure(std::string_view what) {
  kestle::logWithTime(kestle::format("Larkspan Cocoa callback: %v", what));
}

const void* surfaceRegistryAddress() {
  return &delayCocoaSurfaces;
}

// Hands out a shared reference, so the record stays valid for a callback even when the surface is
// closed, and its table entry erased, during that callback. A null table means that no surface has
// been opened yet.
std::shared_ptr<delayCocoaSurface> findDelayCocoaSurface(void* view) {
  if (delayCocoaSurfaces == nullptr) return nullptr;
  auto it = delayCocoaSurfaces->find(view);
  return it != delayCocoaSurfaces->end() ? it->second : nullptr;
}

namespace {

// A surface filling the container's child view; its owner receives the input.
kestle::Result<std::shared_ptr<delayCocoaSurface>> openDelayCocoaSurface(
    void* child, std::weak_ptr<delayCocoa> owner) {
  auto bound = loadDelayCocoa();
  if (!bound) return bound.error();
  const delayCocoaAPI* api = *bound;
  const delayCocoaSelectors& s = api->sel;
  delayCocoaPool pool(api);
  // The reference from alloc and init belongs to the record and is given back in
  // closeDelayCocoaSurface. The frame is the child's bounds, so the view fills it.
  void* view = api->initFrame(api->send(api->surface, s.alloc), s.initWithFrame,
                              api->rect(child, s.bounds));
  if (view == nullptr) return errOpenSurface;
  auto surface = std::make_shared<delayCocoaSurface>();
  surface->api = api;
  surface->owner = std::move(owner);
  surface->view = view;
  surface->attributes = textStyle(api);
  if (delayCocoaSurfaces == nullptr) delayCocoaSurfaces = &kestle::immortal<surfaceRegistry>();
  (*delayCocoaSurfaces)[view] = surface;
  // The view is added only after it is in the table: AppKit announces the new window from inside
  // addSubview, and surfaceMoveToWindow must find the record then to start observing that window.
  api->sendObject(child, s.addSubview, view);
  return surface;
}

// Takes the surface out of its view and releases what it holds.
void closeDelayCocoaSurface(delayCocoaSurface& surface) {
  const delayCocoaAPI* api = surface.api;
  const delayCocoaSelectors& s = api->sel;
  delayCocoaPool pool(api);
  // Erased first, so that callbacks set off by the removal below find no surface and leave the
  // owner alone. This drops the table's shared reference; the caller must hold another, because
  // the record is still read afterwards.
  delayCocoaSurfaces->erase(surface.view);
  // Ends the window observation while the view still exists; the notification center holds no
  // reference that would keep it alive.
  api->sendObject(api->send(api->NSNotificationCenter, s.defaultCenter), s.removeObserver,
                  surface.view);
  api->send(surface.view, s.removeFromSuperview);
  api->send(surface.view, s.release);
  api->send(surface.attributes, s.release);
}

}  // namespace

kestle::Result<std::shared_ptr<delayCocoaSurface>> openDelayCocoaEditor(
    void* parent, std::weak_ptr<delayCocoa> owner) {
  // The tick captures the owner weakly, so the container's timer does not keep the editor alive,
  // and a tick after the editor is gone does nothing.
  auto container = kestle::cocoa::Open(parent, kEditorWidth, kEditorHeight, kTickInterval,
                                       [owner] {
                                         if (auto editor = owner.lock()) editor->tick();
                                       });
  if (!container) return container.error();
  auto surface = openDelayCocoaSurface(container->child(), owner);
  if (!surface) {
    // The container is already in the host's window here, so a failed surface has to take it out
    // again.
    container->Close();
    return surface.error();
  }
  (*surface)->container.emplace(std::move(*container));
  return surface;
}

editorTime delayCocoaSurface::now() const {
  return editorTime(api->nowNanoseconds());
}

kestle::Error delayCocoaSurface::resize(kestle::editor::EditorSize size) {
  // Without a container, that is before opening has finished or after close, every size is refused
  // with an error.
  return container ? container->Resize(size.Width, size.Height) : kestle::cocoa::ErrInvalidSize;
}

void delayCocoaSurface::close() {
  if (!container) return;
  // The container is moved out before anything is torn down, so a close that re-enters from the
  // calls below returns at the check above. The surface view goes first because it lives inside
  // the container's child view.
  std::optional<kestle::cocoa::View> closing = std::exchange(container, std::nullopt);
  closeDelayCocoaSurface(*this);
  closing->Close();
}

void delayCocoaSurface::repaint() {
  // Only marks the view as dirty; AppKit paints later, so several calls in one turn of the run
  // loop can end in a single drawing.
  api->sendFlag(view, api->sel.setNeedsDisplay, 1);
}

// One body for methods without an argument whose answer is a constant yes; the next function does
// the same for methods with one argument.
objcBool surfaceYes(void*, void*) {
  return 1;
}

objcBool surfaceYesWith(void*, void*, void*) {
  return 1;
}

// Serves press, drag and release alike and tells them apart by the selector: whatever is neither
// mouseDown nor mouseUp counts as a drag.
void surfacePointer(void* self, void* selector, void* event) {
  guardCallback([&] {
    std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self);
    if (!surface) return;
    std::shared_ptr<delayCocoa> owner = surface->owner.lock();
    // The owner may have moved on to another surface or to none; events of an old view must not
    // reach it.
    if (!owner || owner->surface() != surface.get()) return;
    const delayCocoaAPI* api = surface->api;
    const delayCocoaSelectors& s = api->sel;
    delayCocoaHold hold(api, self);
    int kind = kPointerDrag;
    if (selector == s.mouseDown) {
      // Keys go to the first responder, so a click claims that role. The change runs the previous
      // responder's code, which may close this surface, hence the second check.
      api->sendObject(api->send(self, s.window), s.makeFirstResponder, self);
      if (owner->surface() != surface.get()) return;
      kind = kPointerPress;
    } else if (selector == s.mouseUp) {
      kind = kPointerRelease;
    }
    // A null source view means window coordinates. The floor matters left of and above the view:
    // -0.5 becomes -1, where a plain cast would give 0 and count as inside.
    delayCocoaPoint p =
        api->convertPoint(self, s.convertPoint, api->point(event, s.locationInWindow), nullptr);
    owner->pointer(surface.get(), kind, static_cast<int>(std::floor(p.X)),
                   static_cast<int>(std::floor(p.Y)));
  });
}

void surfaceKey(void* self, void* selector, void* event) {
  guardCallback([&] {
    std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self);
    // Taken from the loader and not from the surface, so a key can still be passed to the base
    // class after the surface has closed.
    auto bound = loadDelayCocoa();  // made before any surface existed
    if (!bound) return;
    const delayCocoaAPI* api = *bound;
    const delayCocoaSelectors& s = api->sel;
    delayCocoaHold hold(api, self);
    const uint64_t flags = api->sendWord(event, s.modifierFlags);
    if (surface && (flags & (kControlFlag | kOptionFlag | kCommandFlag)) == 0) {
      void* characters = api->send(event, s.charactersIgnoringModifiers);
      // Dead keys give no character and some input gives several; only a single UTF-16 unit can be
      // one of the editor's keys.
      if (characters != nullptr && api->sendWord(characters, s.length) == 1) {
        const int16_t code = keyCodeOf(api->characterAt(characters, s.characterAtIndex, 0));
        std::shared_ptr<delayCocoa> owner = surface->owner.lock();
        if (code != 0 && owner) {
          kestle::editor::EditorKey key{0, code,
                                        static_cast<int16_t>((flags & kShiftFlag) != 0 ? 1 : 0)};
          // A handled key stops here. A refused one falls through to the base class, which passes
          // it along the responder chain to the host.
          if (owner->key(key, selector == s.keyDown)) return;
        }
      }
    }
    // The method search starts at the base class, so this implementation is not entered again.
    delayCocoaSuper super{self, api->base};
    api->superObject(&super, selector, event);
  });
}

objcBool surfaceResign(void* self, void* selector) {
  // The answer if the work below fails before the base class has replied: the view then lets go of
  // the focus and does not trap it.
  objcBool answer = 1;
  guardCallback([&] {
    auto bound = loadDelayCocoa();
    if (!bound) return;
    const delayCocoaAPI* api = *bound;
    delayCocoaHold hold(api, self);
    delayCocoaSuper super{self, api->base};
    answer = api->superBool(&super, selector);
    // The base class may refuse to resign; the view then keeps the focus and the owner hears
    // nothing.
    if (!answer) return;
    if (std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self)) focusLost(surface);
  });
  return answer;
}

void surfaceWindowResigned(void* self, void*, void*) {
  guardCallback([&] {
    std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self);
    if (!surface) return;
    delayCocoaHold hold(surface->api, self);
    // The view stays first responder of a window that is no longer key, so surfaceResign is not
    // called and the loss is reported from here.
    focusLost(surface);
  });
}

void surfaceMoveToWindow(void* self, void* selector, void* window) {
  guardCallback([&] {
    auto bound = loadDelayCocoa();
    if (!bound) return;
    const delayCocoaAPI* api = *bound;
    const delayCocoaSelectors& s = api->sel;
    delayCocoaHold hold(api, self);
    // Read before the base class runs, to tell a first insertion from a departure further down.
    void* old = api->send(self, s.window);
    void* center = api->send(api->NSNotificationCenter, s.defaultCenter);
    // A null object matches every window, so the old observation ends without knowing which window
    // it was for, and observations never pile up.
    api->sendThreeObjects(center, s.removeObserverNamed, self, api->resignNotice, nullptr);
    delayCocoaSuper super{self, api->base};
    api->superObject(&super, selector, window);
    std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self);
    if (!surface) return;
    // A null window means that the view is being removed, which leaves nothing to observe.
    if (window != nullptr) {
      api->addObserver(center, s.addObserver, self, s.larkspanWindowResigned, api->resignNotice,
                       window);
    }
    // A first insertion has no old window and so no focus to lose; only leaving a window for
    // another one or for none ends the press.
    if (old != nullptr && window != old) focusLost(surface);
  });
}

}  // namespace larkspan
