// kestle-host: processing set-up and tear-down.
#include "tools/kestle-host/processing.h"

#include "hosting/process_block.h"
#include "hosting/results.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "support/format.h"

namespace kestle::host_tool {

using namespace Steinberg;

namespace {

// Takes an open instance through the VST 3 start sequence and back. start() checks the sample
// size, settles stereo on the first buses, sets up processing, activates the buses, then the
// component, then processing, and returns an object whose two flags record how far it got. stop()
// switches off what those flags show, processing before the component, and the destructor calls
// it, so a start that fails half way is unwound too. The session is held by reference and must
// outlive the object.
Error stereoBuses(Vst::IComponent* component, Vst::IAudioProcessor* processor, const std::string& name) {
  if (component->getBusCount(Vst::kAudio, Vst::kInput) < 1 ||
      component->getBusCount(Vst::kAudio, Vst::kOutput) < 1) {
    return errorf("class %q has no audio input and output to process a file", name);
  }
  Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo, out = Vst::SpeakerArr::kStereo;
  if (processor->setBusArrangements(&in, 1, &out, 1) == kResultOk) return {};
  // A refusal is fine when the buses are stereo already.
  Vst::BusInfo inBus{}, outBus{};
  if (component->getBusInfo(Vst::kAudio, Vst::kInput, 0, inBus) == kResultOk &&
      component->getBusInfo(Vst::kAudio, Vst::kOutput, 0, outBus) == kResultOk &&
      inBus.channelCount == 2 && outBus.channelCount == 2) {
    return {};
  }
  return errorf("class %q refuses stereo input and output", name);
}

}  // namespace

Result<std::unique_ptr<Processing>> Processing::start(Session& session, double rate, int32_t maxBlock,
                                                      int32_t processMode) {
  const std::string& name = session.classEntry().name;
  Vst::IComponent* component = session.instance().component();
  Vst::IAudioProcessor* processor = session.instance().processor();
  if (!processor) return errorf("class %q is not an audio processor", name);
  if (processor->canProcessSampleSize(Vst::kSample32) != kResultOk) {
    return errorf("class %q does not process 32-bit samples", name);
  }
  // Bus arrangements and the setup may only change while the component is inactive, so both come
  // before setActive().
  if (Error err = stereoBuses(component, processor, name)) return err;
  Vst::ProcessSetup setup = hosting::processSetup(rate, maxBlock, processMode);
  tresult r = processor->setupProcessing(setup);
  if (r != kResultOk) {
    return errorf("class %q refuses processing at %v Hz in blocks of %d: %s", name, rate, maxBlock,
                  hosting::resultName(r));
  }
  component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
  component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);

  // Made before activation with both flags false, so that an early return below runs the
  // destructor, which switches off only what was switched on.
  std::unique_ptr<Processing> p(new Processing(session));
  r = component->setActive(true);
  if (r != kResultOk) return errorf("class %q refuses to activate: %s", name, hosting::resultName(r));
  p->active_ = true;
  // Some plug-ins answer kNotImplemented here and process all the same.
  r = processor->setProcessing(true);
  if (r != kResultOk && r != kNotImplemented) {
    return errorf("class %q refuses to start processing: %s", name, hosting::resultName(r));
  }
  p->processing_ = true;
  return p;
}

Error Processing::stop() {
  Error err;
  if (processing_) {
    // Cleared before the call, so a second stop(), such as the destructor's, does not repeat the
    // request even after a refusal.
    processing_ = false;
    const tresult r = session_.instance().processor()->setProcessing(false);
    if (r != kResultOk && r != kNotImplemented) {
      err = errorf("stop processing: plug-in answered %s", hosting::resultName(r));
    }
  }
  // Deactivation is tried even when stopping failed; the first error is the one returned.
  if (active_) {
    active_ = false;
    const tresult r = session_.instance().component()->setActive(false);
    if (r != kResultOk && !err) err = errorf("deactivate: plug-in answered %s", hosting::resultName(r));
  }
  return err;
}

// A destructor cannot return the error, so a refusal is dropped here; a caller that needs it must
// call stop() first.
Processing::~Processing() { stop(); }

}  // namespace kestle::host_tool
