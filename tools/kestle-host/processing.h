// kestle-host: switching an instance into processing — stereo main buses, 32-bit samples, the
// setup, activation — and back out in the reverse order, also on every early return.
#pragma once

#include <memory>

#include "support/result.h"
#include "tools/kestle-host/session.h"

namespace kestle::host_tool {

class Processing {
 public:
  static Result<std::unique_ptr<Processing>> start(Session& session, double rate, int32_t maxBlock,
                                                   int32_t processMode = Steinberg::Vst::kOffline);
  // Stops processing if stop() was not called.
  ~Processing();
  // Switches processing off and deactivates; the plug-in's refusal to stop is reported.
  Error stop();

 private:
  explicit Processing(Session& session) : session_(session) {}
  Session& session_;
  bool active_ = false;
  bool processing_ = false;
};

}  // namespace kestle::host_tool
