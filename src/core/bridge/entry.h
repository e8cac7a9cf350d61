// Framework core: what every bridge entry does first — catch failures, find the instance — in
// one place, so each entry is only its own work.
#pragma once

#include <memory>
#include <string_view>

#include "core/boundary/module_init.h"
#include "core/boundary/recover.h"
#include "core/component/component_impl.h"
#include "core/component/handle_registry.h"
#include "support/error.h"

namespace kestle::core {

// kResultOk for no error, kResultFalse for any.
inline int32_t codeOf(const Error& e) {
  return e ? 1 : 0;
}

// Runs body(wrapper) for the handle's live instance, inside a reading of the handle table that
// keeps the wrapper alive for the whole call without taking a count (which the audio thread
// could end up holding last). A handle that names no instance answers noInstance; a caught
// failure answers caught.
template <class T, class F>
T withInstance(std::string_view entryName, Handle handle, T noInstance, T caught, F&& body) {
  return recoverPanicValue<T>(entryName, caught, [&]() -> T {
    awaitModuleInit();
    const componentReading reading;
    componentWrapper* w = reading.find(handle);
    if (!w) return noInstance;
    return body(*w);
  });
}

// The framework's own component behind a wrapper, or null.
inline componentImpl* implOf(componentWrapper& w) {
  return dynamic_cast<componentImpl*>(w.component.get());
}

}  // namespace kestle::core
