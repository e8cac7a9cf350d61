// Feeds arbitrary text to getParamValueByString for every parameter of a real "Quillon (Headless)"
// instance, once as the UTF-16 a host makes of typed UTF-8 text and once as raw UTF-16 units, and
// arbitrary values to getParamStringByValue. Traps when:
// - an accepted text gives a normalized value outside [0, 1];
// - the instance refuses its own text for a value it accepted or for any value in [0, 1];
// - formatting, reading back and formatting again changes the text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/common/larkspan_in_process.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/utf.h"

namespace {

using Steinberg::kResultOk;
using Steinberg::Vst::IEditController;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::String128;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

IEditController* controller() {
  // Reading text changes nothing in the instance, so one serves every input; it is kept for the
  // life of the process, never destroyed at exit.
  static kestle::hosting::PluginInstance* const instance = fuzzing::newQuillon().release();
  return instance->controller();
}

bool sameText(const String128& a, const String128& b) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(a)) ==
         std::u16string_view(reinterpret_cast<const char16_t*>(b));
}

// The instance's text for a value must read back, and read back to the same text.
void roundTrip(ParamID id, double normalized) {
  String128 text{};
  require(controller()->getParamStringByValue(id, normalized, text) == kResultOk);
  double again = -1;
  require(controller()->getParamValueByString(id, text, again) == kResultOk);
  String128 second{};
  require(controller()->getParamStringByValue(id, again, second) == kResultOk);
  require(sameText(text, second));
}

void readText(ParamID id, String128 text) {
  double value = -1;
  if (controller()->getParamValueByString(id, text, value) != kResultOk) return;
  require(value >= 0 && value <= 1);
  roundTrip(id, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  String128 typed{};
  kestle::putUTF16(bytes, reinterpret_cast<char16_t*>(typed));
  String128 raw{};
  std::memcpy(raw, data, std::min(size, sizeof(raw) - sizeof(raw[0])));

  double value = 0;
  const bool hasValue = size >= sizeof(value);
  if (hasValue) std::memcpy(&value, data, sizeof(value));

  const int32_t count = controller()->getParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    Steinberg::Vst::ParameterInfo info{};
    require(controller()->getParameterInfo(i, info) == kResultOk);
    readText(info.id, typed);
    readText(info.id, raw);
    if (hasValue && value >= 0 && value <= 1) roundTrip(info.id, value);
  }
  return 0;
}
