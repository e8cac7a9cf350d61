// Test fixture: host-owned channel buffers wired into a process context, as the pipeline hands
// one chunk to ProcessAudio.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "framework/process/context.h"
#include "plugins/larkspan/processor.h"

namespace larkspan {

struct stereoBlock {
  // Channel counts and lengths; outputs are pre-filled with a marker value.
  stereoBlock(const processor& p, std::vector<size_t> inputs, std::vector<size_t> outputs,
              float marker = 9.0f)
      : ctx(kestle::process::NewContext(8192, p.GetParameters())) {
    for (size_t n : inputs) in.emplace_back(n, 0.0f);
    for (size_t n : outputs) out.emplace_back(n, marker);
    for (auto& ch : in) ctx->Input.emplace_back(ch);
    for (auto& ch : out) ctx->Output.emplace_back(ch);
  }

  std::vector<std::vector<float>> in, out;
  std::unique_ptr<kestle::process::Context> ctx;
};

// A processor initialised at the rate, with the controls at the given normalized values.
inline std::unique_ptr<processor> initialized(double rate, double delay = 0.1, double dry = 0,
                                              double wet = 1) {
  auto p = std::make_unique<processor>(false);
  p->controls()[kDelayLength]->SetNormalized(delay);
  p->controls()[kDryMix]->SetNormalized(dry);
  p->controls()[kWetMix]->SetNormalized(wet);
  if (p->Initialize(rate, 8192)) return nullptr;
  return p;
}

}  // namespace larkspan
