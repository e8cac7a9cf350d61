// kestle-host info: the factory, its classes and, per audio effect class, buses, parameters,
// units and program lists, as text or JSON.
#include <bit>
#include <cstdio>
#include <cstring>

#include "hosting/results.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "support/format.h"
#include "support/utf.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/json_writer.h"
#include "tools/kestle-host/session.h"

namespace kestle::host_tool {

using namespace Steinberg;

namespace {

// Gathers first and prints last: runInfo() loads the bundle, reads the factory's texts and makes
// one ClassDetail per listed class, opening a session only for audio effect classes.
// describeClass() fills that record through collectBuses(), the session's parameters and
// collectUnits(), and its session ends when it returns, so the reports work from stored values
// alone. A class that cannot be opened keeps its error text in the record instead of ending the
// run. textReport() and jsonReport() walk the same records, so a new fact needs a field here and a
// line in both.
struct BusEntry {
  std::string direction;  // "input" / "output"
  std::string media;      // "audio" / "event"
  std::string name;
  int32_t channels;
  std::string arrangement;
  std::string type;  // "main" / "aux"
  bool defaultActive;
};

// id is what a unit's programListId refers to. The position in programs is the program's number,
// which the text report prints before each name.
struct ProgramList {
  int32_t id;
  std::string name;
  std::vector<std::string> programs;
};

// The tree of units is kept flat: parent and programListId are the plug-in's own ids, to be
// matched with another entry's id or a ProgramList's id, and are printed as received.
struct UnitEntry {
  int32_t id, parent, programListId;
  std::string name;
};

// For a class that is not an audio effect only entry is set. When error is not empty no session
// was opened and the lists and numbers keep their empty defaults; both reports test error before
// they print them.
struct ClassDetail {
  hosting::ClassEntry entry;
  std::string error = {};  // the instance could not be made
  std::vector<BusEntry> buses = {};
  std::vector<ParameterEntry> parameters = {};
  // Runs parallel to parameters: defaults[i] belongs to parameters[i], and both reports index it
  // that way, so the two must grow together.
  std::vector<std::string> defaults = {};  // default values as text, per parameter
  std::vector<UnitEntry> units = {};
  std::vector<ProgramList> programLists = {};
  // In samples, as the processor answers; both stay 0 when the instance has no audio processor.
  uint32_t latency = 0, tail = 0;
};

// Owned copies of the factory's fixed-size character fields, each cut at its terminator by
// field().
struct FactoryText {
  std::string vendor, url, email;
  int32_t flags;
};

// Stops at the first zero byte or at capacity, whichever comes first, so a field filled to its
// last byte without a terminator is not read past its end.
std::string field(const char* f, size_t capacity) { return std::string(f, strnlen(f, capacity)); }

// String128 holds UTF-16 units in the SDK's own character type; the cast only gives them the type
// that takeUTF16() accepts.
std::string text128(const Vst::String128 s) { return takeUTF16(reinterpret_cast<const char16_t*>(s)); }

// The three named layouts are matched exactly. Another one is shown as its bit mask, with one bit
// per speaker, so the count of set bits is the channel count: 0x3f gives "0x3f (6 channels)".
std::string arrangementName(Vst::SpeakerArrangement a) {
  if (a == Vst::SpeakerArr::kEmpty) return "empty";
  if (a == Vst::SpeakerArr::kMono) return "mono";
  if (a == Vst::SpeakerArr::kStereo) return "stereo";
  return format("0x%x (%d channels)", a, std::popcount(a));
}

// Names come out in the table's order, whatever the bit values, and a bit without an entry in the
// table is left out. A parameter that is automatable and a bypass gives "automatable", "bypass".
std::vector<std::string> flagNames(int32_t flags) {
  static const std::pair<int32_t, const char*> names[] = {
      {Vst::ParameterInfo::kCanAutomate, "automatable"}, {Vst::ParameterInfo::kIsReadOnly, "read-only"},
      {Vst::ParameterInfo::kIsWrapAround, "wrap-around"}, {Vst::ParameterInfo::kIsList, "list"},
      {Vst::ParameterInfo::kIsHidden, "hidden"},         {Vst::ParameterInfo::kIsProgramChange, "program-change"},
      {Vst::ParameterInfo::kIsBypass, "bypass"},
  };
  std::vector<std::string> out;
  for (const auto& [bit, name] : names) {
    if (flags & bit) out.emplace_back(name);
  }
  return out;
}

// Audio buses come before event buses, and inputs before outputs within each; both reports keep
// this order.
void collectBuses(Session& s, ClassDetail& d) {
  Vst::IComponent* component = s.instance().component();
  Vst::IAudioProcessor* processor = s.instance().processor();
  for (Vst::MediaType media : {Vst::kAudio, Vst::kEvent}) {
    for (Vst::BusDirection dir : {Vst::kInput, Vst::kOutput}) {
      const int32 count = component->getBusCount(media, dir);
      for (int32 i = 0; i < count; ++i) {
        Vst::BusInfo info{};
        // A bus the component will not describe is skipped, so the list can be shorter than
        // getBusCount() says.
        if (component->getBusInfo(media, dir, i, info) != kResultOk) continue;
        BusEntry b{dir == Vst::kInput ? "input" : "output", media == Vst::kAudio ? "audio" : "event",
                   text128(info.name), info.channelCount, "",
                   info.busType == Vst::kMain ? "main" : "aux",
                   (info.flags & Vst::BusInfo::kDefaultActive) != 0};
        Vst::SpeakerArrangement arr = 0;
        // Only audio buses have a speaker arrangement, and only a processor can be asked for it.
        // Otherwise the text stays empty and the reports leave it out, which differs from an
        // arrangement the plug-in reports as empty: that one is printed as "empty".
        if (media == Vst::kAudio && processor && processor->getBusArrangement(dir, i, arr) == kResultOk) {
          b.arrangement = arrangementName(arr);
        }
        d.buses.push_back(std::move(b));
      }
    }
  }
}

// IUnitInfo is optional and is asked of the edit controller; without it the class has no units or
// program lists in the report. The two loops are independent, and their results are linked only by
// the list ids.
void collectUnits(Session& s, ClassDetail& d) {
  hosting::Ref<Vst::IUnitInfo> units =
      hosting::queryInterface<Vst::IUnitInfo>(s.instance().controller());
  if (!units) return;
  for (int32 i = 0; i < units->getUnitCount(); ++i) {
    Vst::UnitInfo u{};
    if (units->getUnitInfo(i, u) != kResultOk) continue;
    d.units.push_back({u.id, u.parentUnitId, u.programListId, text128(u.name)});
  }
  for (int32 i = 0; i < units->getProgramListCount(); ++i) {
    Vst::ProgramListInfo info{};
    if (units->getProgramListInfo(i, info) != kResultOk) continue;
    ProgramList list{info.id, text128(info.name), {}};
    for (int32 p = 0; p < info.programCount; ++p) {
      Vst::String128 name{};
      // The name is asked for by the list's id, not by its position i. A failed call still adds an
      // entry, an empty one, so that later programs keep their own numbers.
      list.programs.push_back(units->getProgramName(info.id, p, name) == kResultOk ? text128(name) : "");
    }
    d.programLists.push_back(std::move(list));
  }
}

// The session lives only for this call. A failure to open it is returned as data in error, with
// the lists left empty, so the caller can go on to the next class.
ClassDetail describeClass(const std::shared_ptr<hosting::Module>& module, const hosting::ClassEntry& e) {
  ClassDetail d{e};
  Result<std::unique_ptr<Session>> s = Session::open(module, e);
  if (!s) {
    d.error = s.error().message();
    return d;
  }
  Session& session = **s;
  collectBuses(session, d);
  d.parameters = session.parameters();
  for (const ParameterEntry& p : d.parameters) {
    // Only the open session can turn a value into the plug-in's text, and the reports run after it
    // is gone, so the text is stored now.
    d.defaults.push_back(session.valueText(p, p.info.defaultNormalizedValue));
  }
  collectUnits(session, d);
  if (Vst::IAudioProcessor* proc = session.instance().processor()) {
    d.latency = proc->getLatencySamples();
    d.tail = proc->getTailSamples();
  }
  return d;
}

// The facts known from the factory come first for each class; what needed an instance follows only
// for an audio effect that opened.
std::string textReport(const std::string& bundle, const FactoryText& f, const std::vector<ClassDetail>& classes) {
  std::string out = format("bundle %s\n", bundle);
  out += format("factory: vendor %q, url %q, email %q, flags %d\n", f.vendor, f.url, f.email, f.flags);
  for (const ClassDetail& d : classes) {
    const hosting::ClassEntry& e = d.entry;
    out += format("\nclass %d: %q\n  category %q, cardinality %d\n  class ID %s\n", e.index, e.name,
                  e.category, e.cardinality, hosting::cidHex(e.cid));
    if (!e.subCategories.empty()) out += format("  subcategories %q\n", e.subCategories);
    // An SDK version alone does not bring up this line; it is shown only beside a vendor or a
    // version.
    if (!e.vendor.empty() || !e.version.empty()) {
      out += format("  vendor %q, version %q, SDK %q\n", e.vendor, e.version, e.sdkVersion);
    }
    // Without this, a class that was never opened would show zero latency and an empty bus list as
    // if it had been asked.
    if (e.category != kVstAudioEffectClass) continue;
    if (!d.error.empty()) {
      out += format("  error: %s\n", d.error);
      continue;
    }
    out += format("  latency %d samples, tail %d samples\n  buses:\n", d.latency, d.tail);
    for (const BusEntry& b : d.buses) {
      out += format("    %s %s %q: %d channels%s, %s%s\n", b.media, b.direction, b.name, b.channels,
                    b.arrangement.empty() ? "" : " (" + b.arrangement + ")", b.type,
                    b.defaultActive ? ", active by default" : "");
    }
    out += d.parameters.empty() ? "  parameters: none\n" : "  parameters:\n";
    for (size_t i = 0; i < d.parameters.size(); ++i) {
      const ParameterEntry& p = d.parameters[i];
      std::string flags;
      // The separator is left out before the first name. With no flags the string stays empty, and
      // the leading "; " below is dropped too.
      for (const std::string& f : flagNames(p.info.flags)) flags += (flags.empty() ? "" : ", ") + f;
      out += format("    %d: id %d %q, unit %q, %d steps, default %s (%v)%s\n", p.index, p.info.id,
                    p.title, p.units, p.info.stepCount, quote(d.defaults[i]), p.info.defaultNormalizedValue,
                    flags.empty() ? "" : "; " + flags);
    }
    for (const UnitEntry& u : d.units) {
      out += format("  unit %d %q (parent %d, program list %d)\n", u.id, u.name, u.parent, u.programListId);
    }
    for (const ProgramList& l : d.programLists) {
      out += format("  program list %d %q:", l.id, l.name);
      // i is the program's number, counted from 0, just as the plug-in was asked for it.
      for (size_t i = 0; i < l.programs.size(); ++i) out += format(" %d %q", i, l.programs[i]);
      out += "\n";
    }
  }
  return out;
}

// Writes the same records as textReport(). Optional facts are left out as keys instead of being
// written empty, so a reader must expect subCategories, vendor, version, error and arrangement to
// be absent.
std::string jsonReport(const std::string& bundle, const FactoryText& f, const std::vector<ClassDetail>& classes) {
  JsonWriter j;
  j.beginObject().key("bundle").value(bundle);
  j.key("factory").beginObject().key("vendor").value(f.vendor).key("url").value(f.url);
  j.key("email").value(f.email).key("flags").value(f.flags).endObject();
  j.key("classes").beginArray();
  for (const ClassDetail& d : classes) {
    const hosting::ClassEntry& e = d.entry;
    j.beginObject().key("index").value(e.index).key("name").value(e.name).key("category").value(e.category);
    j.key("classID").value(hosting::cidHex(e.cid)).key("cardinality").value(e.cardinality);
    if (!e.subCategories.empty()) j.key("subCategories").value(e.subCategories);
    if (!e.vendor.empty()) j.key("vendor").value(e.vendor);
    if (!e.version.empty()) j.key("version").value(e.version);
    if (!d.error.empty()) j.key("error").value(d.error);
    // An audio effect has either the error key or this block, never both. Inside the block the
    // arrays are written even when they hold nothing, so a reader finds [] and not a missing key.
    if (e.category == kVstAudioEffectClass && d.error.empty()) {
      j.key("latencySamples").value(d.latency).key("tailSamples").value(d.tail);
      j.key("buses").beginArray();
      for (const BusEntry& b : d.buses) {
        j.beginObject().key("media").value(b.media).key("direction").value(b.direction);
        j.key("name").value(b.name).key("channels").value(b.channels);
        if (!b.arrangement.empty()) j.key("arrangement").value(b.arrangement);
        j.key("type").value(b.type).key("defaultActive").value(b.defaultActive).endObject();
      }
      j.endArray().key("parameters").beginArray();
      for (size_t i = 0; i < d.parameters.size(); ++i) {
        const ParameterEntry& p = d.parameters[i];
        j.beginObject().key("index").value(p.index).key("id").value(p.info.id).key("title").value(p.title);
        j.key("shortTitle").value(p.shortTitle).key("unit").value(p.units).key("stepCount").value(p.info.stepCount);
        j.key("default").value(p.info.defaultNormalizedValue).key("defaultText").value(d.defaults[i]);
        // unitID refers to an id in the units array below, unlike the key unit above, which is the
        // parameter's units text.
        j.key("unitID").value(p.info.unitId).key("flags").beginArray();
        for (const std::string& f : flagNames(p.info.flags)) j.value(f);
        j.endArray().endObject();
      }
      j.endArray().key("units").beginArray();
      for (const UnitEntry& u : d.units) {
        j.beginObject().key("id").value(u.id).key("name").value(u.name).key("parent").value(u.parent);
        j.key("programListID").value(u.programListId).endObject();
      }
      j.endArray().key("programLists").beginArray();
      for (const ProgramList& l : d.programLists) {
        j.beginObject().key("id").value(l.id).key("name").value(l.name).key("programs").beginArray();
        for (const std::string& p : l.programs) j.value(p);
        j.endArray().endObject();
      }
      j.endArray();
    }
    j.endObject();
  }
  j.endArray().endObject();
  return j.str();
}

}  // namespace

// Only a bundle that does not load ends the command early; after that a report is printed whatever
// the single classes answer.
int runInfo(const InfoOptions& options) {
  Result<std::unique_ptr<hosting::Module>> loaded = loadModule(options.bundle);
  if (!loaded) return report(loaded.error());
  // Shared because each session is opened with a shared pointer to the module while this function
  // goes on using it.
  std::shared_ptr<hosting::Module> module = std::move(*loaded);
  PFactoryInfo info{};
  module->factory()->getFactoryInfo(&info);
  const FactoryText factory{field(info.vendor, sizeof info.vendor), field(info.url, sizeof info.url),
                            field(info.email, sizeof info.email), info.flags};
  std::vector<ClassDetail> classes;
  bool failed = false;
  for (const hosting::ClassEntry& e : hosting::listClasses(module->factory())) {
    // A class of another category is listed from its factory entry alone. No instance of it is
    // made, so it cannot set failed.
    classes.push_back(e.category == kVstAudioEffectClass ? describeClass(module, e) : ClassDetail{e});
    failed = failed || !classes.back().error.empty();
  }
  // The bundle where it was found, which is the path as given unless it came by name.
  const std::string& bundle = module->path();
  const std::string out = options.json ? jsonReport(bundle, factory, classes)
                                       : textReport(bundle, factory, classes);
  std::fputs(out.c_str(), stdout);
  // Every class is listed; a class that would not instantiate still fails the command.
  return failed ? kExitPlugin : kExitOk;
}

}  // namespace kestle::host_tool
