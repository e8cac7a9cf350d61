// Bus presentation to the host (framework layer).
#include "framework/bus/host_bus_info.h"

#include <iterator>

#include "support/utf.h"

namespace kestle::bus {

uint64_t speakerArrangement(int32_t channels) {
  // Mono is the centre speaker; 4 to 8 channels are 4.0 music, 5.0, 5.1, 7.0 music, 7.1 music.
  static constexpr uint64_t kStandard[] = {0, 0x80000, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x637, 0x63F};
  if (channels <= 0) return 0;
  if (channels < static_cast<int32_t>(std::size(kStandard))) return kStandard[channels];
  if (channels >= 64) return ~uint64_t{0};
  return (uint64_t{1} << channels) - 1;
}

void fillBusInfo(const Info& snapshot, Steinberg::Vst::BusInfo& out) {
  out.mediaType = static_cast<int32_t>(snapshot.MediaType);
  out.direction = static_cast<int32_t>(snapshot.Direction);
  out.channelCount = snapshot.ChannelCount;
  putUTF16(snapshot.Name, reinterpret_cast<char16_t*>(out.name));
  out.busType = static_cast<int32_t>(snapshot.BusType);
  out.flags = snapshot.DefaultActive() ? Steinberg::Vst::BusInfo::kDefaultActive : 0;
}

}  // namespace kestle::bus
