// kestle-host: loading, class choice, parameter lookup and value conversion.
#include "tools/kestle-host/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/format.h"
#include "support/utf.h"
#include "tools/kestle-host/bundle_location.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

using namespace Steinberg;
namespace fs = std::filesystem;

namespace {

// Turns a bundle path and class name into a live Session and answers questions about its
// parameters. Loading runs in a fixed order: the module, then a class entry from its factory, then
// the instance, and last a one-time read of the controller's parameter list. Later name lookups
// search that cached list, while value conversions ask the controller itself. Failures travel back
// as Result errors, and those for unknown names list the valid choices.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string text128(const Vst::String128 field) {
  return takeUTF16(reinterpret_cast<const char16_t*>(field));
}

// The exact pass covers the whole list before case is ignored, so with items "gain" and "Gain" a
// search for "Gain" gives the second one. The pointer refers into the vector, so callers copy the
// item out; null means no match.
template <class T, class Name>
const T* findByName(const std::vector<T>& items, const std::string& name, Name nameOf) {
  for (const T& item : items) {
    if (nameOf(item) == name) return &item;
  }
  for (const T& item : items) {
    if (lower(nameOf(item)) == lower(name)) return &item;
  }
  return nullptr;
}

template <class T, class Name>
std::string nameList(const std::vector<T>& items, Name nameOf) {
  std::string out;
  for (const T& item : items) out += (out.empty() ? "" : ", ") + quote(nameOf(item));
  return out.empty() ? "none" : out;
}

// Starts like an ELF or Mach-O library (thin or universal, either byte order): a file given as the
// bundle that does not (an audio file, say) is not handed to the loader at all.
bool isLibraryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char m[4] = {};
  // A file shorter than four bytes fails here and counts as no library.
  if (!in.read(reinterpret_cast<char*>(m), 4)) return false;
  const uint32_t big = (uint32_t{m[0]} << 24) | (m[1] << 16) | (m[2] << 8) | m[3];
  // Reading the bytes both ways covers files of either byte order with one list: CF FA ED FE gives
  // 0xCFFAEDFE as big but 0xFEEDFACF as little, which matches.
  const uint32_t little = (uint32_t{m[3]} << 24) | (m[2] << 16) | (m[1] << 8) | m[0];
  for (uint32_t magic : {0x7F454C46u, 0xFEEDFACEu, 0xFEEDFACFu, 0xCAFEBABEu}) {
    if (big == magic || little == magic) return true;
  }
  return false;
}

}  // namespace

Result<std::unique_ptr<hosting::Module>> loadModule(const std::string& bundle) {
  Result<BundleLocation> where = locateBundle(bundle);
  if (!where) return where.error();
  if (!where->folder.empty()) {
    std::fprintf(stderr, "kestle-host: found %s in %s\n", quote(bundle).c_str(), where->folder.c_str());
  }
  std::error_code ec;
  // Only a plain file is checked by its first bytes. A bundle folder, or a path whose status can't
  // be read (the error code keeps that from throwing), goes straight on to the loader, which
  // reports its own failure.
  if (fs::is_regular_file(where->path, ec) && !isLibraryFile(where->path)) {
    return moduleError(format("load module %q: not a VST 3 bundle (a Name.vst3 folder or its library file)",
                              bundle));
  }
  Result<std::unique_ptr<hosting::Module>> m = hosting::Module::load(where->path);
  if (!m) return moduleError(format("load %s", m.error().message()));
  return m;
}

Result<hosting::ClassEntry> pickClass(const std::vector<hosting::ClassEntry>& classes,
                                      const std::string& name) {
  auto nameOf = [](const hosting::ClassEntry& c) { return c.name; };
  if (name.empty()) {
    for (const auto& c : classes) {
      if (c.category == kVstAudioEffectClass) return c;
    }
    return usageError("the bundle offers no audio effect class");
  }
  // A class asked for by name may be of any category; the effect filter applies only to the
  // default choice above.
  if (const hosting::ClassEntry* c = findByName(classes, name, nameOf)) return *c;
  return usageError(format("unknown class %q (classes: %s)", name, nameList(classes, nameOf)));
}

Result<std::unique_ptr<Session>> Session::open(const std::string& bundle,
                                               const std::string& className) {
  Result<std::unique_ptr<hosting::Module>> m = loadModule(bundle);
  if (!m) return m.error();
  // Shared from here on, because one module can serve several sessions, each keeping it loaded for
  // as long as it lives.
  std::shared_ptr<hosting::Module> module = std::move(*m);
  Result<hosting::ClassEntry> entry = pickClass(hosting::listClasses(module->factory()), className);
  if (!entry) return entry.error();
  return open(std::move(module), *entry);
}

