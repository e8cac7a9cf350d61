// Bus presentation to the host (framework layer).
#include "framework/bus/host_bus_info.h"

#include "support/utf.h"

namespace kestle::bus {

uint64_t speakerArrangement(int32_t channels) {
  switch (channels) {
    case 1: return 0x80000;  // mono: the centre speaker
    case 2: return 0x3;
    case 4: return 0x33;
    case 5: return 0x37;
    case 6: return 0x3F;
    case 7: return 0x637;
    case 8: return 0x63F;
    default: break;
  }
  if (channels <= 0) return 0;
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
