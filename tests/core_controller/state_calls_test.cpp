// The five state calls at the bridge: bytes in one write, loads from the stream's position to its
// end, refusals that change nothing, the latency check and the pending program selection.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "core/bridge/bridge.h"
#include "hosting/component_handler.h"
#include "hosting/memory_stream.h"
#include "probe.h"

namespace kestle::core {
namespace {

using hosting::MemoryStream;
using hosting::Ref;
using namespace probe;

// A load moves the stream's position, so every load needs a fresh stream.
Ref<MemoryStream> stream(std::vector<uint8_t> bytes = {}) {
  return hosting::make<MemoryStream>(std::move(bytes));
}

using StateCall = int32_t (*)(Handle, Steinberg::IBStream*);
const StateCall kLoads[] = {BridgeComponentSetState, BridgeEditControllerSetComponentState,
                            BridgeEditControllerSetState};
const StateCall kSaves[] = {BridgeComponentGetState, BridgeEditControllerGetState};

class StateCalls : public ::testing::Test {
 protected:
  // The instance is not initialized here. State calls work without it; a test that expects the
  // host to be notified calls BridgeComponentInitialize itself.
  void SetUp() override { ASSERT_NE(probe.handle, 0u); }

  // Uses EXPECT because the ASSERT macros return without a value and can't be used in a function
  // that returns one. The single write request is part of the contract: the whole state goes to
  // the host at once.
  std::vector<uint8_t> save(StateCall call = BridgeComponentGetState) {
    Ref<MemoryStream> out = stream();
    EXPECT_EQ(call(probe.handle, out.get()), 0);
    EXPECT_EQ(out->writeRequests().size(), 1u);
    return out->bytes();
  }
  // Reads through the host's getter in a fixed order; kDelay comes first, so values()[0] is the
  // delay.
  std::vector<double> values() {
    std::vector<double> v;
    for (uint32_t id : {kDelay, kMix, kProgram, kLongName, kLongerName}) {
      v.push_back(BridgeEditControllerGetParamNormalized(probe.handle, id));
    }
    return v;
  }

  Instance probe;
};

TEST_F(StateCalls, EveryLoadRestoresTheSavedValuesBitForBit) {
  const Handle h = probe.handle;
  // This bit pattern is the double nearest 1/3, and 0.1 + 0.2 differs from 0.3 in its last bits. A
  // detour through float or rounded text would change both.
  const double odd = std::bit_cast<double>(0x3FD5555555555555ull);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kDelay, odd), 0);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kMix, 0.1 + 0.2), 0);
  const std::vector<uint8_t> bytes = save();
  // Five entries and the one-byte custom block.
  EXPECT_EQ(bytes.size(), 6u + 4 + 4 + 5 * 12 + 4 + 8 + 1);
  // Both save calls give the same bytes, 87 here, so the output of either one can go to any of the
  // three loads.
  EXPECT_EQ(save(BridgeEditControllerGetState), bytes);
  const std::vector<double> saved = values();
  for (StateCall load : kLoads) {
    // Moving both values away first means that a load which returned 0 without doing anything
    // would be caught.
    ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kDelay, 0.9), 0);
    ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kMix, 0.9), 0);
    Ref<MemoryStream> in = stream(bytes);
    ASSERT_EQ(load(h, in.get()), 0);
    EXPECT_EQ(values(), saved);
    // The saved values were themselves read back from the instance, so this compares with the
    // original literal instead.
    EXPECT_EQ(std::bit_cast<uint64_t>(values()[0]), 0x3FD5555555555555ull);
  }
}

TEST_F(StateCalls, ALoadReadsFromTheStreamPositionToItsEnd) {
  // Three bytes that are no state header. A load that started at 0 rather than at the position
  // would meet them and fail; after a good load the position is 3 plus the state's length.
  std::vector<uint8_t> bytes = {0xAA, 0xBB, 0xCC};
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kMix, 0.5), 0);
  for (uint8_t b : save()) bytes.push_back(b);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kMix, 0), 0);
  Ref<MemoryStream> in = stream(bytes);
  in->setPosition(3);
  ASSERT_EQ(BridgeComponentSetState(probe.handle, in.get()), 0);
  EXPECT_EQ(BridgeEditControllerGetParamNormalized(probe.handle, kMix), 0.5);
  EXPECT_EQ(in->position(), static_cast<int64_t>(bytes.size()));
}

