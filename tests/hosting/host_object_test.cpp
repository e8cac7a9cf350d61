// Counted host objects: one count for every interface, deletion at zero, the probes.
#include "hosting/host_object.h"

#include <gtest/gtest.h>

#include "hosting/component_handler.h"

namespace kestle::hosting {
namespace {

using namespace Steinberg;

TEST(HostObject, OneCountAcrossInterfacesAndDeletionAtZero) {
  auto handler = make<ComponentHandlerRecorder>();
  EXPECT_EQ(refCount(handler->unknown()), 1);

  Ref<Vst::IComponentHandler2> second = queryInterface<Vst::IComponentHandler2>(handler->unknown());
  ASSERT_TRUE(second);
  Ref<FUnknown> unknown = queryInterface<FUnknown>(second.get());
  EXPECT_EQ(unknown.get(), handler->unknown());  // FUnknown identity from any interface
  EXPECT_EQ(refCount(handler->unknown()), 3);
  second.reset();
  unknown.reset();
  EXPECT_EQ(refCount(handler->unknown()), 1);

  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(handler->queryInterface(Vst::IEditController::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(refCount(handler->unknown()), 1);
}

TEST(HostObject, RefCopiesAndMovesKeepCountsExact) {
  auto handler = make<ComponentHandlerRecorder>();
  Ref<ComponentHandlerRecorder> copy = handler;
  EXPECT_EQ(refCount(handler->unknown()), 2);
  Ref<ComponentHandlerRecorder> moved = std::move(copy);
  EXPECT_FALSE(copy);
  EXPECT_EQ(refCount(handler->unknown()), 2);
  moved = handler;  // self-equal assignment keeps one reference per Ref
  EXPECT_EQ(refCount(handler->unknown()), 2);
  moved.reset();
  EXPECT_EQ(refCount(handler->unknown()), 1);
}

}  // namespace
}  // namespace kestle::hosting
