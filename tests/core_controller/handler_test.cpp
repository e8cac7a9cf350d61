// The host's component handler as the framework uses it: edit gestures, latency and dirty
// notifications through the held reference, the host called outside the lock (so it may call
// back), and the editor's EditorParameters.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "core/bridge/bridge.h"
#include "core/component/editor_parameters.h"
#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "probe.h"
#include "vst3/errors.h"

namespace kestle::core {
namespace {

using hosting::ComponentHandlerRecorder;
using hosting::HandlerCall;
using hosting::Ref;
using Kind = HandlerCall::Kind;
using namespace probe;

Ref<ComponentHandlerRecorder> recorder(bool offersHandler2 = true) {
  return hosting::make<ComponentHandlerRecorder>(offersHandler2);
}

// The calls after queryInterface, the way a host would log them.
std::vector<HandlerCall> edits(const ComponentHandlerRecorder& r) {
  std::vector<HandlerCall> out;
  for (const HandlerCall& c : r.calls()) {
    if (c.kind != Kind::QueryInterface) out.push_back(c);
  }
  return out;
}

class Handler : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(probe.handle, 0u); }
  Instance probe;
};

TEST_F(Handler, NotificationsReachTheCurrentHandlerOnly) {
  componentWrapper& w = *probe.wrapper;
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  // Without a handler they are dropped.
  w.notifyParamBeginEdit(1);
  w.notifyParamPerformEdit(1, 0.5);
  w.notifyParamEndEdit(1);
  w.notifyLatencyChanged();
  BridgeEditControllerGetParameterCount(probe.handle);

  auto handler = recorder();
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  w.notifyParamBeginEdit(1);
  w.notifyParamPerformEdit(1, 0.5);
  w.notifyParamEndEdit(1);
  w.notifyLatencyChanged();  // told at the next main-thread moment, the end of a query
  BridgeEditControllerGetParameterCount(probe.handle);
  EXPECT_EQ(edits(*handler), (std::vector<HandlerCall>{
                                  {.kind = Kind::BeginEdit, .id = 1},
                                  {.kind = Kind::PerformEdit, .id = 1, .value = 0.5},
                                  {.kind = Kind::EndEdit, .id = 1},
                                  {.kind = Kind::RestartComponent, .flags = 8},
                              }));
  // The host's answers change nothing.
  handler->setAnswer(Steinberg::kResultFalse);
  w.notifyParamBeginEdit(2);
  EXPECT_EQ(edits(*handler).size(), 5u);
  EXPECT_EQ(hosting::refCount(handler->unknown()), 2);
}

// Clears itself from beginEdit, reads a value from performEdit: a host calling back into the
// plug-in from a notification.
class ReentrantHandler final : public hosting::HostObject<Steinberg::Vst::IComponentHandler> {
 public:
  ReentrantHandler(Handle h, std::atomic<bool>& gone) : h_(h), gone_(gone) {}
  ~ReentrantHandler() override { gone_ = true; }
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override {
    BridgeEditControllerSetComponentHandler(h_, nullptr);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, double) override {
    read = BridgeEditControllerGetParamNormalized(h_, id);
    BridgeEditControllerSetComponentHandler(h_, this);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override {
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override {
    return Steinberg::kResultOk;
  }
  double read = -1;

 private:
  Handle h_;
  std::atomic<bool>& gone_;
};

TEST_F(Handler, AHostMayCallBackAndClearTheHandlerDuringANotification) {
  std::atomic<bool> gone{false};
  auto* handler = new ReentrantHandler(probe.handle, gone);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler), 0);
  BridgeEditControllerSetParamNormalized(probe.handle, kMix, 0.75);
  // From a second notification the handler puts itself back; then only the wrapper holds it.
  probe.wrapper->notifyParamPerformEdit(kMix, 0.75);
  EXPECT_EQ(handler->read, 0.75);
  handler->release();
  EXPECT_FALSE(gone);
  // beginEdit drops the wrapper's reference; the object outlives the call and goes after it.
  probe.wrapper->notifyParamBeginEdit(kMix);
  EXPECT_TRUE(gone);
  probe.wrapper->notifyParamEndEdit(kMix);
}

TEST_F(Handler, AHandlerSwappedOutDuringANotificationLivesUntilTheCallReturns) {
  std::atomic<bool> stop{false};
  std::thread notifier([&] {
    while (!stop) {
      probe.wrapper->notifyParamPerformEdit(kMix, 0.5);
      probe.wrapper->notifyLatencyChanged();
      (void)probe.wrapper->markEditorDirty();
    }
  });
  // Each handler is held by the wrapper alone once set, so the next swap frees it unless a
  // notification in flight still holds its own reference.
  for (int i = 0; i < 2000; ++i) {
    auto handler = recorder(i % 2 == 0);
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
    handler.reset();
    if (i % 3 == 0) {
      ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, nullptr), 0);
    }
  }
  stop = true;
  notifier.join();
}