// The module is stored before the instance is created, so an early return on failure still drops
// them in the right order. The controller can be asked for only after instance_ is set, since
// controller() dereferences it.
Result<std::unique_ptr<Session>> Session::open(std::shared_ptr<hosting::Module> module,
                                               const hosting::ClassEntry& entry) {
  std::unique_ptr<Session> s(new Session());
  s->module_ = std::move(module);
  s->class_ = entry;
  s->host_ = hosting::make<hosting::HostApplication>("kestle-host");
  auto inst = hosting::PluginInstance::create(s->module_->factory(), entry.cid, s->host_->unknown());
  if (!inst) return errorf("class %q: %w", entry.name, inst.error());
  s->instance_ = std::move(*inst);
  if (Vst::IEditController* c = s->controller()) {
    const int32 count = c->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
      ParameterEntry p{};
      p.index = i;
      // A parameter that gives no info is left out, so a position in parameters_ can differ from
      // the plug-in's index: if index 1 of 3 fails, the entries carry indexes 0 and 2.
      if (c->getParameterInfo(i, p.info) != kResultOk) continue;
      p.title = text128(p.info.title);
      p.shortTitle = text128(p.info.shortTitle);
      p.units = text128(p.info.units);
      s->parameters_.push_back(std::move(p));
    }
  }
  return s;
}

// Titles win over IDs: a parameter titled "7" is found before one whose ID is 7. Without a
// controller the list is empty, so any target ends in the error, with "none" as the choices.
Result<ParameterEntry> Session::findParameter(const std::string& target) const {
  auto titleOf = [](const ParameterEntry& p) { return p.title; };
  if (const ParameterEntry* p = findByName(parameters_, target, titleOf)) return *p;
  int64_t id = 0;
  if (parseInt64(target, id)) {
    for (const ParameterEntry& p : parameters_) {
      if (p.info.id == id) return p;
    }
  }
  return usageError(format("unknown parameter %q in class %q (parameters: %s)", target, class_.name,
                           nameList(parameters_, titleOf)));
}

Result<double> Session::normalizedValue(const ParameterEntry& p, const ValueForm& form) {
  Vst::IEditController* c = controller();
  switch (form.kind) {
    case ValueForm::Kind::Normalized:
      return form.number;
    case ValueForm::Kind::Plain: {
      // Plug-ins often clamp silently; a value outside the range is the user's mistake to hear of.
      const double first = c->normalizedParamToPlain(p.info.id, 0.0);
      // The plain range is taken from the plug-in's own conversion of both ends. It may run
      // downwards, say from 10 to -10, so the test below orders the two ends first.
      const double last = c->normalizedParamToPlain(p.info.id, 1.0);
      const double n = c->plainParamToNormalized(p.info.id, form.number);
      if (form.number < std::min(first, last) || form.number > std::max(first, last) ||
          !std::isfinite(n) || n < 0 || n > 1) {
        return usageError(format("value %s is outside the range of %q (%v to %v)", form.text, p.title,
                                 first, last));
      }
      return n;
    }
    case ValueForm::Kind::Text: {
      Vst::String128 text{};
      putUTF16(form.text, reinterpret_cast<char16_t*>(text));
      Vst::ParamValue n = 0;
      // The plug-in's answer is checked as well as its result code, so a parse that succeeds with
      // NaN or a number beyond 0 to 1 is still refused.
      if (c->getParamValueByString(p.info.id, text, n) != kResultOk || !std::isfinite(n) || n < 0 ||
          n > 1) {
        return usageError(format("%q does not accept %q as a value", p.title, form.text));
      }
      return n;
    }
  }
  return usageError("unknown value kind");
}

// Needs a controller. The unit comes from the cached info and is joined with a space: "-6.0" and
// "dB" give "-6.0 dB". If the plug-in refuses the value, no unit is added either.
std::string Session::valueText(const ParameterEntry& p, double normalized) {
  Vst::String128 text{};
  if (controller()->getParamStringByValue(p.info.id, normalized, text) != kResultOk) return "";
  std::string s = text128(text);
  if (!p.units.empty()) s += (s.empty() ? "" : " ") + p.units;
  return s;
}

}  // namespace kestle::host_tool