TEST_F(StateCalls, RefusedStreamsChangeNothing) {
  const Handle h = probe.handle;
  std::vector<uint8_t> good = save();
  std::vector<uint8_t> refusedBlock = good;
  // The last byte is the custom block, so everything before it parses and only the processor
  // refuses. The parameter values must not be applied by then, or must be put back.
  refusedBlock.back() = kRefusedBlock;
  // The good bytes were saved before this change, so any value taken from a refused stream would
  // bring back the earlier kMix.
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kMix, 0.5), 0);
  const std::vector<double> before = values();
  struct Case {
    const char* name;
    // A function rather than a stream, since each case runs through all three loads and each needs
    // its own unread copy.
    std::function<Ref<MemoryStream>()> make;
  } cases[] = {
      {"empty", [] { return stream(); }},
      {"at its end",
       [&] {
         auto s = stream(good);
         // No bytes are left after the position, so a full stream must be refused just like an
         // empty one.
         s->setPosition(good.size());
         return s;
       }},
      {"truncated",
       [&] {
         // Cuts off the one-byte custom block while leaving the parameter entries whole.
         return stream({good.begin(), good.end() - 1});
       }},
      {"refused custom block", [&] { return stream(refusedBlock); }},
      {"read fails",
       [&] {
         auto s = stream(good);
         s->faults.readResult = Steinberg::kInternalError;
         return s;
       }},
      {"read overreports",
       [&] {
         auto s = stream(good);
         s->faults.readOverreport = 1;
         return s;
       }},
  };
  for (const Case& c : cases) {
    for (StateCall load : kLoads) {
      Ref<MemoryStream> in = c.make();
      EXPECT_EQ(load(h, in.get()), 1) << c.name;
      EXPECT_EQ(values(), before) << c.name;
    }
  }
  for (StateCall call : kLoads) EXPECT_EQ(call(h, nullptr), 1);
  for (StateCall call : kSaves) EXPECT_EQ(call(h, nullptr), 1);
}

TEST_F(StateCalls, SavesFailWhenTheHostStreamDoes) {
  struct Case {
    const char* name;
    MemoryStream::Faults faults;
  } cases[] = {
      {"write fails", {.writeResult = Steinberg::kInternalError}},
      {"short write", {.writeLimit = 10}},
  };
  for (const Case& c : cases) {
    for (StateCall call : kSaves) {
      Ref<MemoryStream> out = stream();
      out->faults = c.faults;
      EXPECT_EQ(call(probe.handle, out.get()), 1) << c.name;
      // One request even after an error or a short write: the framework neither retries nor sends
      // the remainder.
      EXPECT_EQ(out->writeRequests().size(), 1u) << c.name;
    }
  }
}

// The custom block is asked for before the host's stream is touched, so a processor that fails
// leaves no partial state behind.
TEST_F(StateCalls, AStateThatCannotBeProducedWritesNothing) {
  probe.record().saveFails = true;
  for (StateCall call : kSaves) {
    Ref<MemoryStream> out = stream();
    EXPECT_EQ(call(probe.handle, out.get()), 1);
    EXPECT_TRUE(out->writeRequests().empty());
  }
  // The bridge answers only 1; the reason shows when the component is called directly. Each layer
  // puts its own step in front of the message.
  Result<std::vector<uint8_t>> got = probe.impl().GetState();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "get component state: save custom state: disk full");
}

// No bytes at all read as EOF, while three bytes of a header read as unexpected EOF. The third
// case is a complete ten-byte header, six letters and a little-endian version of 3, so the version
// is refused before anything after it is read.
TEST_F(StateCalls, AFailedLoadExplainsItself) {
  componentImpl& impl = probe.impl();
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{}, "set component state: read state header: EOF"},
      {{'K', 'E', 'S'}, "set component state: read state header: unexpected EOF"},
      {{'K', 'E', 'S', 'T', 'L', 'E', 3, 0, 0, 0},
       "set component state: unsupported state version: 3 (supported: 1..2)"},
  };
  for (const Case& c : cases) {
    const Error e = impl.SetState(c.bytes);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.message(), c.message);
  }
  std::vector<uint8_t> refused = *impl.GetState();
  refused.back() = kRefusedBlock;
  EXPECT_EQ(impl.SetState(refused).message(),
            "set component state: load custom state: refused block");
}

