// Host side: the IHostApplication context a host passes to initialize; it names the host and
// creates no objects.
#pragma once

#include <string>

#include "hosting/host_object.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

namespace kestle::hosting {

class HostApplication final : public HostObject<Steinberg::Vst::IHostApplication> {
 public:
  explicit HostApplication(std::string name) : name_(std::move(name)) {}

  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  // Messages and attribute lists are not offered: kNoInterface, *obj null.
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid,
                                               void** obj) override;

 private:
  std::string name_;
};

}  // namespace kestle::hosting
