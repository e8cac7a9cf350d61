// The host side's EditorView: opens an editor as a host does, explains why it cannot, and closes
// it in the reverse order, leaving the frame as it found it.
#include "hosting/editor_view.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using kestle::hosting::EditorView;

TEST_F(ViewTest, HostEditorViewOpensAttachedAndClosesInReverse) {
  auto frame = make<PlugFrameRecorder>();
  {
    kestle::Result<std::unique_ptr<EditorView>> open =
        EditorView::open(controller.get(), frame.get(), kParent);
    ASSERT_TRUE(open.ok()) << open.error().message();
    EXPECT_EQ((*open)->size().right, 400);
    EXPECT_EQ(refCount(frame->unknown()), 2);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Attach NSView 4660"});
  }
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Attach NSView 4660", "Remove", "~editor"}));
  EXPECT_EQ(refCount(frame->unknown()), 1);
}

TEST_F(ViewTest, HostEditorViewSaysWhyItCannotOpen) {
  auto frame = make<PlugFrameRecorder>();
  auto failure = [&](const char* platform) {
    kestle::Result<std::unique_ptr<EditorView>> open =
        EditorView::open(controller.get(), frame.get(), kParent, platform);
    return open.ok() ? std::string("opened") : open.error().message();
  };
  EXPECT_EQ(failure("HWND"), "the editor does not support HWND");
  probe->attachFails = true;
  EXPECT_EQ(failure("NSView"), "attaching the editor failed with kResultFalse");
  EXPECT_EQ(refCount(frame->unknown()), 1);
  ASSERT_TRUE(open(viewprobe::kPlainClass));
  EXPECT_EQ(failure("NSView"), "the plug-in offers no editor view");
  EXPECT_EQ(probe->editorsAlive, 0);
}

}  // namespace
}  // namespace viewtest