// A controller call is logged under its own name first and then as the component call it forwards
// to, so it leaves two entries where a component call leaves one.
TEST_F(StateCalls, EachCallIsReportedAndControllerLoadsAreComponentLoads) {
  const std::vector<uint8_t> bytes = save();
  struct Case {
    std::function<void()> call;
    std::vector<std::string> methods;
  } cases[] = {
      {[&] { save(BridgeComponentGetState); }, {"IComponent.getState"}},
      {[&] { save(BridgeEditControllerGetState); },
       {"IEditController.getState", "IComponent.getState"}},
      {[&] { BridgeComponentSetState(probe.handle, stream(bytes).get()); },
       {"IComponent.setState"}},
      {[&] { BridgeEditControllerSetComponentState(probe.handle, stream(bytes).get()); },
       {"IEditController.setComponentState", "IComponent.setState"}},
      {[&] { BridgeEditControllerSetState(probe.handle, stream(bytes).get()); },
       {"IEditController.setState", "IComponent.setState"}},
  };
  for (const Case& c : cases) {
    probe.record().clear();
    c.call();
    EXPECT_EQ(probe.record().methods(), c.methods);
  }
  probe.record().clear();
  BridgeComponentSetState(probe.handle, stream(bytes).get());
  // The first integer of the reported setState is the number of bytes loaded.
  EXPECT_EQ(probe.record().hostCalls[0].second.Int[0], static_cast<int64_t>(bytes.size()));
}

TEST_F(StateCalls, TheHostHearsOfALatencyChangedByALoadAtTheNextQuery) {
  auto handler = hosting::make<hosting::ComponentHandlerRecorder>();
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  // The latency is 5 only while the state is saved, which puts 5 in the custom block; setting it
  // back to 0 makes the first successful load a real change.
  probe.record().latency = 5;
  const std::vector<uint8_t> five = save();
  probe.record().latency = 0;
  std::vector<uint8_t> refused = five;
  refused.back() = kRefusedBlock;
  struct Case {
    std::vector<uint8_t> bytes;
    size_t restarts;  // so far
  } cases[] = {{refused, 0}, {five, 1}, {five, 1}};
  // Holds the restart total after the previous case, so the check right after a load proves that
  // the load itself added none. The refused state leaves latency at 0 and the total at 0; the
  // first good load goes from 0 to 5 and the query makes it 1; the second goes from 5 to 5 and it
  // stays 1.
  size_t told = 0;
  for (const Case& c : cases) {
    BridgeComponentSetState(probe.handle, stream(c.bytes).get());
    // Never from inside the load: the host may hold its lock across it.
    EXPECT_EQ(handler->calls(hosting::HandlerCall::Kind::RestartComponent).size(), told);
    BridgeEditControllerGetParameterCount(probe.handle);
    told = c.restarts;
    EXPECT_EQ(handler->calls(hosting::HandlerCall::Kind::RestartComponent).size(), told);
  }
  EXPECT_EQ(probe.record().latency, 5);
}

TEST_F(StateCalls, OnlyASuccessfulLoadDropsAPendingSelection) {
  factoryPrograms& programs = *probe.impl().programs;
  const std::vector<uint8_t> good = save();
  std::vector<uint8_t> refused = good;
  refused.back() = kRefusedBlock;
  // While processing is marked on, a selection is held for a block instead of being applied at
  // once, which gives the loads something pending to drop.
  programs.markProcessing(true);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 1.0), 0);
  // The value 1.0 means index 2 and is held as 3, one more than the index, beside the processing
  // bit. With nothing pending the processing bit stands alone, as after the good load below.
  ASSERT_EQ(programs.selection.load(), factoryPrograms::kProcessingBit | 3);
  EXPECT_EQ(BridgeComponentSetState(probe.handle, stream(refused).get()), 1);
  EXPECT_EQ(programs.selection.load(), factoryPrograms::kProcessingBit | 3);
  EXPECT_EQ(BridgeComponentSetState(probe.handle, stream(good).get()), 0);
  EXPECT_EQ(programs.selection.load(), factoryPrograms::kProcessingBit);
}

}  // namespace
}  // namespace kestle::core
