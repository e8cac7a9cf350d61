// One observed host call (framework layer), as handed to a HostCallObserver.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kestle::plugin {

struct HostCall {
  // A fixed text such as "IAudioProcessor.process"; a view so that tracing on the audio thread
  // does not allocate.
  std::string_view Method;
  std::array<int64_t, 3> Int{};
  double Float = 0;
};

}  // namespace kestle::plugin
