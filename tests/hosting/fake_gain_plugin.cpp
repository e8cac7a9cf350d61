// A small third-party-style VST 3 module for host tests: "Fake Gain" and "Fake Gain Wide", each
// one object that is component, processor and controller, and "Fake Gain Split", whose controller
// is a class of its own ("Fake Gain Split Controller") that the host connects. Parameters:
// Gain (id 7, plain 0..2 or 0..4 for Wide, unit "x", default 1) applied per sample with
// sample-accurate steps, and Mode (id 9, three steps "A", "B", "C"), which only travels in state.
// It refuses sample rates above 192 kHz and state that is not its own 20 bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosting/host_object.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "support/utf.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Implements a stereo gain effect in which one class serves as the whole plug-in, the component
// half or the controller half, by the role and range the factory passes in. Gain and mode are kept
// normalized, and process, setState and setParamNormalized all write the same two fields; the
// range comes in only when a value turns into a plain number, a text or a sample factor. In the
// split form each half has its own copy of the fields, so the controller learns values through
// setComponentState or setParamNormalized, since notify passes nothing on.
constexpr ParamID kGain = 7;
constexpr ParamID kMode = 9;
constexpr const char* kModes[] = {"A", "B", "C"};

// The IDs differ only in their last byte and hold zero bytes in the middle, so they must be
// compared over all 16 bytes; a string compare would stop after the letters and take them for
// equal.
const TUID kGainCid = {'F', 'a', 'k', 'e', 'G', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 1};
const TUID kWideCid = {'F', 'a', 'k', 'e', 'G', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 2};
const TUID kSplitCid = {'F', 'a', 'k', 'e', 'G', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 3};
const TUID kSplitControllerCid = {'F', 'a', 'k', 'e', 'G', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 4};

// Which side of a plug-in one object plays.
enum class Role { Whole, Component, Controller };

