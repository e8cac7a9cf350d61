// Host side: an IComponentHandler / IComponentHandler2 that records every call with its arguments
// and calling thread, from any thread, and answers with a configurable result. Given a companion
// object (a run loop), it answers queryInterface for whatever that object offers, as Linux hosts'
// component handlers offer IRunLoop.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace kestle::hosting {

struct HandlerCall {
  enum class Kind {
    QueryInterface,
    BeginEdit,
    PerformEdit,
    EndEdit,
    RestartComponent,
    SetDirty,
    RequestOpenEditor,
    StartGroupEdit,
    FinishGroupEdit,
  };
  Kind kind = Kind::QueryInterface;
  Steinberg::Vst::ParamID id = 0;         // the edits
  Steinberg::Vst::ParamValue value = 0;   // performEdit
  Steinberg::int32 flags = 0;             // restartComponent
  bool state = false;                     // setDirty
  std::string text = {};                  // requestOpenEditor's name
  Steinberg::TUID iid = {};               // queryInterface

  bool operator==(const HandlerCall&) const = default;
};

const char* handlerCallName(HandlerCall::Kind kind);

class ComponentHandlerRecorder final
    : public HostObject<Steinberg::Vst::IComponentHandler, Steinberg::Vst::IComponentHandler2> {
 public:
  // offersHandler2 false plays a host that only knows IComponentHandler; companion may be null.
  explicit ComponentHandlerRecorder(bool offersHandler2 = true,
                                    Steinberg::FUnknown* companion = nullptr);
  ~ComponentHandlerRecorder() override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

  Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
  Steinberg::tresult PLUGIN_API startGroupEdit() override;
  Steinberg::tresult PLUGIN_API finishGroupEdit() override;

  // What every call but queryInterface answers.
  void setAnswer(Steinberg::tresult answer);
  // Runs after restartComponent was recorded, outside the recorder's lock, as a host re-reads
  // the plug-in's values from inside the call.
  void onRestart(std::function<void(Steinberg::int32 flags)> react);
  // Runs once, after the next beginEdit was recorded and outside the lock, as a host that closes
  // the editor from inside the gesture's notification.
  void onNextBeginEdit(std::function<void()> react);

  // A copy of the calls so far, in order (queryInterface included).
  std::vector<HandlerCall> calls() const;
  // The calls of one kind.
  std::vector<HandlerCall> calls(HandlerCall::Kind kind) const;
  // The threads the calls of one kind came from, in order.
  std::vector<std::thread::id> threads(HandlerCall::Kind kind) const;
  void clear();

 protected:
  bool offers(const Steinberg::TUID iid) const override;

 private:
  Steinberg::tresult record(HandlerCall call);

  const bool offersHandler2_;
  Steinberg::FUnknown* companion_;  // one counted reference
  mutable std::mutex mu_;
  std::vector<HandlerCall> calls_;
  std::vector<std::thread::id> threads_;  // one per call
  std::function<void(Steinberg::int32)> onRestart_;
  std::function<void()> onNextBeginEdit_;
  Steinberg::tresult answer_ = Steinberg::kResultOk;
};

}  // namespace kestle::hosting
