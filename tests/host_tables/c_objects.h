// Host objects the way a C host builds them: the object starts with a pointer to a table of plain
// functions that take the object first, and the host may leave any slot empty or hand over an
// object without a table. Each filled slot counts its calls and forwards to a C++ host object;
// FUnknown's reference counting is answered by the C object itself, which the test owns.
#pragma once

#include <array>
#include <cstddef>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace host_tables {

using namespace Steinberg;
using namespace Steinberg::Vst;

// In place of a slot number: no table at all, or every slot filled.
inline constexpr int kNoTable = -1;
inline constexpr int kComplete = -2;

template <class Self, class Real, size_t N>
struct CObject {
  static constexpr size_t kSlots = N;

  // missing: the slot to leave empty, kNoTable or kComplete.
  CObject(Real* real, std::array<void*, N> filled, int missing) : real(real), slots(filled) {
    if (missing >= 0) slots[static_cast<size_t>(missing)] = nullptr;
    table = missing == kNoTable ? nullptr : slots.data();
  }
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  // The object as the module receives it.
  template <class I>
  I* as() {
    return reinterpret_cast<I*>(this);
  }

  static tresult query(Self* self, const TUID iid, void** obj) {
    ++self->calls[0];
    return self->real->queryInterface(iid, obj);
  }
  static uint32 addRef(Self* self) {
    ++self->calls[1];
    return 1;
  }
  static uint32 release(Self* self) {
    ++self->calls[2];
    return 1;
  }
  static std::array<void*, 3> unknownSlots() {
    return {reinterpret_cast<void*>(&query), reinterpret_cast<void*>(&addRef),
            reinterpret_cast<void*>(&release)};
  }

  void* const* table;  // first, where the module looks for it
  Real* real;
  std::array<void*, N> slots;
  std::array<int, N> calls{};
};

template <class... F>
std::array<void*, sizeof...(F) + 3> tableOf(std::array<void*, 3> unknown, F... slots) {
  return {unknown[0], unknown[1], unknown[2], reinterpret_cast<void*>(slots)...};
}

struct CParameterChanges : CObject<CParameterChanges, IParameterChanges, 6> {
  // queue, when given, is what getParameterData answers in place of the real object's queues.
  CParameterChanges(IParameterChanges* real, int missing, IParamValueQueue* queue = nullptr)
      : CObject(real, tableOf(unknownSlots(), &count, &data, &add), missing), queue(queue) {}
  static int32 count(CParameterChanges* s) { return ++s->calls[3], s->real->getParameterCount(); }
  static IParamValueQueue* data(CParameterChanges* s, int32 i) {
    ++s->calls[4];
    return s->queue ? s->queue : s->real->getParameterData(i);
  }
  static IParamValueQueue* add(CParameterChanges* s, const ParamID* id, int32* index) {
    return ++s->calls[5], s->real->addParameterData(*id, *index);
  }
  IParamValueQueue* queue;
};

struct CParamValueQueue : CObject<CParamValueQueue, IParamValueQueue, 7> {
  CParamValueQueue(IParamValueQueue* real, int missing)
      : CObject(real, tableOf(unknownSlots(), &id, &count, &point, &add), missing) {}
  static ParamID id(CParamValueQueue* s) { return ++s->calls[3], s->real->getParameterId(); }
  static int32 count(CParamValueQueue* s) { return ++s->calls[4], s->real->getPointCount(); }
  static tresult point(CParamValueQueue* s, int32 i, int32* offset, ParamValue* value) {
    return ++s->calls[5], s->real->getPoint(i, *offset, *value);
  }
  static tresult add(CParamValueQueue* s, int32 offset, ParamValue value, int32* index) {
    return ++s->calls[6], s->real->addPoint(offset, value, *index);
  }
};

struct CEventList : CObject<CEventList, IEventList, 6> {
  CEventList(IEventList* real, int missing)
      : CObject(real, tableOf(unknownSlots(), &count, &get, &add), missing) {}
  static int32 count(CEventList* s) { return ++s->calls[3], s->real->getEventCount(); }
  static tresult get(CEventList* s, int32 i, Event* e) {
    return ++s->calls[4], s->real->getEvent(i, *e);
  }
  static tresult add(CEventList* s, Event* e) { return ++s->calls[5], s->real->addEvent(*e); }
};

struct CStream : CObject<CStream, IBStream, 7> {
  CStream(IBStream* real, int missing)
      : CObject(real, tableOf(unknownSlots(), &read, &write, &seek, &tell), missing) {}
  static tresult read(CStream* s, void* buffer, int32 n, int32* got) {
    return ++s->calls[3], s->real->read(buffer, n, got);
  }
  static tresult write(CStream* s, void* buffer, int32 n, int32* written) {
    return ++s->calls[4], s->real->write(buffer, n, written);
  }
  static tresult seek(CStream* s, int64 pos, int32 mode, int64* result) {
    return ++s->calls[5], s->real->seek(pos, mode, result);
  }
  static tresult tell(CStream* s, int64* pos) { return ++s->calls[6], s->real->tell(pos); }
};

struct CComponentHandler : CObject<CComponentHandler, IComponentHandler, 7> {
  CComponentHandler(IComponentHandler* real, int missing)
      : CObject(real, tableOf(unknownSlots(), &begin, &perform, &end, &restart), missing) {}
  static tresult begin(CComponentHandler* s, ParamID id) {
    return ++s->calls[3], s->real->beginEdit(id);
  }
  static tresult perform(CComponentHandler* s, ParamID id, ParamValue value) {
    return ++s->calls[4], s->real->performEdit(id, value);
  }
  static tresult end(CComponentHandler* s, ParamID id) {
    return ++s->calls[5], s->real->endEdit(id);
  }
  static tresult restart(CComponentHandler* s, int32 flags) {
    return ++s->calls[6], s->real->restartComponent(flags);
  }
};

}  // namespace host_tables
