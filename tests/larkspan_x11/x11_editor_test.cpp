// Quillon's editor on X11 under Xvfb: it opens as a child of the host's window served by the
// host's run loop, draws the picture the simulated macOS platform draws (text in DejaVu Sans),
// takes presses, drags, keys and focus changes from the display, hands back the keys it does not
// use, and leaves nothing behind however the host or the display misbehave.
#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "tests/larkspan_editor/picture_checks.h"
#include "x11_editor.h"

namespace larkspanx11 {
namespace {

using Edits = std::vector<edit>;

constexpr uint32_t kTabSym = 0xff09, kLeftSym = 0xff51, kRightSym = 0xff53, kEndSym = 0xff57,
                   kShiftSym = 0xffe1, kControlSym = 0xffe3, kLetterA = 0x61;

void expectButton(const picture& b, int left, int top, const char* what) {
  editorpicture::expectButton(b, kColours, left, top, what);
}

// The box of every pixel that is not panel in the rows [y0, y1): left, top, right, bottom.
std::array<int, 4> inkBox(const picture& b, int y0, int y1) {
  std::array<int, 4> box{b.width, b.height, -1, -1};
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (b.pixel(x, y) == kPanel) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

using X11Editor = X11EditorTest;

TEST_F(X11Editor, OpensAChildOfTheHostsWindowServedByTheHostsRunLoopAndClosesWithoutATrace) {
  EXPECT_EQ(host.view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  for (int round = 0; round < 2; ++round) {  // closing and reopening
    SCOPED_TRACE(round);
    ASSERT_EQ(attach(), kResultOk);
    EXPECT_EQ(host.loop->eventHandlerCount(), 1);
    ASSERT_EQ(host.loop->timerCount(), 1);
    const auto calls = host.loop->calls();
    const auto timer = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
      return c.kind == kestle::hosting::RunLoopCall::Kind::RegisterTimer;
    });
    ASSERT_NE(timer, calls.end());
    EXPECT_EQ(timer->argument, 20);
    ASSERT_EQ(x.children(parent).size(), 1u);
    drawn();
    const auto g = x.geometryOf(editorWindow());
    EXPECT_EQ(std::vector<int>({g.x, g.y, g.width, g.height}), std::vector<int>({0, 0, 301, 146}));
    EXPECT_TRUE(g.viewable);

    EXPECT_EQ(attach(), kResultFalse);  // a second attach is refused and opens nothing
    EXPECT_EQ(x.children(parent).size(), 1u);
    const xcb_window_t window = editorWindow();
    EXPECT_EQ(host.view->removed(), kResultOk);
    EXPECT_TRUE(eventually([&] { return !x.exists(window); }));
    expectNothingLeft();
    EXPECT_EQ(host.view->removed(), kResultFalse);
  }
}

TEST_F(X11Editor, DrawsThePanelSunkenBarsButtonsAndChevronsAtTheSimulatedPlatformsPixels) {
  ASSERT_EQ(attach(), kResultOk);
  const picture b = drawn();
  EXPECT_EQ(b.pixel(150, 16), kPanel);  // the track
  for (int t : kBarTops) {
    editorpicture::expectSunkenBar(b, kColours, t);
    editorpicture::expectChevrons(b, kColours, t);
  }
  // Delay at its default (offset 23), dry and wet at their fixed readouts (0 and the maximum).
  expectButton(b, 48, 8, "delay thumb");
  expectButton(b, 25, 53, "dry thumb");
  expectButton(b, 259, 101, "wet thumb");
  for (int y = 12; y < 22; ++y) {  // no focus, no dotted mark
    for (int x0 = 52; x0 < 62; ++x0) ASSERT_EQ(b.pixel(x0, y), kFace) << x0 << "," << y;
  }
}

TEST_F(X11Editor, ThumbsFollowTheHostsValuesToBothEndsRepaintingOnlyOnTheTick) {
  ASSERT_EQ(attach(), kResultOk);
  drawn();
  const struct {
    double delay;
    int thumbX;
  } cases[] = {{0.0, 25}, {0.5, 142}, {1.0, 259}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    host.controller()->setParamNormalized(0, c.delay);
    serve();
    EXPECT_EQ(x.pixels(editorWindow()).pixel(c.thumbX + 8, 16), kPanel);  // not yet: no change seen
    tick();
    const picture b = x.pixels(editorWindow());
    expectButton(b, c.thumbX, 8, "delay thumb");
    EXPECT_EQ(b.pixel(c.thumbX - 1, 16), c.thumbX == 25 ? kEdge : kPanel);
  }
  EXPECT_EQ(x.pixels(editorWindow()).pixel(276, 16), kEdge);  // touching the right arrow
}

TEST_F(X11Editor, TheFocusMarkIsDottedInTheFocusedThumbAndGoneDuringAPress) {
  ASSERT_EQ(attach(), kResultOk);
  drawn();
  // The host's onKeyDown, as Linux hosts use it: tab twice focuses the dry bar (thumb at 25).
  EXPECT_EQ(host.view->onKeyDown(0, 2, 0), kResultOk);
  EXPECT_EQ(host.view->onKeyDown(0, 2, 0), kResultOk);
  serve();
  const picture focused = x.pixels(editorWindow());
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(focused.pixel(29 + i, 57), i % 2 == 0 ? kInk : kFace) << i;
    if (i < 8) {
      EXPECT_EQ(focused.pixel(37, 57 + i), i % 2 == 0 ? kInk : kFace) << i;
    }
  }
  EXPECT_EQ(focused.pixel(33, 61), kFace);
  EXPECT_EQ(focused.pixel(52, 12), kFace);  // none on the delay thumb

