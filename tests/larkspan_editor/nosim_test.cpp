// The editor in a process without the macOS platform, as inside every real Linux host: the view
// exists, and an attach to an NSView fails with the loader's message, leaving nothing behind,
// every time.
#include <gtest/gtest.h>

#include "plugins/larkspan/editor.h"
#include "plugins/larkspan/editor_cocoa_darwin.h"
#include "plugins/larkspan/processor.h"

namespace larkspan {
namespace {

int parentStandIn;  // never touched: the binding fails before any message

TEST(EditorWithoutPlatform, AttachFailsCleanlyWithTheLoadersMessage) {
  processor p(false);
  std::unique_ptr<kestle::editor::EditorView> view = p.CreateEditor({});
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->SupportsPlatform("NSView"));
  EXPECT_TRUE(view->SupportsPlatform("X11EmbedWindowID"));
  const auto parent = reinterpret_cast<uintptr_t>(&parentStandIn);
  for (int attempt = 0; attempt < 2; ++attempt) {
    kestle::Error err = view->Attach("NSView", parent);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.message(), "load /usr/lib/libobjc.A.dylib: no macOS platform in this process");
  }
  // An address is no XID: those fit in 32 bits.
  EXPECT_EQ(view->Attach("X11EmbedWindowID", parent), errInvalidX11Attachment);
  view->Remove();
  EXPECT_FALSE(view->Resize({301, 146}));
  EXPECT_FALSE(dynamic_cast<kestle::editor::EditorInput&>(*view).OnKey({0, 2, 0}, true));
}

TEST(EditorWithoutPlatform, TheSurfaceBindingFailsWithTheLoadersMessage) {
  auto api = loadDelayCocoa();
  ASSERT_FALSE(api);
  EXPECT_EQ(api.error().message(),
            "load /usr/lib/libobjc.A.dylib: no macOS platform in this process");
}

}  // namespace
}  // namespace larkspan
