// The plug-view object as the host sees it: which names make a view, which interfaces it answers,
// its one count, its hold on the frame and the controller, and resize requests that survive a host
// releasing the view inside resizeView.
#include <algorithm>

#include "view_fixture.h"

namespace viewtest {
namespace {

int count(const std::vector<std::string>& calls, const std::string& what) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

// A host object as a C host lays it out: a pointer to a table of slot functions.
struct CObject {
  void* const* table;
};

tresult PLUGIN_API refuseEveryInterface(void*, const TUID, void** obj) {
  *obj = nullptr;
  return kNoInterface;
}

// Answers every query with a run loop whose slots are all empty.
tresult PLUGIN_API offerAnEmptyRunLoop(void*, const TUID, void** obj) {
  static void* slots[7] = {};
  static CObject loop{slots};
  *obj = &loop;
  return kResultOk;
}

TEST_F(ViewTest, OnlyTheNameEditorMakesAView) {
  for (const char* name : {"Editor", "", "editor ", "edito", "editors"}) {
    EXPECT_FALSE(createView(name)) << '"' << name << '"';
  }
  EXPECT_FALSE(createView(nullptr));
  // Refused names never reach the core.
  EXPECT_EQ(count(probe->hostCalls, "IEditController.createView"), 0);

  Ref<IPlugView> view = createView("editor");
  ASSERT_TRUE(view);
  EXPECT_EQ(probe->hostCalls, std::vector<std::string>{"IEditController.createView"});
  EXPECT_EQ(probe->editorsAlive, 1);
}

TEST_F(ViewTest, NoViewWithoutAnEditorOfUsableSize) {
  const int32_t before = controllerCount();
  ASSERT_TRUE(open(viewprobe::kPlainClass));
  EXPECT_FALSE(createView());
  EXPECT_EQ(probe->hostCalls, std::vector<std::string>{"IEditController.createView"});

  ASSERT_TRUE(open(viewprobe::kFullClass));
  probe->createNone = true;
  EXPECT_FALSE(createView());
  probe->createNone = false;
  struct Size {
    int32_t width, height;
  };
  for (Size s : {Size{0, 300}, Size{400, 0}, Size{-1, 300}, Size{400, -5}}) {
    probe->initialWidth = s.width;
    probe->initialHeight = s.height;
    EXPECT_FALSE(createView()) << s.width << "x" << s.height;
  }
  EXPECT_EQ(probe->editorsAlive, 0);
  EXPECT_EQ(controllerCount(), before);
}

TEST_F(ViewTest, TheViewKeepsTheComponentAliveUntilItGoes) {
  const int32_t before = controllerCount();
  Ref<IPlugView> view = createView();
  ASSERT_TRUE(view);
  EXPECT_EQ(controllerCount(), before + 1);
  close();
  probe->hostCalls.clear();
  ViewRect size;
  EXPECT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right, 400);
  EXPECT_TRUE(probe->hostCalls.empty()) << "the component was terminated under its view";
  view.reset();
  EXPECT_EQ(probe->editorsAlive, 0);
  // The view's release was the component's final one.
  EXPECT_EQ(count(probe->hostCalls, "IComponent.terminate"), 1);
}

TEST_F(ViewTest, AViewReleasedBeforeItsComponentGivesItsReferenceBack) {
  const int32_t before = controllerCount();
  Ref<IPlugView> view = createView();
  ASSERT_TRUE(view);
  EXPECT_EQ(controllerCount(), before + 1);
  view.reset();
  EXPECT_EQ(controllerCount(), before);
  EXPECT_EQ(probe->editorsAlive, 0);
}

TEST_F(ViewTest, QueryInterfaceAnswersByIdAndScaleSupportOnlyForScalableEditors) {
  struct Case {
    const char* className;
    bool scalable;
  };
  for (Case c : {Case{viewprobe::kFullClass, true}, Case{viewprobe::kBasicClass, false}}) {
    SCOPED_TRACE(c.className);
    ASSERT_TRUE(open(c.className));
    Ref<IPlugView> view = createView();
    ASSERT_TRUE(view);
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(view->queryInterface(nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(view->queryInterface(IPlugView::iid, nullptr), kInvalidArgument);

    for (const FUID* iid : {&FUnknown::iid, &IPlugView::iid}) {
      ASSERT_EQ(view->queryInterface(*iid, &obj), kResultOk);
      EXPECT_EQ(obj, view.get());
      EXPECT_EQ(refCount(view.get()), 2);
      view->release();
    }
    EXPECT_EQ(view->queryInterface(Vst::IEditController::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    const tresult scale = view->queryInterface(IPlugViewContentScaleSupport::iid, &obj);
    if (!c.scalable) {
      EXPECT_EQ(scale, kNoInterface);
      EXPECT_EQ(obj, nullptr);
      EXPECT_EQ(refCount(view.get()), 1);
      continue;
    }
    ASSERT_EQ(scale, kResultOk);
    auto support =
        Ref<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(obj));
    EXPECT_NE(obj, static_cast<void*>(view.get()));
    // The second interface shares the one count and leads back to the view.
    EXPECT_EQ(refCount(view.get()), 2);
    EXPECT_EQ(refCount(support.get()), 2);
    ASSERT_EQ(support->queryInterface(IPlugView::iid, &obj), kResultOk);
    EXPECT_EQ(obj, view.get());
    EXPECT_EQ(refCount(view.get()), 3);
    view->release();
    EXPECT_EQ(support->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(probe->calls.back(), "Scale 2.000000");
    // The view may go through either pointer: released through the second, it lives on in the
    // first until that goes too.
    view.reset();
    EXPECT_EQ(probe->editorsAlive, 1);
    support.reset();
    EXPECT_EQ(probe->editorsAlive, 0);
  }
}

TEST_F(ViewTest, SetFrameHoldsOneReferenceOnTheCurrentFrame) {
  Ref<IPlugView> view = createView();
  ASSERT_TRUE(view);
  auto a = make<PlugFrameRecorder>();
  auto b = make<PlugFrameRecorder>();
  EXPECT_EQ(view->setFrame(a.get()), kResultOk);
  EXPECT_EQ(view->setFrame(a.get()), kResultOk);
  EXPECT_EQ(refCount(a->unknown()), 2);
  EXPECT_EQ(view->setFrame(b.get()), kResultOk);
  EXPECT_EQ(refCount(a->unknown()), 1);
  EXPECT_EQ(refCount(b->unknown()), 2);
  EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_EQ(refCount(b->unknown()), 1);
  // A frame still set when the view goes is released with it.
  view->setFrame(a.get());
  view.reset();
  EXPECT_EQ(refCount(a->unknown()), 1);
}

TEST_F(ViewTest, ResizeRequestsGoToTheFramePlacedAtTheViewsCorner) {
  Ref<IPlugView> view = createView();
  ASSERT_TRUE(view);
  EXPECT_EQ(probe->requestResize(500, 350), "host resizeView returned 1");

  HostFrame host;
  view->setFrame(host.frame.get());
  EXPECT_EQ(probe->requestResize(500, 350), "");
  ViewRect moved(10, 20, 410, 320);
  ASSERT_EQ(view->onSize(&moved), kResultOk);
  EXPECT_EQ(probe->requestResize(640, 480), "");
  host.frame->setAnswer(kInvalidArgument);
  EXPECT_EQ(probe->requestResize(640, 480), "host resizeView returned 2");

  struct Bad {
    int32_t width, height;
  };
  for (Bad b : {Bad{0, 100}, Bad{100, 0}, Bad{-1, 100}, Bad{2147483647 - 5, 100}}) {
    EXPECT_EQ(probe->requestResize(b.width, b.height), "invalid argument") << b.width;
  }
  const std::vector<kestle::hosting::ResizeRequest> requests = host.frame->resizeRequests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(r.view, view.get());
  EXPECT_EQ(requests[0].rect.right, 500);
  EXPECT_EQ(requests[0].rect.bottom, 350);
  EXPECT_EQ(requests[1].rect.left, 10);
  EXPECT_EQ(requests[1].rect.top, 20);
  EXPECT_EQ(requests[1].rect.right, 650);
  EXPECT_EQ(requests[1].rect.bottom, 500);
  // The stored rectangle waits for the host's onSize.
  ViewRect size;
  view->getSize(&size);
  EXPECT_EQ(size.right, 410);
}

TEST_F(ViewTest, AHostThatReleasesTheViewInsideResizeViewDestroysItAfterTheCall) {
  const int32_t before = controllerCount();
  HostFrame host;
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(host.frame.get());
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  // The host hands its only reference to the frame, which drops it inside resizeView.
  host.frame->releaseInNextResize(view);
  EXPECT_EQ(probe->requestResize(500, 350), "");
  EXPECT_EQ(probe->editorsAlive, 0);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Attach NSView 4660", "Remove", "~editor"}));
  EXPECT_EQ(refCount(host.frame->unknown()), 1);
  EXPECT_EQ(controllerCount(), before);
  // The editor's context outlives the view and now refuses.
  EXPECT_EQ(probe->requestResize(500, 350), "not implemented");
}

TEST_F(ViewTest, AViewDestroyedInsideItsOwnAttachIsRemovedAfterwards) {
  const int32_t before = controllerCount();
  HostFrame host;
  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(host.frame.get());
  // The editor asks for a size inside Attach; the host answers by dropping the view.
  probe->timerInAttach = std::chrono::milliseconds(20);
  probe->resizeInAttach = true;
  view->addRef();
  host.frame->releaseInNextResize(view);
  view->release();
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultOk);
  // What Attach opened is closed again, its timer included, before the editor goes.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Attach NSView 4660", "Remove", "~editor"}));
  EXPECT_EQ(host.loop->timerCount(), 0);
  EXPECT_EQ(controllerCount(), before);
}

TEST_F(ViewTest, HostObjectsWithEmptySlotsGetTheMissingAnswers) {
  // C hosts' frames: every slot empty, no table, only a query that finds no run loop, and a
  // query that finds a run loop whose every slot is empty.
  void* noSlots[7] = {};
  void* queryOnly[4] = {reinterpret_cast<void*>(&refuseEveryInterface)};
  void* offersEmptyRunLoop[4] = {reinterpret_cast<void*>(&offerAnEmptyRunLoop)};
  CObject empty{noSlots}, tableless{nullptr}, query{queryOnly}, emptyLoop{offersEmptyRunLoop};
  for (CObject* frame : {&empty, &tableless, &query, &emptyLoop}) {
    Ref<IPlugView> view = createView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->setFrame(reinterpret_cast<IPlugFrame*>(frame)), kResultOk);
    ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
    EXPECT_EQ(probe->requestResize(500, 350), "host resizeView returned 1");
    // No usable run loop: the timer falls back to the UI timer.
    EXPECT_EQ(probe->startTimer(std::chrono::milliseconds(20)), "");
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  }
}

}  // namespace
}  // namespace viewtest