class Plugin final
    : public kestle::hosting::HostObject<IComponent, IAudioProcessor, IEditController, IConnectionPoint> {
 public:
  Plugin(double range, Role role) : range_(range), role_(role) {}
  // Gives back the peer if the host never called disconnect. Two halves connected directly to each
  // other each hold a reference on the other, so neither gets here until a disconnect breaks the
  // pair.
  ~Plugin() override {
    if (peer_) peer_->release();
  }

  tresult PLUGIN_API connect(IConnectionPoint* other) override {
    // One peer at a time: a second connect before disconnect is refused, because overwriting peer_
    // would lose the reference held on the first.
    if (!other || peer_) return kResultFalse;
    peer_ = other;
    peer_->addRef();
    return kResultOk;
  }
  tresult PLUGIN_API disconnect(IConnectionPoint* other) override {
    if (!peer_ || other != peer_) return kResultFalse;
    peer_->release();
    peer_ = nullptr;
    return kResultOk;
  }
  tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }

  tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
  tresult PLUGIN_API terminate() override { return kResultOk; }

  tresult PLUGIN_API getControllerClassId(TUID cid) override {
    // Only the component half names another class. For the other roles the refusal tells the host
    // to look for the controller on this same object.
    if (role_ != Role::Component) return kResultFalse;
    std::memcpy(cid, kSplitControllerCid, sizeof(TUID));
    return kResultOk;
  }
  tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection) override {
    return type == kAudio ? 1 : 0;
  }
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override {
    if (type != kAudio || index != 0) return kInvalidArgument;
    bus = BusInfo{};
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = 2;
    kestle::putUTF16(dir == kInput ? "In" : "Out", reinterpret_cast<char16_t*>(bus.name));
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
  }
  tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
  tresult PLUGIN_API activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
  tresult PLUGIN_API setActive(TBool) override { return kResultOk; }

  tresult PLUGIN_API setState(IBStream* s) override {
    if (!s) return kInvalidArgument;
    // The read asks for one byte more than a state has, so a longer stream shows up as n == 21 and
    // is refused, just as a shorter one is with n below 20.
    char buf[21] = {};
    int32 n = 0;
    if (s->read(buf, 21, &n) != kResultOk || n != 20 || std::memcmp(buf, "FGAN", 4) != 0) {
      return kResultFalse;
    }
    // The tag fills bytes 0 to 3, gain 4 to 11 and mode 12 to 19, both as raw doubles in the
    // machine's byte order. getState writes the same layout, so the two must change together. The
    // fields are touched only after the check above, so a refused state leaves them as they were.
    std::memcpy(&gain_, buf + 4, 8);
    std::memcpy(&mode_, buf + 12, 8);
    return kResultOk;
  }
  tresult PLUGIN_API getState(IBStream* s) override {
    if (!s) return kInvalidArgument;
    char buf[20];
    std::memcpy(buf, "FGAN", 4);
    std::memcpy(buf + 4, &gain_, 8);
    std::memcpy(buf + 12, &mode_, 8);
    int32 n = 0;
    return s->write(buf, 20, &n) == kResultOk && n == 20 ? kResultOk : kResultFalse;
  }

  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* in, int32 nIn, SpeakerArrangement* out,
                                        int32 nOut) override {
    // The counts are tested first, so in[0] and out[0] are read only when there is exactly one
    // arrangement on each side.
    return nIn == 1 && nOut == 1 && in[0] == SpeakerArr::kStereo && out[0] == SpeakerArr::kStereo
               ? kResultOk
               : kResultFalse;
  }
  tresult PLUGIN_API getBusArrangement(BusDirection, int32 index, SpeakerArrangement& arr) override {
    if (index != 0) return kInvalidArgument;
    arr = SpeakerArr::kStereo;
    return kResultOk;
  }
  tresult PLUGIN_API canProcessSampleSize(int32 size) override {
    return size == kSample32 ? kResultOk : kResultFalse;
  }
  uint32 PLUGIN_API getLatencySamples() override { return 0; }
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override {
    return setup.sampleRate <= 192000.0 ? kResultOk : kResultFalse;
  }
  tresult PLUGIN_API setProcessing(TBool) override { return kResultOk; }
  uint32 PLUGIN_API getTailSamples() override { return 0; }

  tresult PLUGIN_API process(ProcessData& data) override {
    IParamValueQueue* gainQueue = nullptr;
    if (IParameterChanges* changes = data.inputParameterChanges) {
      for (int32 i = 0; i < changes->getParameterCount(); ++i) {
        IParamValueQueue* q = changes->getParameterData(i);
        if (q && q->getParameterId() == kGain) gainQueue = q;
        if (q && q->getParameterId() == kMode && q->getPointCount() > 0) {
          int32 offset = 0;
          // Mode does not affect the sound, so only its last point in the block matters, whatever
          // its offset.
          q->getPoint(q->getPointCount() - 1, offset, mode_);
        }
      }
    }
    if (data.numInputs < 1 || data.numOutputs < 1) return kResultOk;
    float** in = data.inputs[0].channelBuffers32;
    float** out = data.outputs[0].channelBuffers32;
    // Index of the first gain point not yet applied. It only moves forward, so the queue is walked
    // once per block, which relies on its points being in rising offset order.
    int32 next = 0;
    const int32 points = gainQueue ? gainQueue->getPointCount() : 0;
    for (int32 f = 0; f < data.numSamples; ++f) {
      while (next < points) {
        int32 offset = 0;
        double value = 0;
        gainQueue->getPoint(next, offset, value);
        // A point takes effect from its own frame on and holds until the next one, without a ramp.
        // With points at offsets 0 and 10, frames 0 to 9 use the first and frame 10 starts with
        // the second. Of several points on one frame the last wins.
        if (offset > f) break;
        gain_ = value;
        ++next;
      }
      // The stored gain is normalized: 0.5 with a range of 2 gives a factor of 1, which leaves the
      // signal unchanged.
      const auto g = static_cast<float>(gain_ * range_);
      // The two channels are fixed here because getBusInfo reports two and setBusArrangements
      // accepts nothing but stereo.
      for (int c = 0; c < 2; ++c) out[c][f] = in[c][f] * g;
    }
    // With zero samples the frame loop takes no point, so all of them are taken here. The last one
    // is the gain the next block starts with.
    while (next < points) {  // points past the block still land
      int32 offset = 0;
      gainQueue->getPoint(next++, offset, gain_);
    }
    return kResultOk;
  }

  // Runs the component's state through setState, so both halves share one format and one set of
  // checks.
  tresult PLUGIN_API setComponentState(IBStream* s) override {
    auto copy = gain_, mode = mode_;
    const tresult r = setState(s);
    if (r != kResultOk) {
      gain_ = copy;
      mode_ = mode;
    }
    return r;
  }
  int32 PLUGIN_API getParameterCount() override { return 2; }
  tresult PLUGIN_API getParameterInfo(int32 index, ParameterInfo& info) override {
    if (index < 0 || index > 1) return kInvalidArgument;
    // Clearing the struct first also sets what the branches leave out: Gain gets a step count of
    // 0, which means continuous, and Mode a default of 0, which is "A".
    info = ParameterInfo{};
    auto put = [](const char* text, String128 field) {
      kestle::putUTF16(text, reinterpret_cast<char16_t*>(field));
    };
    if (index == 0) {
      info.id = kGain;
      put("Gain", info.title);
      put("Gain", info.shortTitle);
      put("x", info.units);
      info.defaultNormalizedValue = 0.5;
      info.flags = ParameterInfo::kCanAutomate;
    } else {
      info.id = kMode;
      put("Mode", info.title);
      put("Mode", info.shortTitle);
      // VST 3 counts the steps between values, so 2 stands for the three entries of kModes.
      info.stepCount = 2;
      info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
    }
    return kResultOk;
  }
  tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue v, String128 text) override {
    std::string s;
    if (id == kGain) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.3f", v * range_);
      s = buf;
    } else if (id == kMode) {
      // Clamping keeps the index within 0 to 2 for any input. Rounding picks the nearest entry,
      // halves going up: 0.25 becomes 0.5 and then 1, which is "B".
      s = kModes[std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 2)];
    } else {
      return kResultFalse;
    }
    kestle::putUTF16(s, reinterpret_cast<char16_t*>(text));
    return kResultOk;
  }
  tresult PLUGIN_API getParamValueByString(ParamID id, TChar* text, ParamValue& v) override {
    const std::string s = kestle::takeUTF16(reinterpret_cast<const char16_t*>(text));
    if (id == kMode) {
      for (int i = 0; i < 3; ++i) {
        if (s == kModes[i]) {
          // The inverse of the text lookup above: "A", "B" and "C" give 0, 0.5 and 1. The match is
          // exact, so "b" is refused.
          v = i / 2.0;
          return kResultOk;
        }
      }
      return kResultFalse;
    }
    if (id != kGain) return kResultFalse;
    char* end = nullptr;
    const double plain = std::strtod(s.c_str(), &end);
    // strtod stops at the first character that is not part of a number, so "1.5 x" still reads as
    // 1.5 and gives 0.75 with a range of 2. An end pointer that has not moved means there was no
    // number at all.
    if (end == s.c_str()) return kResultFalse;
    v = plain / range_;
    return kResultOk;
  }
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue v) override {
    // Mode is rounded to a whole step, so 0.4 gives 1; Gain is only scaled, so 0.25 gives 1 with a
    // range of 4. An unknown ID passes its value through.
    return id == kGain ? v * range_ : id == kMode ? std::round(v * 2) : v;
  }
  ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue p) override {
    return id == kGain ? p / range_ : id == kMode ? p / 2 : p;
  }
  ParamValue PLUGIN_API getParamNormalized(ParamID id) override {
    return id == kGain ? gain_ : id == kMode ? mode_ : 0;
  }
  tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue v) override {
    if (id == kGain) gain_ = v;
    else if (id == kMode) mode_ = v;
    else return kResultFalse;
    return kResultOk;
  }
  tresult PLUGIN_API setComponentHandler(IComponentHandler*) override { return kResultOk; }
  IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }

 protected:
  // The class implements every interface in all roles, and this decides which ones an object
  // admits to. The whole plug-in hides the connection point, the component half hides the edit
  // controller, and the controller half hides the component and the processor. An interface not
  // named here is not held back.
  bool offers(const TUID iid) const override {
    const bool component = FUnknownPrivate::iidEqual(iid, IComponent::iid) ||
                           FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid);
    if (FUnknownPrivate::iidEqual(iid, IConnectionPoint::iid)) return role_ != Role::Whole;
    if (FUnknownPrivate::iidEqual(iid, IEditController::iid)) return role_ != Role::Component;
    return !component || role_ != Role::Controller;
  }

 private:
  // The plain gain at normalized 1; the plain value is always the normalized one times this.
  const double range_;
  const Role role_;
  double gain_ = 0.5;
  double mode_ = 0.0;
  IConnectionPoint* peer_ = nullptr;  // one counted reference while connected
};

