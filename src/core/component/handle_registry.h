// Framework core: the process-wide table from instance handles to their wrappers. Writers
// (instance creation and final release) are serialised by one mutex and publish a new immutable
// array each time; readers take no lock and keep the entry they found alive while they use it.
#pragma once

#include <memory>

#include "core/component/component_wrapper.h"

namespace kestle::core {

// Main thread (instance creation). Hands out the next handle, stores it in the wrapper.
Handle registerComponent(std::shared_ptr<componentWrapper> wrapper);
// Any thread (final release). The wrapper that was registered, now removed; null for a handle
// that names no live instance. A freed slot is never filled again.
std::shared_ptr<componentWrapper> unregisterComponent(Handle handle);
// Any thread, lock-free: the live instance of a handle, or null.
std::shared_ptr<componentWrapper> lookupComponent(Handle handle);

}  // namespace kestle::core
