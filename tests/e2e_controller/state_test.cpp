// Quillon's saved state through the built bundle: the 115-byte stream of a fresh instance,
// bit-exact round trips, the controller's copy, and every refusal leaving the parameters as they
// were.
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "hosting/process_block.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "quillon.h"

namespace quillon {
namespace {

// Little-endian pieces of a state stream, written out independently of the module.
struct Bytes {
  std::vector<uint8_t> b;
  // Each append returns the object, so a stream can be written as one chain in byte order.
  Bytes& raw(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
  Bytes& u32(uint32_t v) {
    // Lowest byte first: u32(4) appends 04 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& f64(double v) { return u64(std::bit_cast<uint64_t>(v)); }
  Bytes& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
};

// The stream with the given values and block; the block's own controls match the entries.
Bytes stateStream(uint32_t version, const std::array<double, 4>& values, uint8_t active = 0) {
  // Layout for version 2: magic at 0, version at 6, entry count at 10, four entries of 12 bytes
  // from 14, a 32-bit 1 at 62, the block length at 66 and the block from 74 to 114. The tests
  // below patch bytes by these offsets.
  Bytes s;
  s.raw({'K', 'E', 'S', 'T', 'L', 'E'}).u32(version).u32(4);
  for (uint32_t id = 0; id < 4; ++id) s.u32(id).f64(values[id]);
  s.u32(1);
  // Only version 2 carries the block's length: 4 magic bytes, 1 for the active program and 9
  // floats make 41. A version 1 stream is 8 bytes shorter, 107 in all.
  if (version == 2) s.u64(41);
  s.raw({'L', 'K', 'S', '1', active});
  for (int p = 0; p < 3; ++p) {
    // Only the active program's slot gets the controls, rounded to float; the other two stay at 0.
    for (int j = 0; j < 3; ++j) s.f32(p == active ? static_cast<float>(values[j]) : 0.0f);
  }
  return s;
}

const std::array<double, 4> kDefaults = {0.1, 0.0, 1.0, 0.0};

TEST_F(Quillon, AFreshInstanceSaves115KnownBytes) {
  const std::vector<uint8_t> bytes = save();
  EXPECT_EQ(bytes, stateStream(2, kDefaults).b);
  EXPECT_EQ(bytes.size(), 115u);
}

TEST_F(Quillon, StateRoundTripsBitForBit) {
  const double delay = std::bit_cast<double>(0x3FB999999999999Bull);  // 0.1 and two ulps
  ASSERT_EQ(controller->setParamNormalized(kDelayLength, delay), kResultOk);
  ASSERT_EQ(controller->setParamNormalized(kDryMix, 1.0 / 3.0), kResultOk);
  ASSERT_EQ(controller->setParamNormalized(kWetMix, 0.7), kResultOk);
  const std::vector<uint8_t> bytes = save();
  ASSERT_EQ(bytes.size(), 115u);

  Ref<IComponent> other = create();
  ASSERT_TRUE(other);
  ASSERT_EQ(other->setState(stream(bytes).get()), kResultOk);
  auto otherController = kestle::hosting::queryInterface<IEditController>(other.get());
  for (ParamID id : {kDelayLength, kDryMix, kWetMix, kProgram}) {
    // Compares bits, so not even the last place may differ. 1.0 / 3.0 does not fit a float, so the
    // restored value has to come from the double in its entry and not from the program's slot.
    EXPECT_EQ(std::bit_cast<uint64_t>(otherController->getParamNormalized(id)),
              std::bit_cast<uint64_t>(controller->getParamNormalized(id)))
        << id;
  }
  EXPECT_EQ(save(other.get()), bytes);
  // TearDown knows only the fixture's component, so the second instance is terminated here.
  other->terminate();
}

TEST_F(Quillon, TheControllerStateIsTheComponentState) {
  ASSERT_EQ(controller->setParamNormalized(kWetMix, 0.3), kResultOk);
  const std::vector<uint8_t> bytes = save();
  Ref<kestle::hosting::MemoryStream> out = stream();
  ASSERT_EQ(controller->getState(out.get()), kResultOk);
  EXPECT_EQ(out->bytes(), bytes);
  // The whole state has to arrive in a single write.
  EXPECT_EQ(out->writeRequests().size(), 1u);

  // Moves the value away first, so that the 0.3 read afterwards can only come from the loaded
  // stream.
  ASSERT_EQ(controller->setParamNormalized(kWetMix, 0.9), kResultOk);
  ASSERT_EQ(controller->setComponentState(stream(bytes).get()), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kWetMix), 0.3);
  ASSERT_EQ(controller->setParamNormalized(kWetMix, 0.9), kResultOk);
  ASSERT_EQ(controller->setState(stream(bytes).get()), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kWetMix), 0.3);

