// kestle-host snapshot: the editor opened through the host path (createView, setFrame, attached
// with an "NSView" parent in a simulated window, or with --x11 an "X11EmbedWindowID" parent on an
// X display), the settings made through the controller and the actions sent as a host and a user
// would send them, then the editor's pixels written as PNG. The picture is the plug-in's own
// drawing; nothing here draws.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "hosting/editor_view.h"
#include "hosting/plug_frame.h"
#include "pluginterfaces/gui/iplugview.h"
#include "sim/macos/driver.h"
#include "support/format.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/output_check.h"
#include "tools/kestle-host/session.h"
#include "tools/kestle-host/setup.h"
#include "tools/kestle-host/snapshot.h"
#include "tools/kestle-host/snapshot_window.h"
#include "tools/kestle-host/temporary_file.h"

namespace kestle::host_tool {

using namespace Steinberg;

namespace {

// Long enough for two ticks of an editor's 20 ms timer, short of a held button's first repeat.
constexpr double kSettleSeconds = 0.05;

struct OpenEditor {
  std::unique_ptr<Session> session;
  hosting::Ref<IPlugView> view;
};

Result<hosting::Ref<IPlugView>> createEditor(Session& s) {
  if (s.controller() == nullptr) return hosting::Ref<IPlugView>();
  return hosting::Ref<IPlugView>::adopt(s.controller()->createView(Vst::ViewType::kEditor));
}

// The named class, or the first audio effect class that answers createView("editor").
Result<OpenEditor> openEditor(const SnapshotOptions& o) {
  Result<std::unique_ptr<hosting::Module>> m = loadModule(o.bundle);
  if (!m) return m.error();
  std::shared_ptr<hosting::Module> module = std::move(*m);
  const std::vector<hosting::ClassEntry> classes = hosting::listClasses(module->factory());
  if (!o.className.empty()) {
    Result<hosting::ClassEntry> entry = pickClass(classes, o.className);
    if (!entry) return entry.error();
    Result<std::unique_ptr<Session>> s = Session::open(module, *entry);
    if (!s) return s.error();
    Result<hosting::Ref<IPlugView>> view = createEditor(**s);
    if (!view) return view.error();
    if (!*view) return usageError(format("class %q has no editor", entry->name));
    return OpenEditor{std::move(*s), std::move(*view)};
  }
  for (const hosting::ClassEntry& entry : classes) {
    if (entry.category != kVstAudioEffectClass) continue;
    Result<std::unique_ptr<Session>> s = Session::open(module, entry);
    if (!s) return s.error();
    Result<hosting::Ref<IPlugView>> view = createEditor(**s);
    if (!view) return view.error();
    if (*view) return OpenEditor{std::move(*s), std::move(*view)};
  }
  return usageError("no class of the bundle has an editor");
}

// A window the size of the editor, its host view in the window's coordinates, made key.
class SimulatedWindow final : public SnapshotWindow {
 public:
  SimulatedWindow(int width, int height) : window_(sim::createWindow(width, height, false)) {
    sim::makeKeyWindow(window_);
  }
  ~SimulatedWindow() override {
    release();
    sim::closeWindow(window_);
  }
  void* parent() const override { return sim::hostView(window_); }
  const char* platform() const override { return "NSView"; }
  IPlugFrame* frame() const override { return frame_.get(); }
  void press(int x, int y) override {
    release();
    sim::mouseDown(window_, x, y);
    pressed_ = {x, y};
    held_ = true;
  }
  void release() override {
    if (held_) sim::mouseUp(window_, pressed_.first, pressed_.second);
    held_ = false;
  }
  void settle() override { sim::runMainLoop(kSettleSeconds); }
  Result<sim::Bitmap> picture() override { return sim::render(window_); }