  press(30, 60);
  const picture pressed = x.pixels(editorWindow());
  for (int y = 55; y < 68; ++y) {
    for (int x0 = 27; x0 < 40; ++x0) ASSERT_NE(pressed.pixel(x0, y), kInk) << x0 << "," << y;
  }
  release();
  EXPECT_EQ(x.pixels(editorWindow()).pixel(29, 57), kInk);
}

TEST_F(X11Editor, LabelsAreCentredOnTheirMeasuredWidthWithTopsAt32_77And125) {
  ASSERT_EQ(attach(), kResultOk);
  const picture b = drawn();
  // The font as the editor sets it, to measure the two labels a fresh editor always shows.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const struct {
    int bar;
    const char* label;  // null: any text, centred
  } cases[] = {{0, nullptr}, {1, "Dry Mix: 0 %"}, {2, "Wet Mix: 100 %"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bar);
    const int top = kBarTops[c.bar] + 24;
    const auto [left, inkTop, right, bottom] =
        inkBox(b, kBarTops[c.bar] + 19, kBarTops[c.bar] + 44);
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right + 1) / 2.0, 150.5, 2);
    // Capitals start every label: their tops lie at the font's cap height below the ascent.
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "D", &capital);
    EXPECT_NEAR(inkTop, top + font.ascent + capital.y_bearing, 1);
    if (c.label == nullptr) continue;
    cairo_text_extents_t text;
    cairo_text_extents(cr, c.label, &text);
    const double x0 = std::round((301 - text.x_advance) * 0.5);
    EXPECT_NEAR(left, x0 + text.x_bearing, 1) << c.label;
    EXPECT_NEAR(right + 1, x0 + text.x_bearing + text.width, 1) << c.label;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

TEST_F(X11Editor, KeysFromTheDisplayCycleAndStepTheBarsAndTheRestGoBackToTheHost) {
  ASSERT_EQ(attach(), kResultOk);
  drawn();
  x.movePointer(150, 140);  // over the editor: the keyboard follows the pointer here
  x.tap(kTabSym);
  x.tap(kRightSym);
  x.tap(kEndSym);
  serve();
  EXPECT_EQ(
      host.edits(),
      (Edits{
          {'b', 0, 0}, {'p', 0, 0.10001}, {'e', 0, 0}, {'b', 0, 0}, {'p', 0, 1.0}, {'e', 0, 0}}));
  // Shift-tab from the delay bar goes back to the wet bar, whose fixed readout is the maximum.
  x.tap(kTabSym, kShiftSym);
  x.tap(kLeftSym);
  serve();
  ASSERT_EQ(host.edits().size(), 9u);
  EXPECT_EQ(host.edits().back(), (edit{'e', 2, 0}));
  EXPECT_DOUBLE_EQ(host.edits()[7].value, 0.999);

  x.keyPressesFor(parent);
  x.tap(kLetterA);
  x.tap(kRightSym, kControlSym);
  serve();
  EXPECT_EQ(host.edits().size(), 9u);  // neither was the editor's
  const auto handedBack = x.keyPressesFor(parent);
  auto has = [&](uint32_t state) {
    return std::count_if(handedBack.begin(), handedBack.end(), [&](const auto& e) {
      return (e.response_type & 0x80) != 0 && (e.state & XCB_MOD_MASK_CONTROL) == state;
    });
  };
  EXPECT_GE(has(0), 1);                     // the letter (and the control key itself)
  EXPECT_GE(has(XCB_MOD_MASK_CONTROL), 1);  // control-right
}

TEST_F(X11Editor, ADragIsOneGestureTheArrowsRepeatOnTheRunLoopsTimerAndAPressSwitchesBars) {
  ASSERT_EQ(attach(), kResultOk);
  drawn();
  press(56, 16);  // the delay thumb, at 48 … 64
  drag(66, 16);
  drag(76, 16);
  release();
  // The thumb moved 20 points: offset 43 of 234.
  EXPECT_EQ(host.edits(), (Edits{{'b', 0, 0},
                                 {'p', 0, ((33 * 100000 + 117) / 234) / 100000.0},
                                 {'p', 0, ((43 * 100000 + 117) / 234) / 100000.0},
                                 {'e', 0, 0}}));
  host.handler->clear();

  const double before = host.controller()->getParamNormalized(0);
  press(284, 16);  // the right arrow: one step now, more while held
  ASSERT_EQ(host.edits().size(), 2u);
  tick();
  EXPECT_EQ(host.edits().size(), 2u);  // not before 200 ms
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  tick();
  EXPECT_EQ(host.edits().size(), 3u);
  EXPECT_NEAR(host.controller()->getParamNormalized(0), before + 0.00002, 1e-9);

  release();
  press(284, 61);  // the dry bar's right arrow: the delay gesture ended first
  release();
  const Edits all = host.edits();
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ(all[3], (edit{'e', 0, 0}));
  EXPECT_EQ(all[4], (edit{'b', 1, 0}));
  EXPECT_EQ(all.back(), (edit{'e', 1, 0}));
}

