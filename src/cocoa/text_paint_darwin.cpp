// Binding the text classes and functions. Layer: native view toolkit (platform binding).
#include "cocoa/text_paint_darwin.h"

#include <exception>
#include <mutex>

#include "cocoa/binding_darwin.h"
#include "support/format.h"

namespace kestle::cocoa {

namespace {

// Builds on load(): its failure is returned unchanged, and its table supplies getClass and the
// objc_msgSend address used below.
Result<textPaintAPI> bindTextPaint() {
  auto runtime = load();
  if (!runtime) return runtime.error();
  textPaintAPI api{};
  api.runtime = *runtime;
  using platform::Scope;
  auto objc = platform::openLibrary(kObjcPath, Scope::Global);
  if (!objc) return objc.error();
  auto appkit = platform::openLibrary(kAppKitPath, Scope::Global);
  if (!appkit) return appkit.error();
  auto coretext = platform::openLibrary(kCoreTextPath, Scope::Global);
  if (!coretext) return coretext.error();
  auto cf = platform::openLibrary(kCoreFoundationPath, Scope::Global);
  if (!cf) return cf.error();

  // Pairs each class name with the field it fills, so a new class needs a field in textPaintAPI
  // and a row here.
  struct {
    const char* name;
    void** slot;
  } classes[] = {{"NSString", &api.NSString},
                 {"NSMutableAttributedString", &api.NSMutableAttributedString},
                 {"NSMutableDictionary", &api.NSMutableDictionary},
                 {"NSFont", &api.NSFont},
                 {"NSColor", &api.NSColor},
                 {"NSGraphicsContext", &api.NSGraphicsContext}};
  for (auto& c : classes) {
    *c.slot = api.runtime->getClass(c.name);
    // Messages to a null object quietly return zero, so a missing class is reported here by name
    // instead of showing up later as text that never appears.
    if (*c.slot == nullptr) return errorf("cocoa: class %s not found", c.name);
  }
  for (auto [name, slot] : {std::pair{"NSFontAttributeName", &api.fontKey},
                            std::pair{"NSForegroundColorAttributeName", &api.colorKey}}) {
    // The symbol is an exported variable holding a string pointer. The lookup yields the
    // variable's address, and one more dereference yields the key itself.
    auto key = platform::lookupSymbol(*appkit, name);
    if (!key) return key.error();
    *slot = *static_cast<void* const*>(*key);
  }
  shape(api.runtime->msgSend, api.initWithBytes);
  // These are plain C functions, bound by name from the library that exports them, not messages. A
  // line made by lineCreate is owned by its caller and goes back through release.
  for (Error err :
       {bind(*appkit, "NSRectFill", api.rectFill), bind(*appkit, "NSRectClip", api.rectClip),
        bind(*coretext, "CTLineCreateWithAttributedString", api.lineCreate),
        bind(*coretext, "CTLineGetOffsetForStringIndex", api.lineOffsetForIndex),
        bind(*coretext, "CTLineGetStringIndexForPosition", api.lineIndexForPosition),
        bind(*cf, "CFRelease", api.release)}) {
    if (err) return err;
  }
  return api;
}

}  // namespace

Result<const textPaintAPI*> loadTextPaint() {
  static std::once_flag once;
  static textPaintAPI api;
  static Error failure;
  // Runs once, whether it succeeds or fails. A standard exception is turned into failure here,
  // because if it escaped, the flag would stay unset and the binding would be tried again.
  std::call_once(once, [] {
    try {
      Result<textPaintAPI> bound = bindTextPaint();
      if (bound) {
        api = *bound;
      } else {
        failure = bound.error();
      }
    } catch (const std::exception& e) {
      failure = errorf("cocoa: loading text field drawing: %v", e.what());
    }
  });
  if (failure) return failure;
  return &api;
}

}  // namespace kestle::cocoa
