// Writing the state stream (framework layer).
#include <bit>

#include "framework/state/little_endian.h"
#include "framework/state/manager.h"
#include "support/format.h"

namespace kestle::state {

Manager NewManager(param::Registry* registry) {
  return Manager(registry);
}

Error Manager::Save(ByteWriter& writer) const {
  if (registry_ == nullptr) return ErrNilRegistry;
  const std::vector<param::Parameter*> params = registry_->All();

  if (Error err = writer.write(kMagic)) return errorf("write state header: %w", err);
  if (Error err = writeU32(writer, kVersion)) return errorf("write state version: %w", err);
  // Load takes the count as a signed 32-bit number and rejects negatives, so 2147483647 is the
  // largest that reads back. Magic and version are already written when this fails.
  if (params.size() >= (size_t{1} << 31)) {
    return errorf("%w: %d parameters exceed the format limit", ErrInvalidFormat, params.size());
  }
  if (Error err = writeU32(writer, static_cast<uint32_t>(params.size()))) {
    return errorf("write parameter count: %w", err);
  }
  for (const param::Parameter* p : params) {
    if (Error err = writeU32(writer, p->ID())) {
      return errorf("write parameter %d id: %w", p->ID(), err);
    }
    // The bit pattern is stored, not a converted number, so Load gets back exactly the same
    // double; 1.0 travels as 0x3FF0000000000000.
    if (Error err = writeU64(writer, std::bit_cast<uint64_t>(p->GetNormalized()))) {
      return errorf("write parameter %d value: %w", p->ID(), err);
    }
  }

  if (!customSave_) {
    // A zero marker ends the stream: loadCustom stops there and expects no length.
    if (Error err = writeU32(writer, 0)) return errorf("write custom state marker: %w", err);
    return {};
  }
  MemoryWriter block;
  // A failing callback returns before the marker is written, so none of its partial output reaches
  // the writer.
  if (Error err = customSave_(block)) return errorf("save custom state: %w", err);
  // Set even when the callback wrote nothing: the length is then 0 and a registered loader still
  // runs, on an empty block.
  if (Error err = writeU32(writer, 1)) return errorf("write custom state marker: %w", err);
  if (Error err = writeU64(writer, block.bytes().size())) {
    return errorf("write custom state length: %w", err);
  }
  if (Error err = writer.write(block.bytes())) return errorf("write custom state: %w", err);
  return {};
}

}  // namespace kestle::state
