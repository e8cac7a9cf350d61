// Host side: the recording component handler.
#include "hosting/component_handler.h"

#include <cstring>
#include <utility>

namespace kestle::hosting {

using namespace Steinberg;
using Kind = HandlerCall::Kind;

const char* handlerCallName(Kind kind) {
  switch (kind) {
    case Kind::QueryInterface: return "queryInterface";
    case Kind::BeginEdit: return "beginEdit";
    case Kind::PerformEdit: return "performEdit";
    case Kind::EndEdit: return "endEdit";
    case Kind::RestartComponent: return "restartComponent";
    case Kind::SetDirty: return "setDirty";
    case Kind::RequestOpenEditor: return "requestOpenEditor";
    case Kind::StartGroupEdit: return "startGroupEdit";
    case Kind::FinishGroupEdit: return "finishGroupEdit";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new kind lacks its case.
  return "?";
}

ComponentHandlerRecorder::ComponentHandlerRecorder(bool offersHandler2, FUnknown* companion)
    : offersHandler2_(offersHandler2), companion_(companion) {
  // The pointer is raw, so this addRef and the destructor's release must stay paired to keep the
  // companion alive for the recorder's whole life.
  if (companion_) companion_->addRef();
}

ComponentHandlerRecorder::~ComponentHandlerRecorder() {
  if (companion_) companion_->release();
}

tresult PLUGIN_API ComponentHandlerRecorder::queryInterface(const TUID iid, void** obj) {
  HandlerCall call{.kind = Kind::QueryInterface};
  // As a parameter iid is only a pointer, so the size must come from the type. A null iid is
  // recorded as all zeros.
  if (iid) std::memcpy(call.iid, iid, sizeof(TUID));
  record(call);
  const tresult own = HostObject::queryInterface(iid, obj);
  // The recorder's own interfaces win, FUnknown among them. The companion is asked only for what
  // they refuse, which includes IComponentHandler2 when that is withheld.
  if (own == kResultOk || !companion_ || !obj) return own;
  return companion_->queryInterface(iid, obj);
}

bool ComponentHandlerRecorder::offers(const TUID iid) const {
  return offersHandler2_ || !FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler2::iid);
}

// Both vectors grow under one lock, so calls_[i] and threads_[i] describe the same call whichever
// threads compete. The mutex is not recursive: callers must not hold mu_.
tresult ComponentHandlerRecorder::record(HandlerCall call) {
  std::lock_guard lock(mu_);
  calls_.push_back(std::move(call));
  threads_.push_back(std::this_thread::get_id());
  return answer_;
}

tresult PLUGIN_API ComponentHandlerRecorder::beginEdit(Vst::ParamID id) {
  const tresult answer = record({.kind = Kind::BeginEdit, .id = id});
  std::function<void()> react;
  {
    std::lock_guard lock(mu_);
    // Taking and emptying the slot in one locked step lets only one beginEdit get the reaction,
    // even when two threads begin at once.
    react = std::exchange(onNextBeginEdit_, nullptr);
  }
  // With mu_ released, the reaction can read calls() or arm the next one without deadlock. The
  // answer was fixed earlier, so a setAnswer made here affects later calls only.
  if (react) react();
  return answer;
}

tresult PLUGIN_API ComponentHandlerRecorder::performEdit(Vst::ParamID id, Vst::ParamValue value) {
  return record({.kind = Kind::PerformEdit, .id = id, .value = value});
}

tresult PLUGIN_API ComponentHandlerRecorder::endEdit(Vst::ParamID id) {
  return record({.kind = Kind::EndEdit, .id = id});
}

tresult PLUGIN_API ComponentHandlerRecorder::restartComponent(int32 flags) {
  const tresult answer = record({.kind = Kind::RestartComponent, .flags = flags});
  std::function<void(int32)> react;
  {
    std::lock_guard lock(mu_);
    // Copied, not taken, so it runs on later restarts too, and a concurrent onRestart cannot
    // destroy the function while it runs.
    react = onRestart_;
  }
  if (react) react(flags);
  return answer;
}

tresult PLUGIN_API ComponentHandlerRecorder::setDirty(TBool state) {
  // TBool is an integer type, so a 2 is recorded as true just like a 1.
  return record({.kind = Kind::SetDirty, .state = state != 0});
}

tresult PLUGIN_API ComponentHandlerRecorder::requestOpenEditor(FIDString name) {
  // A std::string cannot be built from null, so a null name is recorded as empty and looks the
  // same as an empty one.
  return record({.kind = Kind::RequestOpenEditor, .text = name ? name : ""});
}

tresult PLUGIN_API ComponentHandlerRecorder::startGroupEdit() {
  return record({.kind = Kind::StartGroupEdit});
}

tresult PLUGIN_API ComponentHandlerRecorder::finishGroupEdit() {
  return record({.kind = Kind::FinishGroupEdit});
}

void ComponentHandlerRecorder::setAnswer(tresult answer) {
  std::lock_guard lock(mu_);
  answer_ = answer;
}

void ComponentHandlerRecorder::onRestart(std::function<void(int32)> react) {
  std::lock_guard lock(mu_);
  onRestart_ = std::move(react);
}

void ComponentHandlerRecorder::onNextBeginEdit(std::function<void()> react) {
  std::lock_guard lock(mu_);
  onNextBeginEdit_ = std::move(react);
}

std::vector<std::thread::id> ComponentHandlerRecorder::threads(Kind kind) const {
  std::lock_guard lock(mu_);
  std::vector<std::thread::id> out;
  for (size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].kind == kind) out.push_back(threads_[i]);
  }
  return out;
}

std::vector<HandlerCall> ComponentHandlerRecorder::calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

std::vector<HandlerCall> ComponentHandlerRecorder::calls(Kind kind) const {
  std::lock_guard lock(mu_);
  std::vector<HandlerCall> out;
  for (const auto& c : calls_) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

// The two vectors must be emptied together to keep their indexes paired. The configured answer and
// any armed reactions stay.
void ComponentHandlerRecorder::clear() {
  std::lock_guard lock(mu_);
  calls_.clear();
  threads_.clear();
}

}  // namespace kestle::hosting
