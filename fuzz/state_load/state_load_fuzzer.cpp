// Feeds arbitrary bytes to IComponent::setState of a real "Quillon (Headless)" instance, through
// the interface layer, the bridge, the stream wrapper, the state manager and the effect's program
// bank. Traps when:
// - a failed load changed the saved state, or a load succeeded on one read path of the stream
//   (sized by tell and seek) and not on the other (chunks, for hosts without tell);
// - after a successful load, what the instance saves is not the format's 115 bytes, does not load
//   into a fresh instance, or saves differently there (save -> load -> save must be stable).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/common/larkspan_in_process.h"
#include "hosting/host_object.h"
#include "hosting/memory_stream.h"

namespace {

using kestle::hosting::MemoryStream;
using kestle::hosting::PluginInstance;
using kestle::hosting::Ref;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

Steinberg::tresult load(PluginInstance& instance, const std::vector<uint8_t>& bytes,
                        bool withTell) {
  auto stream = Ref<MemoryStream>::adopt(new MemoryStream(bytes));
  if (!withTell) stream->faults.tellResult = Steinberg::kNotImplemented;
  return instance.component()->setState(stream.get());
}

// Three instances serve every input; loading a fresh instance's state first puts each back to
// where a new instance starts, because a state carries every parameter and the whole bank.
struct Instances {
  std::unique_ptr<PluginInstance> sized = fuzzing::newQuillon();
  std::unique_ptr<PluginInstance> chunked = fuzzing::newQuillon();
  std::unique_ptr<PluginInstance> copy = fuzzing::newQuillon();
  const std::vector<uint8_t> fresh = fuzzing::savedState(*sized);

  void reset() {
    for (PluginInstance* i : {sized.get(), chunked.get(), copy.get()}) {
      require(load(*i, fresh, true) == Steinberg::kResultOk);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept for the life of the process, never destroyed at exit.
  static Instances& instances = *new Instances;
  instances.reset();
  const std::vector<uint8_t> input(data, data + size);

  const Steinberg::tresult r = load(*instances.sized, input, true);
  require(load(*instances.chunked, input, false) == r);
  const std::vector<uint8_t> saved = fuzzing::savedState(*instances.sized);
  require(fuzzing::savedState(*instances.chunked) == saved);
  if (r != Steinberg::kResultOk) {
    require(saved == instances.fresh);
    return 0;
  }

  require(saved.size() == 115);
  require(load(*instances.copy, saved, true) == Steinberg::kResultOk);
  require(fuzzing::savedState(*instances.copy) == saved);
  return 0;
}
