// The system-library loader: the one place where the platforms differ. On Apple it opens the
// absolute paths it is given with dlopen. Elsewhere it opens them through the loader of a
// simulated macOS when the process provides one (our tests and tools), which knows the real paths
// and which library defines which symbol; in any other process (every real Linux host) no path
// opens, so the binding fails with this loader's message. Layer: platform services, below
// everything native.
#pragma once

#include <string>
#include <string_view>

#include "support/error.h"
#include "support/result.h"

namespace kestle::platform {

enum class Scope { Local, Global };

// An opened library. Libraries stay open for the life of the process.
struct Library {
  void* handle = nullptr;
  std::string path;  // the path it was opened by, for messages
};

// Opens a system library by absolute path with every symbol resolved now. Any thread.
Result<Library> openLibrary(std::string_view path, Scope scope);

// The address of a function or data symbol of the library. Any thread.
Result<void*> lookupSymbol(const Library& library, const char* name);

// lookupSymbol as a function pointer of type F.
template <class F>
Result<F> lookupFunction(const Library& library, const char* name) {
  Result<void*> address = lookupSymbol(library, name);
  if (!address) return address.error();
  return reinterpret_cast<F>(*address);
}

}  // namespace kestle::platform