TEST_F(Handler, MarkEditorDirtyNeedsAHandlerThatAcceptsSetDirty) {
  componentWrapper& w = *probe.wrapper;
  EXPECT_EQ(w.markEditorDirty(), vst3::ErrNotImplemented);
  struct Case {
    bool offersHandler2;
    Steinberg::tresult answer;
    bool succeeds;
    bool setDirtyCalled;
  } cases[] = {
      {true, Steinberg::kResultOk, true, true},
      {true, Steinberg::kResultFalse, false, true},
      {false, Steinberg::kResultOk, false, false},
  };
  for (const Case& c : cases) {
    auto handler = recorder(c.offersHandler2);
    handler->setAnswer(c.answer);
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
    const Error e = w.markEditorDirty();
    EXPECT_EQ(e, c.succeeds ? Error() : vst3::ErrNotImplemented) << c.offersHandler2 << c.answer;
    std::vector<HandlerCall> dirty = handler->calls(Kind::SetDirty);
    ASSERT_EQ(dirty.size(), c.setDirtyCalled ? 1u : 0u);
    if (c.setDirtyCalled) {
      EXPECT_TRUE(dirty[0].state);
    }
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, nullptr), 0);
    // The IComponentHandler2 reference was given back.
    EXPECT_EQ(hosting::refCount(handler->unknown()), 1);
  }
}

TEST_F(Handler, EditorEditsAreGesturesOnTheSharedParameters) {
  auto handler = recorder();
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  const editor::EditorParameters params = editorParametersFor(*probe.wrapper);
  const editor::EditorParameters copy = params;
  probe.record().clear();
  EXPECT_FALSE(params.BeginEdit(kMix));
  EXPECT_FALSE(copy.PerformEdit(kMix, 1.5));
  EXPECT_FALSE(params.EndEdit(kMix));
  EXPECT_EQ(edits(*handler), (std::vector<HandlerCall>{
                                 {.kind = Kind::BeginEdit, .id = kMix},
                                 {.kind = Kind::PerformEdit, .id = kMix, .value = 1.0},
                                 {.kind = Kind::EndEdit, .id = kMix},
                             }));
  // The value took the host's whole path, traced as its setParamNormalized.
  EXPECT_EQ(probe.record().methods(),
            std::vector<std::string>{"IEditController.setParamNormalized"});
  EXPECT_EQ(probe.record().told, (std::vector<std::pair<uint32_t, double>>{{kMix, 1.0}}));
  EXPECT_EQ(BridgeEditControllerGetParamNormalized(probe.handle, kMix), 1.0);

  // A program edit selects the program, tells the host the value, and then, the user's gesture
  // being no host call, has the host read the values the program brought.
  handler->clear();
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  EXPECT_FALSE(params.PerformEdit(kProgram, 1.0));
  EXPECT_EQ(probe.record().applied, std::vector<int32_t>{2});
  EXPECT_EQ(edits(*handler), (std::vector<HandlerCall>{
                                 {.kind = Kind::PerformEdit, .id = kProgram, .value = 1.0},
                                 {.kind = Kind::RestartComponent,
                                  .flags = Steinberg::Vst::kParamValuesChanged},
                             }));
}

TEST_F(Handler, EditorEditsRefuseUnknownIdsAndUnusableValues) {
  auto handler = recorder();
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  const editor::EditorParameters params = editorParametersFor(*probe.wrapper);
  ASSERT_FALSE(params.PerformEdit(kMix, 0.25));
  handler->clear();
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(params.PerformEdit(kMix, bad), vst3::ErrInvalidArgument);
  }
  EXPECT_EQ(params.BeginEdit(99), vst3::ErrInvalidArgument);
  EXPECT_EQ(params.PerformEdit(99, 0.5), vst3::ErrInvalidArgument);
  EXPECT_EQ(params.EndEdit(99), vst3::ErrInvalidArgument);
  EXPECT_TRUE(edits(*handler).empty());
  EXPECT_EQ(BridgeEditControllerGetParamNormalized(probe.handle, kMix), 0.25);
}

TEST_F(Handler, EditorEditsWithoutAHandlerStillChangeTheValue) {
  const editor::EditorParameters params = editorParametersFor(*probe.wrapper);
  EXPECT_FALSE(params.BeginEdit(kDelay));
  EXPECT_FALSE(params.PerformEdit(kDelay, 0.5));
  EXPECT_FALSE(params.EndEdit(kDelay));
  EXPECT_EQ(BridgeEditControllerGetParamNormalized(probe.handle, kDelay), 0.5);
}

TEST_F(Handler, EditorEditsWithoutAnInstanceAreRefused) {
  const editor::EditorParameters unbound;
  EXPECT_EQ(unbound.BeginEdit(kMix), vst3::ErrInvalidArgument);
  const editor::EditorParameters params = editorParametersFor(*probe.wrapper);
  probe.release();
  EXPECT_EQ(params.BeginEdit(kMix), vst3::ErrInvalidArgument);
  EXPECT_EQ(params.PerformEdit(kMix, 0.5), vst3::ErrInvalidArgument);
  EXPECT_EQ(params.EndEdit(kMix), vst3::ErrInvalidArgument);
}

}  // namespace
}  // namespace kestle::core
