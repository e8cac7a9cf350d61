// Window and allpass tuning of the delay line. Effect layer.
#include "plugins/larkspan/delay_line.h"

#include <algorithm>
#include <cmath>

namespace larkspan {

void delayLine::growRing(int64_t capacity) {
  if (static_cast<int64_t>(ring.size()) >= capacity) return;
  // Exactly the capacity: resize() may reserve more than asked.
  std::vector<frame> grown(static_cast<size_t>(capacity));
  std::copy(ring.begin(), ring.end(), grown.begin());
  ring.swap(grown);
}

void delayLine::setDelay(float ms, double rate) {
  const float t = static_cast<float>(0.0001 * static_cast<double>(ms));
  const double d = rate * static_cast<double>(t);
  // Just over a half: a whole-number d goes to d + 1, so c stays above 0.
  const int64_t L = static_cast<int64_t>(std::nearbyint(d + 0.50000001));
  const double c = 0.5 * static_cast<double>(static_cast<float>(static_cast<double>(L) - d));

  // Frames entering the window must hold no stale audio.
  if (length < L) std::fill(ring.begin() + length, ring.begin() + L, frame{});
  if (pos >= L) pos = 0;
  length = L;
  configured = ms;
  for (kestle::dsp::Section& s : allpass) {
    s.B0 = c;
    s.B1 = 1;
    s.B2 = 0;
    s.A1 = c;
    s.A2 = 0;
  }
}

}  // namespace larkspan
