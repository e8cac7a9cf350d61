// The accessors for host parameter queues, event lists, streams and reference counts: neutral
// answers for unusable objects, and exactly one host call otherwise.
#include "abi/host/host_objects.h"

#include <gtest/gtest.h>

#include "abi/host/stream_calls.h"
#include "abi/host/table.h"
#include "c_table.h"
#include "hosting/event_list.h"
#include "hosting/host_object.h"
#include "hosting/parameter_changes.h"

namespace kestle::abi {
namespace {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using testing::CTable;

// Checks the accessors through which the framework reads host queues, events and streams and
// writes output notes. Unusable objects, meaning null pointers, missing tables or empty slots,
// must produce a fixed answer without a call through the table. Working host objects then show
// that values pass through unchanged, and a small queue with a settable answer shows what happens
// to the caller's variables when the host refuses. The calls without a return value are covered
// simply by coming back.
TEST(HostObjects, UnusableObjectsGetNeutralAnswers) {
  CTable<8> empty;  // a table with every slot empty
  CTable<8> tableless;
  tableless.object.table = nullptr;
  for (auto* t : {&empty, &tableless}) {
    EXPECT_EQ(getParameterChangeCount(t->as<IParameterChanges>()), 0);
    EXPECT_EQ(getParameterData(t->as<IParameterChanges>(), 0), nullptr);
    EXPECT_EQ(getParameterId(t->as<IParamValueQueue>()), 0u);
    EXPECT_EQ(getPointCount(t->as<IParamValueQueue>()), 0);
    int32_t offset = 7;
    double value = 0.25;
    EXPECT_EQ(getPoint(t->as<IParamValueQueue>(), 0, &offset, &value), kResultFalse);
    EXPECT_EQ(getEventCount(t->as<IEventList>()), 0);
    Event e{};
    EXPECT_EQ(getEvent(t->as<IEventList>(), 0, &e), kResultFalse);
    addOutputNote(t->as<IEventList>(), 0, 0, 60, 100, true);
    funknown_addRef(t->as<Steinberg::FUnknown>());
    funknown_release(t->as<Steinberg::FUnknown>());
    uint8_t byte = 0;
    int32_t count = 0;
    Steinberg::int64 position = 0;
    auto* stream = t->as<IBStream>();
    EXPECT_EQ(stream_read(stream, &byte, 1, &count), Steinberg::kNotImplemented);
    EXPECT_EQ(stream_write(stream, &byte, 1, &count), Steinberg::kNotImplemented);
    EXPECT_EQ(stream_seek(stream, 0, 0, &position), Steinberg::kNotImplemented);
    EXPECT_EQ(stream_tell(stream, &position), Steinberg::kNotImplemented);
  }
  EXPECT_EQ(getParameterChangeCount(nullptr), 0);
  EXPECT_EQ(getEventCount(nullptr), 0);
  funknown_release(nullptr);
}

// A queue whose getPoint answers what the test says and counts its calls.
class PointQueue final : public hosting::HostObject<IParamValueQueue> {
 public:
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return 1; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
  // Writes both outputs even when the answer is a failure, as a careless host might, so a test can
  // see whether the accessor lets them through.
  tresult PLUGIN_API getPoint(Steinberg::int32, Steinberg::int32& offset, double& value) override {
    ++calls;
    offset = 12;
    value = 0.75;
    return answer;
  }
  tresult PLUGIN_API addPoint(Steinberg::int32, double, Steinberg::int32&) override {
    return kResultFalse;
  }
  int calls = 0;
  tresult answer = kResultOk;
};

TEST(HostObjects, GetPointWritesTheValueOnlyOnSuccess) {
  auto q = hosting::Ref<PointQueue>::adopt(new PointQueue);
  int32_t offset = 0;
  double value = 0.5;

  // A null destination is refused before the host is called, so the call counter stays at 0.
  EXPECT_EQ(getPoint(q.get(), 0, &offset, nullptr), kResultFalse);
  EXPECT_EQ(getPoint(q.get(), 0, nullptr, &value), kResultFalse);
  EXPECT_EQ(q->calls, 0);

  q->answer = kResultFalse;
  EXPECT_EQ(getPoint(q.get(), 0, &offset, &value), kResultFalse);
  // The queue did write 0.75, but into storage of the accessor's own: the caller's value changes
  // only after kResultOk.
  EXPECT_EQ(value, 0.5);

  q->answer = kResultOk;
  EXPECT_EQ(getPoint(q.get(), 0, &offset, &value), kResultOk);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(value, 0.75);
}

TEST(HostObjects, ReadsRealHostQueues) {
  auto changes =
      hosting::Ref<hosting::ParameterChanges>::adopt(new hosting::ParameterChanges(4, 4));
  // One point for parameter 3 at sample offset 64. The accessors below must find the same three
  // values by way of the queue at index 0.
  ASSERT_TRUE(changes->add(3, 64, 0.5));
  ASSERT_EQ(getParameterChangeCount(changes.get()), 1);
  // The queue belongs to the change list and is not released here, so it must not be used after
  // changes is gone.
  IParamValueQueue* queue = getParameterData(changes.get(), 0);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(getParameterId(queue), 3u);
  EXPECT_EQ(getPointCount(queue), 1);
  int32_t offset = 0;
  double value = 0;
  EXPECT_EQ(getPoint(queue, 0, &offset, &value), kResultOk);
  EXPECT_EQ(offset, 64);
  EXPECT_EQ(value, 0.5);
}

TEST(HostObjects, OutputNotesAreFilledAsHostEvents) {
  auto list = hosting::Ref<hosting::EventList>::adopt(new hosting::EventList(4));
  // The arguments after the list are sample offset, channel, pitch, velocity and whether the note
  // is on.
  addOutputNote(list.get(), 17, 2, 64, 127, true);
  addOutputNote(list.get(), 20, 3, 65, 0, false);
  ASSERT_EQ(getEventCount(list.get()), 2);
  Event on{};
  ASSERT_EQ(getEvent(list.get(), 0, &on), kResultOk);
  EXPECT_EQ(getEventType(&on), Event::kNoteOnEvent);
  EXPECT_EQ(on.busIndex, 0);
  EXPECT_EQ(on.sampleOffset, 17);
  EXPECT_EQ(getNoteOnEvent(&on)->channel, 2);
  EXPECT_EQ(getNoteOnEvent(&on)->pitch, 64);
  // The velocity is scaled from the 0 to 127 range to 0 to 1: 127 becomes 1.0 and the 0 of the
  // second note stays 0.0.
  EXPECT_EQ(getNoteOnEvent(&on)->velocity, 1.0f);
  // In VST 3 a note id of -1 means that none is given, so the host matches the note off by channel
  // and pitch.
  EXPECT_EQ(getNoteOnEvent(&on)->noteId, -1);
  Event off{};
  ASSERT_EQ(getEvent(list.get(), 1, &off), kResultOk);
  // The last argument alone selects the event type. It also decides which member of the event's
  // union is valid, hence the separate accessors for note on and note off.
  EXPECT_EQ(getEventType(&off), Event::kNoteOffEvent);
  EXPECT_EQ(getNoteOffEvent(&off)->pitch, 65);
  EXPECT_EQ(getNoteOffEvent(&off)->velocity, 0.0f);
  EXPECT_EQ(getNoteOffEvent(&off)->noteId, -1);
}

// Any non-null address counts as present; the object behind it is not examined, so a plain int
// will do.
TEST(HostObjects, MissingChecksTheAddressOutOfLine) {
  EXPECT_TRUE(missing(nullptr));
  int x = 0;
  EXPECT_FALSE(missing(&x));
}

}  // namespace
}  // namespace kestle::abi
