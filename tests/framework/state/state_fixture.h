// A registry shaped like the delay effect's (three controls and a program list, IDs 0 to 3),
// and stream-building helpers for hand-made state streams.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/registry.h"
#include "support/error.h"
#include "support/io.h"

namespace kestle::state::testing {

struct EffectLikeRegistry {
  std::shared_ptr<param::Registry> registry = std::make_shared<param::Registry>();
  // Held in ID order, so an index is also the ID. The registry shares these objects, so set()
  // changes what a Manager saves and values() shows what it loaded.
  std::vector<std::shared_ptr<param::Parameter>> params;

  EffectLikeRegistry() {
    params.push_back(param::New(0, "Delay Length").Range(0, 1000).Unit("ms").Default(100).Build());
    params.push_back(param::New(1, "Dry Mix").Range(0, 100).Unit("%").Default(0).Build());
    params.push_back(param::New(2, "Wet Mix").Range(0, 100).Unit("%").Default(100).Build());
    params.push_back(
        param::Choice(3, "Program", {{0, "Init", {}}, {1, "Init", {}}, {2, "Init", {}}}).Build());
    Error err = registry->Add(std::span<const std::shared_ptr<param::Parameter>>(params));
    // A constructor has no return value for the error, so a failed setup stops the test by
    // exception.
    if (err) throw std::runtime_error(err.message());
  }

  std::vector<double> values() const {
    std::vector<double> out;
    for (const auto& p : params) out.push_back(p->GetNormalized());
    return out;
  }
  void set(std::vector<double> v) {
    // A shorter list leaves the remaining parameters as they are; v must not hold more values than
    // params.
    for (size_t i = 0; i < v.size(); ++i) params[i]->SetNormalized(v[i]);
  }
};

// Little-endian stream assembly.
struct Stream {
  std::vector<uint8_t> bytes;

  Stream& raw(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Stream& u32(uint32_t v) {
    // Lowest byte first: u32(2) appends 2, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Stream& u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Goes through the bit pattern, so -0.0 and NaN reach the stream unchanged.
  Stream& f64(double v) { return u64(std::bit_cast<uint64_t>(v)); }
  Stream& entry(uint32_t id, double v) { return u32(id).f64(v); }
  Stream& header(uint32_t version, int32_t count) {
    // The count is written as given and not checked against the entries that follow, which lets
    // tests state a wrong one; -1 becomes four 0xFF bytes.
    return raw("KESTLE").u32(version).u32(static_cast<uint32_t>(count));
  }
  Stream& cut(size_t n) {
    // n must not exceed the current size, as the unsigned subtraction would wrap.
    bytes.resize(bytes.size() - n);
    return *this;
  }
};

}  // namespace kestle::state::testing