TEST_F(X11Editor, LosingTheKeyboardFocusEndsADrag) {
  ASSERT_EQ(attach(), kResultOk);
  drawn();
  press(56, 16);
  drag(66, 16);
  ASSERT_EQ(host.edits().size(), 2u);
  x.focus(parent);  // the host takes the focus back
  serve();
  EXPECT_EQ(host.edits().back(), (edit{'e', 0, 0}));
  drag(86, 16);
  release();
  EXPECT_EQ(host.edits().size(), 3u);
}

// Attaches that cannot work fail cleanly, and leave nothing registered or open.
TEST_F(X11Editor, AttachesThatCannotWorkFailWithAClearMessageAndLeaveNothing) {
  const struct {
    const char* what;
    std::function<tresult(X11EditorTest&)> attempt;
    tresult answer;
    const char* logged;  // a line on standard error, or null
  } cases[] = {
      {"parent 0", [](X11EditorTest& t) { return t.attachTo(0); }, kInvalidArgument, nullptr},
      {"a parent that does not exist", [](X11EditorTest& t) { return t.attachTo(0x1ffffff); },
       kResultFalse, "Larkspan X11: the parent window 0x1ffffff does not exist"},
      {"a host without a run loop",
       [](X11EditorTest& t) {
         auto bare = kestle::hosting::make<kestle::hosting::PlugFrameRecorder>();
         t.host.view->setFrame(bare.get());
         const tresult r = t.attach();
         t.host.view->setFrame(t.host.frame.get());
         return r;
       },
       kResultFalse, "Larkspan X11: the host offers no run loop to serve the editor"},
      {"no display",
       [](X11EditorTest& t) {
         setenv("DISPLAY", ":65000", 1);
         const tresult r = t.attach();
         setenv("DISPLAY", t.x.name().c_str(), 1);
         return r;
       },
       kResultFalse, "Larkspan X11: cannot connect to the X display \":65000\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.attempt(*this), c.answer);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.logged != nullptr) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    expectNothingLeft();
    EXPECT_EQ(host.view->removed(), kResultFalse);
  }
  ASSERT_EQ(attach(), kResultOk);  // and the view still opens
  drawn();
}

// A host or display that goes away at the wrong moment ends the editor cleanly.
TEST_F(X11Editor, TheEditorClosesCleanlyWhateverGoesAwayFirst) {
  const struct {
    const char* what;
    std::function<void(X11EditorTest&)> misbehave;
    int handlers, timers;          // still registered before the removal
    tresult removal;               // what removed() answers
    const char* logged = nullptr;  // a line on standard error, or null
  } cases[] = {
      {"the display closes",
       [](X11EditorTest& t) {
         t.x.killClientOf(t.editorWindow());
         t.serve();
       },
       0, 0, kResultOk, "Larkspan X11: the display connection closed"},
      {"the host removes the view from inside an event",
       [](X11EditorTest& t) {
         t.host.handler->onNextBeginEdit([&t] { EXPECT_EQ(t.host.view->removed(), kResultOk); });
         t.press(284, 16);
         t.release();
       },
       0, 0, kResultFalse},
      {"the host unregisters the handler early",
       [](X11EditorTest& t) {
         for (const auto& call : t.host.loop->calls()) {
           if (call.kind == kestle::hosting::RunLoopCall::Kind::RegisterEventHandler) {
             // The recorded identity; the module's object carries no type information here.
             t.host.loop->unregisterEventHandler(
                 reinterpret_cast<Steinberg::Linux::IEventHandler*>(call.handler));
           }
         }
       },
       0, 1, kResultOk},
      {"the host destroys its window first",
       [](X11EditorTest& t) {
         t.x.destroy(t.parent);
         t.serve();
       },
       1, 1, kResultOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!x.exists(parent)) parent = x.hostWindow(400, 200);
    ASSERT_EQ(attach(), kResultOk);
    drawn();
    testing::internal::CaptureStderr();
    c.misbehave(*this);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.logged != nullptr) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_EQ(host.loop->eventHandlerCount(), c.handlers);
    EXPECT_EQ(host.loop->timerCount(), c.timers);
    EXPECT_EQ(host.view->removed(), c.removal);
    expectNothingLeft();
  }
}

}  // namespace
}  // namespace larkspanx11
