// Transport arithmetic (framework layer).
#include "framework/process/transport.h"

namespace kestle::process {

double TransportInfo::GetSamplesPerBeat(double sampleRate) const {
  if (!HasTempo || !(Tempo > 0)) return 0;
  return 60.0 / Tempo * sampleRate;
}

}  // namespace kestle::process
