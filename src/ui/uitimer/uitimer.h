// uitimer: repeating timers whose callbacks run on the application's main thread, on the main
// CoreFoundation run loop in the common modes (so they keep firing in modal loops and live
// resizing), independent of the host. Layer: framework services.
#pragma once

#include <chrono>
#include <functional>

#include "support/error.h"
#include "support/result.h"

namespace kestle::ui::uitimer {

inline const Error ErrInvalidTimer = Error::New("uitimer: invalid interval or callback");
inline const Error ErrTimerCreate = Error::New("uitimer: CFRunLoopTimerCreate failed");

using Callback = std::function<void()>;
// Cancels the timer; any number of calls from any thread, only the first has an effect.
using StopFunc = std::function<void()>;

// Starts a timer whose first tick comes one interval from now, then one every interval, until
// the stop function runs. Ticks run on the main thread inside an autorelease pool; a failure
// inside one is logged and the timer goes on. Any thread.
Result<StopFunc> Start(std::chrono::nanoseconds interval, Callback callback);

}  // namespace kestle::ui::uitimer
