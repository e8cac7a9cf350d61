// Host side: loading a VST 3 module. Finds the binary inside a .vst3 bundle (or takes a plain
// library file), opens it with the dynamic loader, runs its entry point and fetches the plug-in
// factory; destruction undoes all of it in reverse order.
#pragma once

#include <memory>
#include <string>

#include "support/error.h"
#include "support/result.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace kestle::hosting {

inline const Error ErrNoModuleBinary = Error::New("no module binary in the bundle");
inline const Error ErrModuleEntryFailed = Error::New("module entry failed");
inline const Error ErrNoFactory = Error::New("module offers no plug-in factory");

// The library inside a bundle: Contents/x86_64-linux/<name>.so on Linux, Contents/MacOS/<name>
// on macOS (this platform's layout first, then the other's), where <name> is the bundle's file
// name without ".vst3". A path that is a file is the library itself.
Result<std::string> findModuleBinary(const std::string& path);

class Module {
 public:
  // Opens the module at path (a bundle or a library); errors carry the loader's message.
  static Result<std::unique_ptr<Module>> load(const std::string& path);
  // Releases the factory, calls the module's exit entry and closes the library.
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The module's factory; the Module holds one reference to it.
  Steinberg::IPluginFactory* factory() const { return factory_; }
  const std::string& path() const { return path_; }
  const std::string& binaryPath() const { return binaryPath_; }
  // Any exported symbol of the module, or null.
  void* symbol(const char* name) const;

 private:
  Module() = default;

  std::string path_;
  std::string binaryPath_;
  void* library_ = nullptr;
  Steinberg::IPluginFactory* factory_ = nullptr;
  bool (*exit_)() = nullptr;
};

}  // namespace kestle::hosting
