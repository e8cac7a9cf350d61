// Declarations and value rules of the effect's three controls. Effect layer.
#include "plugins/larkspan/controls.h"

#include "framework/param/builder.h"
#include "support/format.h"

namespace larkspan {

namespace {

std::shared_ptr<kestle::param::Parameter> control(uint32_t id, std::string name, std::string unit,
                                                  double max, double plainDefault) {
  return kestle::param::New(id, std::move(name))
      .Range(0, max)
      .Unit(std::move(unit))
      .Default(plainDefault)
      .Formatter(formatControl, nullptr)
      .Build();
}

}  // namespace

controlSet newControls() {
  return {control(kDelayLength, "Delay Length", "ms", 1000, 100),
          control(kDryMix, "Dry Mix", "%", 100, 0), control(kWetMix, "Wet Mix", "%", 100, 100)};
}

std::string formatControl(double plain) {
  return kestle::format("%.4g", static_cast<double>(static_cast<float>(plain)));
}

}  // namespace larkspan