 private:
  id window_;
  hosting::Ref<hosting::PlugFrameRecorder> frame_ = hosting::make<hosting::PlugFrameRecorder>();
  std::pair<int, int> pressed_;
  bool held_ = false;
};

Error act(IPlugView& view, SnapshotWindow& window, const SnapshotAction& a) {
  switch (a.kind) {
    case SnapshotAction::Kind::Focus:
      // From no focus, each tab moves it one bar on.
      view.onFocus(false);
      view.onFocus(true);
      for (int i = 0; i <= a.a; ++i) {
        view.onKeyDown(0, 2, 0);
        view.onKeyUp(0, 2, 0);
      }
      return {};
    case SnapshotAction::Kind::Press:
      window.press(a.a, a.b);
      return {};
    case SnapshotAction::Kind::Key:
      view.onKeyDown(0, static_cast<int16>(a.a), static_cast<int16>(a.b));
      view.onKeyUp(0, static_cast<int16>(a.a), static_cast<int16>(a.b));
      return {};
  }
  return {};
}

// Only a .png name, so that a picture never lands on a sound or a state by a slip of the hand.
Error checkPictureName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return checkOutputs({}, {{"--output", path}});
  return fileError(format("write %q: unsupported picture format (use .png)", path));
}

Error writePicture(const sim::Bitmap& b, const std::string& path) {
  Result<TemporaryFile> temporary = TemporaryFile::create(path);
  if (!temporary) return temporary.error();
  if (Error err = sim::writePng(b, temporary->path())) {
    // The reason without the temporary name, which means nothing to the user.
    std::string why = err.message();
    if (const size_t colon = why.rfind(": "); colon != std::string::npos) why = why.substr(colon + 2);
    return fileError(format("write %q: %s", path, why));
  }
  return temporary->commit();
}

Error snapshot(const SnapshotOptions& o) {
  if (Error err = checkPictureName(o.output)) return err;
  Result<std::vector<Setting>> settings = parseSettings(o.settings);
  if (!settings) return settings.error();
  Result<OpenEditor> opened = openEditor(o);
  if (!opened) return opened.error();
  Session& s = *opened->session;
  hosting::Ref<IPlugView> view = std::move(opened->view);
  const std::string className = quote(s.classEntry().name);
  ViewRect size;
  if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0) {
    return errorf("the editor of %s has no size", className);
  }
  for (const SnapshotAction& a : o.actions) {
    if (a.kind == SnapshotAction::Kind::Press &&
        (a.a >= size.getWidth() || a.b >= size.getHeight() || a.a < 0 || a.b < 0)) {
      return usageError(format("--press %s lies outside the editor (%d × %d)", a.text,
                               size.getWidth(), size.getHeight()));
    }
  }

  Result<std::unique_ptr<SnapshotWindow>> made =
      o.x11 ? x11Window(size.getWidth(), size.getHeight())
            : simulatedWindow(size.getWidth(), size.getHeight());
  if (!made) return made.error();
  SnapshotWindow& window = **made;
  Result<std::unique_ptr<hosting::EditorView>> editor = hosting::EditorView::attach(
      std::move(view), window.frame(), window.parent(), window.platform());
  if (!editor) return errorf("the editor of %s: %w", className, editor.error());
  IPlugView& attached = *(*editor)->view();
  // Settings made after the attach, as a user's or automation's changes: the editor shows them.
  Result<std::vector<ScheduledPoint>> applied = applySetup(s, SetupOptions{}, *settings);
  Error failure = applied ? Error() : applied.error();
  for (size_t i = 0; !failure && i < o.actions.size(); ++i) {
    failure = act(attached, window, o.actions[i]);
  }
  if (!failure) {
    window.settle();
    Result<sim::Bitmap> picture = window.picture();
    failure = picture ? writePicture(*picture, o.output) : picture.error();
  }
  // The button goes up before the editor is removed, as a user's would.
  window.release();
  editor->reset();
  if (failure) return failure;
  std::printf("wrote %s: the editor of %s, %d × %d points\n", o.output.c_str(), className.c_str(),
              size.getWidth(), size.getHeight());
  return {};
}

}  // namespace

std::unique_ptr<SnapshotWindow> simulatedWindow(int width, int height) {
  return std::make_unique<SimulatedWindow>(width, height);
}

#if !defined(__linux__)
Result<std::unique_ptr<SnapshotWindow>> x11Window(int, int) {
  return usageError("--x11 needs Linux");
}
#endif

int runSnapshot(const SnapshotOptions& options) { return report(snapshot(options)); }

}  // namespace kestle::host_tool
