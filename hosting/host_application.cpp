// Host side: the host application context.
#include "hosting/host_application.h"

#include "support/utf.h"

namespace kestle::hosting {

using namespace Steinberg;

tresult PLUGIN_API HostApplication::getName(Vst::String128 name) {
  if (!name) return kInvalidArgument;
  // The SDK's 16-bit character type may differ from char16_t, hence the cast.
  putUTF16(name_, reinterpret_cast<char16_t*>(name));
  return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj) {
  // Cleared before refusing, so a caller that tests only the pointer finds no object.
  if (obj) *obj = nullptr;
  return kNoInterface;
}

}  // namespace kestle::hosting
