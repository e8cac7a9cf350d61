// Feeds arbitrary bytes to the state loader over a registry shaped like the delay effect's (three
// controls and a program list) with a custom loader shaped like its program bank. Traps when a
// failed load changed anything, when a value leaves [0, 1], or when a successful load does not
// survive a save and reload.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/registry.h"
#include "framework/state/manager.h"

namespace {

using namespace kestle;

// A fresh bank: magic, program 0, nine zeros.
std::vector<uint8_t> initialBank() {
  std::vector<uint8_t> bank(41, 0);
  std::memcpy(bank.data(), "LKS1", 4);
  return bank;
}

struct Effect {
  std::shared_ptr<param::Registry> registry = std::make_shared<param::Registry>();
  std::vector<std::shared_ptr<param::Parameter>> params;
  std::vector<uint8_t> bank = initialBank();

  Effect() {
    params.push_back(param::New(0, "Delay Length").Range(0, 1000).Default(100).Build());
    params.push_back(param::New(1, "Dry Mix").Range(0, 100).Default(0).Build());
    params.push_back(param::New(2, "Wet Mix").Range(0, 100).Default(100).Build());
    params.push_back(
        param::Choice(3, "Program", {{0, "Init", {}}, {1, "Init", {}}, {2, "Init", {}}}).Build());
    if (registry->Add(std::span<const std::shared_ptr<param::Parameter>>(params))) __builtin_trap();
  }

  // The program bank's rules: exactly 41 bytes, magic, active index below 3, nine values in
  // [0, 1]; only a valid block changes anything.
  Error loadBank(ByteReader& r) {
    static const Error invalid = Error::New("invalid program state");
    std::vector<uint8_t> block(42);
    size_t got = 0;
    while (got < block.size()) {
      Result<size_t> n = r.read(std::span(block).subspan(got));
      if (!n.ok()) {
        if (is(n.error(), ErrEOF)) break;
        return n.error();
      }
      got += *n;
    }
    if (got != 41 || std::memcmp(block.data(), "LKS1", 4) != 0 || block[4] >= 3) return invalid;
    float slots[9];
    std::memcpy(slots, block.data() + 5, sizeof(slots));
    for (float v : slots) {
      if (!(v >= 0 && v <= 1)) return invalid;
    }
    for (int j = 0; j < 3; ++j)
      params[static_cast<size_t>(j)]->SetNormalized(slots[3 * block[4] + j]);
    block.resize(41);
    bank = block;
    return {};
  }

  Error saveBank(ByteWriter& w) const { return w.write(bank); }

  std::vector<uint64_t> snapshot() const {
    std::vector<uint64_t> out;
    for (const auto& p : params) out.push_back(std::bit_cast<uint64_t>(p->GetNormalized()));
    out.insert(out.end(), bank.begin(), bank.end());
    return out;
  }

  state::Manager manager(bool withLoader) {
    state::Manager m = state::NewManager(registry.get());
    m.SetCustomSaveFunc([this](ByteWriter& w) { return saveBank(w); });
    if (withLoader) m.SetCustomLoadFunc([this](ByteReader& r) { return loadBank(r); });
    return m;
  }
};

void check(const uint8_t* data, size_t size, bool withLoader) {
  Effect fx;
  const std::vector<uint64_t> before = fx.snapshot();
  MemoryReader in(std::span(data, size));
  Error err = fx.manager(withLoader).Load(in);
  if (err && err != state::ErrNoCustomLoader && fx.snapshot() != before) __builtin_trap();
  for (const auto& p : fx.params) {
    const double v = p->GetNormalized();
    if (!(v >= 0 && v <= 1)) __builtin_trap();
  }
  if (err) return;

  MemoryWriter saved;
  if (fx.manager(true).Save(saved)) __builtin_trap();
  Effect copy;
  MemoryReader again(saved.bytes());
  if (copy.manager(true).Load(again)) __builtin_trap();
  if (copy.snapshot() != fx.snapshot()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(data, size, true);
  check(data, size, false);
  return 0;
}