  EXPECT_EQ(component->getState(nullptr), kResultFalse);
  EXPECT_EQ(component->setState(nullptr), kResultFalse);
  EXPECT_EQ(controller->getState(nullptr), kResultFalse);
  EXPECT_EQ(controller->setState(nullptr), kResultFalse);
  EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse);
}

TEST_F(Quillon, ReadsVersionOneAndIgnoresBytesAfterTheBlock) {
  const std::array<double, 4> wanted = {0.5, 0.25, 0.75, 0.0};
  ASSERT_EQ(load(stateStream(1, wanted).b), kResultOk);
  EXPECT_EQ(values(), wanted);
  Bytes longer = stateStream(2, kDefaults);
  // Two bytes past the block give 117 in all, and the load still succeeds.
  longer.raw({0xDE, 0xAD});
  ASSERT_EQ(load(longer.b), kResultOk);
  EXPECT_EQ(values(), kDefaults);
}

TEST_F(Quillon, RefusedStreamsLeaveEveryParameterAsItWas) {
  // Differs from the defaults in all three controls, so a partly applied load would be seen. The
  // values are exact as floats, so entries and slot agree.
  const std::array<double, 4> other = {0.5, 0.25, 0.75, 0.0};
  // Each case starts from a valid stream and spoils one thing, so the refusal can be put down to
  // that edit.
  auto withBlock = [&](std::function<void(Bytes&)> edit) {
    Bytes s = stateStream(2, other);
    edit(s);
    return s.b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"bad magic", withBlock([](Bytes& s) { s.b[5] = 'e'; })},
      {"version 0", withBlock([](Bytes& s) { s.b[6] = 0; })},
      {"version 3", withBlock([](Bytes& s) { s.b[6] = 3; })},
      {"negative count", withBlock([](Bytes& s) { std::memset(&s.b[10], 0xFF, 4); })},
      {"count beyond the entries", withBlock([](Bytes& s) { s.b[10] = 5; })},
      {"custom length above 64 MiB", withBlock([](Bytes& s) {
         // 64 * 1024 * 1024 + 1, the first length above the bound.
         const uint64_t l = 67108865;
         std::memcpy(&s.b[66], &l, 8);
       })},
      {"custom length beyond the stream", withBlock([](Bytes& s) { s.b[66] = 42; })},
      {"block of 40 bytes", withBlock([](Bytes& s) {
         // The last byte goes too, so the length matches what the stream holds and only the
         // block's size is wrong.
         s.b[66] = 40;
         s.b.pop_back();
       })},
      {"block magic", withBlock([](Bytes& s) { s.b[77] = '2'; })},
      {"active program 3", withBlock([](Bytes& s) { s.b[78] = 3; })},
      {"slot value above 1", withBlock([](Bytes& s) {
         // The smallest float above 1. Byte 111 is the last slot value and belongs to program 2,
         // so slots of inactive programs are checked as well.
         const float v = std::nextafter(1.0f, 2.0f);
         std::memcpy(&s.b[111], &v, 4);
       })},
      {"slot value NaN", withBlock([](Bytes& s) {
         const float v = std::nanf("");
         // Byte 83 is the second control of program 0, the active one.
         std::memcpy(&s.b[83], &v, 4);
       })},
  };
  const std::vector<uint8_t> good = stateStream(2, other).b;
  // Tries each prefix from 0 to 114 bytes; only the full 115 may load.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_EQ(load({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)}), kResultFalse)
        << "truncated to " << n;
    EXPECT_EQ(values(), kDefaults) << "truncated to " << n;
  }
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.bytes), kResultFalse) << c.name;
    // The controller's entry point has to refuse the same streams as the component's.
    EXPECT_EQ(controller->setComponentState(stream(c.bytes).get()), kResultFalse) << c.name;
    EXPECT_EQ(values(), kDefaults) << c.name;
  }
  // The unspoiled stream loads, which shows that the refusals above came from the edits.
  ASSERT_EQ(load(good), kResultOk);
  EXPECT_EQ(values(), other);
}

