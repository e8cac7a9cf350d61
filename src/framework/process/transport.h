// The host's transport state for one block, as processors read it (framework layer).
#pragma once

#include <cstdint>

namespace kestle::process {

// Everything zero or false unless the host's process context set it.
struct TransportInfo {
  bool IsPlaying = false;
  bool IsRecording = false;
  bool IsCycling = false;
  double Tempo = 0;  // beats per minute
  int32_t TimeSigNumerator = 0;
  int32_t TimeSigDenominator = 0;
  double ProjectTimeMusic = 0;  // quarter notes
  double BarPositionMusic = 0;
  double CycleStartMusic = 0;
  double CycleEndMusic = 0;
  int64_t ProjectTimeSamples = 0;
  int64_t ContinuousTimeSamples = 0;
  int32_t SamplesToNextClock = 0;
  bool HasTempo = false;
  bool HasTimeSignature = false;
  bool HasMusicalTime = false;
  bool HasBarPosition = false;
  bool HasCycle = false;
  bool HasContinuousTime = false;

  // 60 / Tempo × sampleRate with a valid positive tempo, else 0. Any thread. Inline: a playing
  // block asks it for every chunk.
  double GetSamplesPerBeat(double sampleRate) const {
    if (!HasTempo || !(Tempo > 0)) return 0;
    return 60.0 / Tempo * sampleRate;
  }
};

}  // namespace kestle::process
