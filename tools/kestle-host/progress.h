// kestle-host: a progress bar on standard error, shown only when standard error is a terminal
// and the work is long enough to be worth watching.
#pragma once

#include <cstdint>

namespace kestle::host_tool {

class Progress {
 public:
  // total frames at sampleRate; a bar appears for more than a few seconds of audio.
  Progress(int64_t total, double sampleRate);
  ~Progress();
  void update(int64_t done);

 private:
  int64_t total_;
  bool enabled_;
  int shown_ = -1;
};

}  // namespace kestle::host_tool
