// Host side: the module loader.
#include "hosting/module.h"

#include <dlfcn.h>

#include <filesystem>

#include "support/format.h"

namespace kestle::hosting {

namespace fs = std::filesystem;

namespace {

// Linux names the folder after the machine's architecture.
constexpr const char* kLinuxArch = "x86_64-linux";

// Turns a path into a running module: findModuleBinary picks the library file, load opens it, runs
// the entry function and asks for the factory, and the destructor unwinds. load fills a Module
// step by step, and an early error return destroys that half-built object, so the destructor
// checks each member before undoing its step. Objects made by the factory run code from the
// library and must be released before the Module goes.
std::string linuxBinary(const fs::path& bundle, const std::string& name) {
  return (bundle / "Contents" / kLinuxArch / (name + ".so")).string();
}

std::string macBinary(const fs::path& bundle, const std::string& name) {
  return (bundle / "Contents" / "MacOS" / name).string();
}

std::string loaderMessage() {
  // dlerror hands out the pending message once and clears it, so this has to run before another
  // loader call replaces the text.
  const char* text = dlerror();
  return text ? text : "unknown loader failure";
}

}  // namespace

Result<std::string> findModuleBinary(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A status error, such as a folder that may not be searched, is reported as not found too.
  if (ec || !fs::exists(status)) return errorf("module %q: not found", path);
  if (!fs::is_directory(status)) return path;

  fs::path bundle = fs::path(path).lexically_normal();
  // A trailing slash leaves an empty file name: "Foo.vst3/" becomes "Foo.vst3" here, and name ends
  // up as "Foo".
  if (bundle.filename().empty()) bundle = bundle.parent_path();
  std::string name = bundle.filename().string();
  // The length test keeps a bundle called just ".vst3" from getting an empty name.
  if (name.size() > 5 && name.ends_with(".vst3")) name.resize(name.size() - 5);
#if defined(__APPLE__)
  const std::string first = macBinary(bundle, name), second = linuxBinary(bundle, name);
#else
  const std::string first = linuxBinary(bundle, name), second = macBinary(bundle, name);
#endif
  for (const std::string& candidate : {first, second}) {
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return errorf("module %q: %w (looked for %q)", path, ErrNoModuleBinary, first);
}

Result<std::unique_ptr<Module>> Module::load(const std::string& path) {
  Result<std::string> binary = findModuleBinary(path);
  if (!binary) return binary.error();

  std::unique_ptr<Module> module(new Module());
  module->path_ = path;
  module->binaryPath_ = *binary;
  // A name without a slash would send the loader searching the library path, which can find and
  // run some other library of that name.
  const std::string openPath = binary->find('/') == std::string::npos ? "./" + *binary : *binary;
  dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of in the middle of a later call;
  // RTLD_LOCAL keeps the module's symbols from resolving references in libraries loaded later.
  module->library_ = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module->library_) return errorf("module %q: %s", path, loaderMessage());

  // Linux hosts call ModuleEntry with the library handle; macOS hosts call bundleEntry with the
  // bundle reference, which we do not have. A module without either needs no initialisation.
  using LinuxEntry = bool (*)(void*);
  using MacEntry = bool (*)(void*);
  if (auto entry = reinterpret_cast<LinuxEntry>(module->symbol("ModuleEntry"))) {
    // On a refusal exit_ is still null, so the destructor closes the library without calling an
    // exit function that has no successful entry to match.
    if (!entry(module->library_)) {
      return errorf("module %q: %w (ModuleEntry answered false)", path, ErrModuleEntryFailed);
    }
    module->exit_ = reinterpret_cast<bool (*)()>(module->symbol("ModuleExit"));
  } else if (auto bundleEntry = reinterpret_cast<MacEntry>(module->symbol("bundleEntry"))) {
    if (!bundleEntry(nullptr)) {
      return errorf("module %q: %w (bundleEntry answered false)", path, ErrModuleEntryFailed);
    }
    module->exit_ = reinterpret_cast<bool (*)()>(module->symbol("bundleExit"));
  }

  using GetFactory = Steinberg::IPluginFactory* (*)();
  // The lookups above may have left a message, for instance about a missing ModuleEntry; clearing
  // it keeps the error below about GetPluginFactory.
  dlerror();
  auto getFactory = reinterpret_cast<GetFactory>(dlsym(module->library_, "GetPluginFactory"));
  if (!getFactory) return errorf("module %q: %w: %s", path, ErrNoFactory, loaderMessage());
  module->factory_ = getFactory();
  if (!module->factory_) {
    return errorf("module %q: %w (GetPluginFactory answered null)", path, ErrNoFactory);
  }
  return module;
}

Module::~Module() {
  if (factory_) factory_->release();
  // Runs after the factory's release and before dlclose, which may unmap the code of both.
  if (exit_) exit_();
  if (library_) dlclose(library_);
}

void* Module::symbol(const char* name) const {
  return library_ ? dlsym(library_, name) : nullptr;
}

}  // namespace kestle::hosting
