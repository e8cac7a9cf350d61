// The run-loop event handler: registered for a descriptor on the run loop its source offers,
// called with the caller's context whenever the descriptor has input until stopped, and refused
// without a held reference when the source or the run loop cannot be used — also when a C host
// leaves their table slots empty.
#include "abi/host/run_loop_event_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "hosting/host_object.h"
#include "hosting/plug_frame.h"
#include "hosting/run_loop.h"
#include "tests/abi/c_run_loop.h"

namespace kestle::abi {
namespace {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;

std::vector<uintptr_t> calls;
void recordCall(uintptr_t context) {
  calls.push_back(context);
}

using chost::CRunLoop;
using chost::CSource;
using chost::loopAddRef;
using chost::loopRelease;
using chost::sourceQuery;

tresult loopRegister(CRunLoop* self, IEventHandler*, int) {
  return self->registerAnswer;
}
tresult loopUnregister(CRunLoop*, IEventHandler*) {
  return kResultOk;
}

TEST(RunLoopEventHandler, UnusableSourcesAndRunLoopsGiveNoHandlerAndKeepNoReference) {
  enum Slot { Query = 1, Register = 2, Unregister = 4 };
  constexpr int all = Query | Register | Unregister;
  const struct {
    const char* name;
    int slots;
    tresult queryAnswer, registerAnswer;
    int fd;
  } cases[] = {
      {"source without queryInterface", all & ~Query, kResultOk, kResultOk, 0},
      {"source offers no run loop", all, Steinberg::kNoInterface, kResultOk, 0},
      {"run loop without registerEventHandler", all & ~Register, kResultOk, kResultOk, 0},
      {"run loop without unregisterEventHandler", all & ~Unregister, kResultOk, kResultOk, 0},
      {"host refuses the handler", all, kResultOk, kResultFalse, 0},
      {"no descriptor", all, kResultOk, kResultOk, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRunLoop loop{nullptr};
    const void* loopTable[7] = {
        nullptr,
        reinterpret_cast<void*>(&loopAddRef),
        reinterpret_cast<void*>(&loopRelease),
        c.slots & Register ? reinterpret_cast<void*>(&loopRegister) : nullptr,
        c.slots & Unregister ? reinterpret_cast<void*>(&loopUnregister) : nullptr,
        nullptr,
        nullptr};
    loop.table = const_cast<void* const*>(loopTable);
    loop.registerAnswer = c.registerAnswer;
    const void* sourceTable[3] = {c.slots & Query ? reinterpret_cast<void*>(&sourceQuery) : nullptr,
                                  nullptr, nullptr};
    CSource source{const_cast<void* const*>(sourceTable), &loop, c.queryAnswer};
    EXPECT_EQ(startRunLoopEventHandler(reinterpret_cast<FUnknown*>(&source), c.fd, recordCall, 7),
              nullptr);
    EXPECT_EQ(loop.refs, 1);
  }
  EXPECT_EQ(startRunLoopEventHandler(nullptr, 0, recordCall, 7), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST(RunLoopEventHandler, IsCalledWithItsContextWhileTheDescriptorHasInputUntilStopped) {
  calls.clear();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto loop = hosting::make<hosting::RunLoopRecorder>();
  // A plug frame that offers the run loop, as Linux hosts' frames do.
  auto frame = hosting::make<hosting::PlugFrameRecorder>(loop->unknown());
  RunLoopEventHandler* handler = startRunLoopEventHandler(frame->unknown(), fds[0], recordCall, 9);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(loop->eventHandlerCount(), 1);
  EXPECT_EQ(loop->dispatchInput(0), 0);  // nothing to read yet
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(loop->dispatchInput(1000), 1);
  EXPECT_EQ(calls, (std::vector<uintptr_t>{9}));

  void* obj = nullptr;
  EXPECT_EQ(handler->queryInterface(IEventHandler::iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IEventHandler*>(handler));
  EXPECT_EQ(handler->queryInterface(IRunLoop::iid, &obj), Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The query's reference plays one the host keeps past the stop; a late call does nothing.
  IEventHandler* late = static_cast<IEventHandler*>(handler);

  stopRunLoopEventHandler(handler);
  EXPECT_EQ(loop->eventHandlerCount(), 0);
  EXPECT_EQ(loop->dispatchInput(0), 0);
  late->onFDIsSet(fds[0]);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(late->release(), 0u);
  stopRunLoopEventHandler(nullptr);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace kestle::abi
