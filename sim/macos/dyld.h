// The simulated dynamic loader: the system libraries and frameworks by their real absolute paths,
// each with exactly the symbols the real one defines of those the sim provides. A process that
// links the sim exports these three functions; the module's loader finds them by name in the
// process's global scope and opens the platform's libraries through them, as dlopen, dlsym and
// dlerror do on the real platform. Any thread. Layer: simulated platform.
#pragma once

#include "sim/macos/objc.h"

extern "C" {

// The library at exactly this path, or null (then dlerror says why). The mode is not used.
KESTLE_SIM_EXPORT void* kestle_sim_dlopen(const char* path, int mode);
// The symbol's address when this library defines it, else null.
KESTLE_SIM_EXPORT void* kestle_sim_dlsym(void* library, const char* name);
// The last failure on this thread, cleared by reading; null when there was none.
KESTLE_SIM_EXPORT const char* kestle_sim_dlerror(void);

}  // extern "C"
