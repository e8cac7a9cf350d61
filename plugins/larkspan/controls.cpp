// Declarations and value rules of the effect's three controls. Effect layer.
#include "plugins/larkspan/controls.h"

#include "framework/param/builder.h"
#include "framework/param/errors.h"
#include "framework/param/text.h"
#include "support/format.h"

namespace larkspan {

namespace {

std::shared_ptr<kestle::param::Parameter> control(uint32_t id, std::string name, std::string unit,
                                                  double max, double plainDefault,
                                                  kestle::param::FormatFunc format,
                                                  kestle::param::ParseFunc parse) {
  return kestle::param::New(id, std::move(name))
      .Range(0, max)
      .Unit(std::move(unit))
      .Default(plainDefault)
      .Formatter(std::move(format), std::move(parse))
      .Build();
}

// The text without a trailing "ms" (in any case) and the blanks before it.
std::string_view withoutUnit(std::string_view text) {
  if (text.size() >= 2 && kestle::param::equalFold(text.substr(text.size() - 2), "ms")) {
    text.remove_suffix(2);
  }
  return kestle::param::trimSpace(text);
}

}  // namespace

controlSet newControls() {
  return {control(kDelayLength, "Delay Length", "ms", 1000, 100, formatDelay, parseDelay),
          control(kDryMix, "Dry Mix", "%", 100, 0, formatControl, nullptr),
          control(kWetMix, "Wet Mix", "%", 100, 100, formatControl, nullptr)};
}

std::string formatControl(double plain) {
  return kestle::format("%.4g", static_cast<double>(static_cast<float>(plain)));
}

std::string formatDelay(double plain) {
  return kestle::format("%.1f", static_cast<double>(static_cast<float>(plain)) / 10);
}

kestle::Result<double> parseDelay(std::string_view text) {
  kestle::Result<double> ms =
      kestle::param::parseDecimal(withoutUnit(kestle::param::trimSpace(text)));
  if (!ms) return ms.error();
  // A delay of "nan" or "inf" is a typing mistake, not a value to clamp.
  if (!kestle::param::isFinite(*ms)) {
    return kestle::errorf("delay %q: %w", text, kestle::param::ErrInvalidNumber);
  }
  return *ms * 10;
}

}  // namespace larkspan
