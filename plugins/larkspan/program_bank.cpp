// Program switching, the custom state block and the mix-write counters of the delay processor.
// Effect layer.
#include <bit>
#include <cstring>
#include <thread>

#include "plugins/larkspan/processor.h"

namespace larkspan {

using kestle::Error;

namespace {

constexpr uint8_t kMagic[4] = {'L', 'K', 'S', '1'};

// Slots hold the bits of a float, so a control's double is rounded to float precision when it is
// stored.
uint32_t floatBits(double normalized) {
  return std::bit_cast<uint32_t>(static_cast<float>(normalized));
}
double slotValue(uint32_t bits) {
  return static_cast<double>(std::bit_cast<float>(bits));
}

// Lowest byte first by shifting, so the block is the same on hosts of either byte order.
void putUint32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getUint32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// Five bytes come first, the four of kMagic and the active program; then three values of four
// bytes per program. Program 1, control 2 starts at 5 + 4 * 5 = 25.
constexpr size_t slotOffset(int program, int control) {
  return 5 + 4 * (3 * program + control);
}

}  // namespace

kestle::plugin::FactoryProgramList processor::FactoryPrograms() {
  return {0, "Factory Programs", 3, {"Init", "Init", "Init"}, 0};
}

void processor::ApplyFactoryProgram(int32_t index) {
  // A reading, not a reference: on the audio thread nothing may end up freeing the bank.
  const kestle::Published<programBank>::Reading bank(bank_);
  const int32_t from = bank->active.load();
  if (index < 0 || index >= kProgramCount || index == from) return;
  // The revision is odd while the switch runs and even again after it, which is how
  // SaveCustomState detects one. Two overlapping switches would break that parity.
  bank->revision.fetch_add(1);
  for (int j = 0; j < kControlCount; ++j) {
    // The outgoing program keeps the controls' current values, so edits survive switching away and
    // back.
    bank->slots[from][j].store(floatBits(controls_[j]->GetNormalized()));
    controls_[j]->SetNormalized(slotValue(bank->slots[index][j].load()));
  }
  noteMixRecall();
  bank->active.store(index);
  bank->revision.fetch_add(1);
}

Error processor::SaveCustomState(kestle::ByteWriter& writer) {
  const kestle::Published<programBank>::Reading bank(bank_);
  uint8_t record[kCustomStateSize];
  std::memcpy(record, kMagic, sizeof kMagic);
  for (;;) {
    const uint64_t r = bank->revision.load();
    if (r % 2 != 0) {  // a program change is being written
      std::this_thread::yield();
      continue;
    }
    const int32_t active = bank->active.load();
    record[4] = static_cast<uint8_t>(active);
    for (int p = 0; p < kProgramCount; ++p) {
      for (int j = 0; j < kControlCount; ++j) {
        // The active program's slot is only refreshed on leaving it, so its current values come
        // from the controls.
        const uint32_t bits =
            p == active ? floatBits(controls_[j]->GetNormalized()) : bank->slots[p][j].load();
        putUint32(record + slotOffset(p, j), bits);
      }
    }
    // With r read as 4, a switch in between leaves 5 or 6 here, and the record is built again.
    if (bank->revision.load() == r) break;  // otherwise it may mix two programs: rebuild
  }
  return writer.write(record);
}

Error processor::LoadCustomState(kestle::ByteReader& reader) {
  // One byte more than a block, to tell a longer stream from an exact one.
  uint8_t record[kCustomStateSize + 1];
  size_t got = 0;
  while (got < sizeof record) {
    kestle::Result<size_t> n = reader.read(std::span(record).subspan(got));
    if (!n.ok()) {
      if (n.error() == kestle::ErrEOF) break;
      return n.error();
    }
    // An empty read without an error also ends the input; otherwise the loop might never finish.
    if (*n == 0) break;
    got += *n;
  }
  if (got != kCustomStateSize || std::memcmp(record, kMagic, sizeof kMagic) != 0 ||
      record[4] >= kProgramCount) {
    return errInvalidState;
  }

  auto loaded = std::make_shared<programBank>();
  loaded->active.store(record[4]);
  for (int p = 0; p < kProgramCount; ++p) {
    for (int j = 0; j < kControlCount; ++j) {
      const uint32_t bits = getUint32(record + slotOffset(p, j));
      const float v = std::bit_cast<float>(bits);
      // Written as a negation so that NaN, which fails both comparisons, is refused too.
      if (!(v >= 0 && v <= 1)) return errInvalidState;
      loaded->slots[p][j].store(bits);
    }
  }
  // Controls change only once every value has passed, so a refused block leaves them and the
  // current bank as they were.
  for (int j = 0; j < kControlCount; ++j) {
    controls_[j]->SetNormalized(slotValue(loaded->slots[record[4]][j].load()));
  }
  noteMixRecall();
  bank_.store(std::move(loaded));
  return {};
}

void processor::AutomationParameterChanged(uint32_t id, double) {
  countMixWrite(id);
}
void processor::ControllerParameterChanged(uint32_t id, double) {
  countMixWrite(id);
}

void processor::countMixWrite(uint32_t id) {
  if (headless_ || (id != kDryMix && id != kWetMix)) return;
  // Relies on the two mix IDs being 1 and 2, matching entries 0 and 1.
  mixWrites_[id - 1].fetch_add(1);
}

void processor::noteMixRecall() {
  mixWrites_[0].fetch_add(1);
  mixWrites_[1].fetch_add(1);
}

}  // namespace larkspan
