// A run loop and the object that offers it, the way a C host builds them: hand-filled tables in
// which any slot may be empty. Shared by the tests of the interface layer's run-loop clients.
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace kestle::abi::chost {

struct CRunLoop {
  void* const* table;  // IRunLoop's seven slots
  int refs = 1;
  int registered = 0;
  Steinberg::tresult registerAnswer = Steinberg::kResultOk;
};

// Offers its run loop through queryInterface, answering `answer`.
struct CSource {
  void* const* table;  // FUnknown's three slots
  CRunLoop* loop;
  Steinberg::tresult answer;
};

inline Steinberg::uint32 loopAddRef(CRunLoop* self) {
  return static_cast<Steinberg::uint32>(++self->refs);
}
inline Steinberg::uint32 loopRelease(CRunLoop* self) {
  return static_cast<Steinberg::uint32>(--self->refs);
}
inline Steinberg::tresult sourceQuery(CSource* self, const Steinberg::TUID, void** obj) {
  if (self->answer != Steinberg::kResultOk) return self->answer;
  ++self->loop->refs;
  *obj = self->loop;
  return Steinberg::kResultOk;
}

}  // namespace kestle::abi::chost