// Lists the classes and maps each class ID to the range and role of a new Plugin.
class Factory final : public kestle::hosting::HostObject<IPluginFactory> {
 public:
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override {
    if (!info) return kInvalidArgument;
    *info = PFactoryInfo("Fake Works", "https://fake.example", "", PFactoryInfo::kUnicode);
    return kResultOk;
  }
  // Must match the number of rows in the table below and the index limit in getClassInfo.
  int32 PLUGIN_API countClasses() override { return 4; }
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override {
    static const struct {
      const TUID* cid;
      const char* category;
      const char* name;
    } classes[] = {{&kGainCid, kVstAudioEffectClass, "Fake Gain"},
                   {&kWideCid, kVstAudioEffectClass, "Fake Gain Wide"},
                   {&kSplitCid, kVstAudioEffectClass, "Fake Gain Split"},
                   {&kSplitControllerCid, kVstComponentControllerClass, "Fake Gain Split Controller"}};
    if (!info || index < 0 || index > 3) return kInvalidArgument;
    const auto& c = classes[index];
    *info = PClassInfo(*c.cid, PClassInfo::kManyInstances, c.category, c.name);
    return kResultOk;
  }
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // These defaults describe "Fake Gain" itself, so its ID comes last in the chain and only has
    // to be told apart from unknown ones, which are refused before anything is allocated.
    double range = 2;
    Role role = Role::Whole;
    if (std::memcmp(cid, kWideCid, 16) == 0) range = 4;
    else if (std::memcmp(cid, kSplitCid, 16) == 0) role = Role::Component;
    else if (std::memcmp(cid, kSplitControllerCid, 16) == 0) role = Role::Controller;
    else if (std::memcmp(cid, kGainCid, 16) != 0) return kNoInterface;
    auto* p = new Plugin(range, role);
    const tresult r = p->queryInterface(iid, obj);
    // Drops the reference the object was created with. After a successful query the caller's
    // reference is the only one left; after a failed one this frees the object.
    p->release();
    return r;
  }
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }
__attribute__((visibility("default"))) bool ModuleExit() { return true; }
// Each call makes a new factory, and the caller owns the reference it is created with.
__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() { return new Factory(); }
}