TEST_F(Quillon, HostileBytesNeverLeaveAnUnusableValue) {
  const std::vector<uint8_t> good = stateStream(2, {0.5, 0.25, 0.75, 0.0}).b;
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t with : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      if (good[at] == with) continue;
      // Goes back to the defaults before each try, so a refused load can be told from one that
      // changed something.
      ASSERT_EQ(load(stateStream(2, kDefaults).b), kResultOk);
      std::vector<uint8_t> bytes = good;
      bytes[at] = with;
      const tresult answer = load(bytes);
      const std::array<double, 4> now = values();
      // There are two permitted outcomes: refused with nothing changed, or accepted with all
      // values in range.
      if (answer != kResultOk) {
        EXPECT_EQ(now, kDefaults) << "byte " << at << " = " << int(with);
        continue;
      }
      // Written so that NaN fails too, since both comparisons are false for it.
      for (double v : now) EXPECT_TRUE(v >= 0 && v <= 1) << "byte " << at << " = " << int(with);
    }
  }
}

// A host stream that claims 300,000,000 bytes and holds none.
class HugeStream final : public kestle::hosting::HostObject<IBStream> {
 public:
  tresult PLUGIN_API read(void*, int32, int32* n) override {
    ++reads;
    // Reports success with no bytes, so a reader that trusts the claimed size gets nothing.
    if (n) *n = 0;
    return kResultOk;
  }
  tresult PLUGIN_API write(void*, int32, int32*) override { return kResultFalse; }
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override {
    // Seeking to the end with pos 0 gives 300000000, which is how a caller learns the claimed
    // size.
    position = mode == kIBSeekEnd ? 300000000 + pos : mode == kIBSeekCur ? position + pos : pos;
    if (result) *result = position;
    return kResultOk;
  }
  tresult PLUGIN_API tell(int64* pos) override {
    if (pos) *pos = position;
    return kResultOk;
  }
  int64 position = 0;
  int reads = 0;
};

TEST_F(Quillon, StreamsBeyondTheSizeBoundAreRefusedUnread) {
  auto huge = kestle::hosting::make<HugeStream>();
  EXPECT_EQ(component->setState(huge.get()), kResultFalse);
  EXPECT_EQ(controller->setState(huge.get()), kResultFalse);
  // The size alone has to decide; not one read may be tried.
  EXPECT_EQ(huge->reads, 0);
  EXPECT_EQ(values(), kDefaults);
}

TEST_F(Quillon, OnlyASuccessfulLoadDropsASelectionWaitingForTheAudioThread) {
  auto audio = kestle::hosting::queryInterface<IAudioProcessor>(component.get());
  ASSERT_TRUE(audio);
  ProcessSetup setup = kestle::hosting::processSetup(48000, 64);
  ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
  // With processing on, a program selection waits for the next block. With it off, the switch
  // would happen at once.
  ASSERT_EQ(component->setActive(true), kResultOk);
  ASSERT_EQ(audio->setProcessing(true), kResultOk);
  kestle::hosting::ProcessBlock block(64);
  const std::vector<uint8_t> program0 = stateStream(2, {0.5, 0.25, 0.75, 0.0}).b;
  std::vector<uint8_t> refused = program0;
  // Byte 78 is the active program and 3 is out of range, so this stream is refused.
  refused[78] = 3;

  // Held for the audio thread; a refused load keeps it, the next block applies it.
  ASSERT_EQ(controller->setParamNormalized(kProgram, 1.0), kResultOk);
  // The old program is still reported until a block has run.
  EXPECT_EQ(controller->getParamNormalized(kProgram), 0.0);
  EXPECT_EQ(load(refused), kResultFalse);
  ASSERT_EQ(audio->process(block.data(64)), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kProgram), 1.0);

  // A loaded state decides the program: the selection made before it is dropped.
  ASSERT_EQ(controller->setParamNormalized(kProgram, 0.5), kResultOk);
  ASSERT_EQ(load(program0), kResultOk);
  ASSERT_EQ(audio->process(block.data(64)), kResultOk);
  // Had the selection of 0.5 survived the load, this block would have switched to program 1.
  EXPECT_EQ(values(), (std::array<double, 4>{0.5, 0.25, 0.75, 0.0}));

  ASSERT_EQ(audio->setProcessing(false), kResultOk);
  ASSERT_EQ(component->setActive(false), kResultOk);
}

}  // namespace
}  // namespace quillon
