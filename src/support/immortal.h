// Support: process-wide objects that are never destroyed. A host may call into the module from
// its own static destructors, which run after the module's; whatever such a call can reach (the
// handle table, the class list, fixed errors) must still be there. Leak checkers are told that
// these allocations are meant to stay.
#pragma once

#include <utility>

namespace kestle {

// Tells a leak checker, when the build has one, that p is kept on purpose; it and what it points
// to are then never reported. Any thread.
void keepForever(const void* p);

// A new T that is never destroyed. Any thread.
template <class T, class... Args>
T& immortal(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  keepForever(object);
  return *object;
}

}  // namespace kestle
