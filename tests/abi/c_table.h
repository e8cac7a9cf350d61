// A host object the way a C host builds one: a pointer to a hand-filled table whose slots may be
// left empty. Slot functions take the object as their first argument, as the table layout does.
#pragma once

#include <array>

namespace kestle::abi::testing {

struct CObject {
  void* const* table;
};

template <size_t N>
struct CTable {
  std::array<void*, N> slots{};
  CObject object{slots.data()};

  template <class T>
  T* as() {
    return reinterpret_cast<T*>(&object);
  }
};

}  // namespace kestle::abi::testing
