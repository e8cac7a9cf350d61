// The controller's getState and setState with a processor that keeps editor state: they carry the
// editor's bytes, not the component's, and fail as the processor does.
#include "hosting/memory_stream.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using kestle::hosting::MemoryStream;

Ref<MemoryStream> stream(std::vector<uint8_t> bytes = {}) {
  return make<MemoryStream>(std::move(bytes));
}

TEST_F(ViewTest, EditorStateTakesOverTheControllersStateCalls) {
  probe->editorState = {7, 8, 9, 10};
  Ref<MemoryStream> out = stream();
  ASSERT_EQ(controller->getState(out.get()), kResultOk);
  EXPECT_EQ(out->bytes(), (std::vector<uint8_t>{7, 8, 9, 10}));
  EXPECT_EQ(out->writeRequests().size(), 1u);

  // The component's state is still its own.
  Ref<MemoryStream> componentState = stream();
  ASSERT_EQ(component->getState(componentState.get()), kResultOk);
  ASSERT_GE(componentState->bytes().size(), 6u);
  EXPECT_EQ(std::string(componentState->bytes().begin(), componentState->bytes().begin() + 6),
            "KESTLE");

  // setState reads from the stream's position to its end.
  Ref<MemoryStream> in = stream({1, 2, 3, 4, 5});
  int64 pos = 0;
  ASSERT_EQ(in->seek(2, IBStream::kIBSeekSet, &pos), kResultOk);
  ASSERT_EQ(controller->setState(in.get()), kResultOk);
  EXPECT_EQ(probe->loadedEditorState, (std::vector<uint8_t>{3, 4, 5}));
  EXPECT_EQ(probe->hostCalls,
            (std::vector<std::string>{"IEditController.getState", "IComponent.getState",
                                      "IEditController.setState"}));

  probe->editorStateFails = true;
  Ref<MemoryStream> refused = stream();
  EXPECT_EQ(controller->getState(refused.get()), kResultFalse);
  EXPECT_TRUE(refused->bytes().empty());
  EXPECT_EQ(controller->setState(stream({1}).get()), kResultFalse);
  probe->editorStateFails = false;
  EXPECT_EQ(controller->getState(nullptr), kResultFalse);
  EXPECT_EQ(controller->setState(nullptr), kResultFalse);
}

TEST_F(ViewTest, WithoutEditorStateTheControllerSavesTheComponentsState) {
  ASSERT_TRUE(open(viewprobe::kPlainClass));
  Ref<MemoryStream> a = stream(), b = stream();
  ASSERT_EQ(controller->getState(a.get()), kResultOk);
  ASSERT_EQ(component->getState(b.get()), kResultOk);
  EXPECT_EQ(a->bytes(), b->bytes());
  EXPECT_EQ(controller->setState(stream(a->bytes()).get()), kResultOk);
  EXPECT_TRUE(probe->loadedEditorState.empty());
}

}  // namespace
}  // namespace viewtest
