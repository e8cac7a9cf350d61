// Support: never-destroyed objects and the leak checker.
#include "support/immortal.h"

#if defined(__SANITIZE_ADDRESS__)
#define KESTLE_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KESTLE_HAS_LSAN 1
#endif
#endif

#ifdef KESTLE_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace kestle {

void keepForever([[maybe_unused]] const void* p) {
#ifdef KESTLE_HAS_LSAN
  __lsan_ignore_object(p);
#endif
}

}  // namespace kestle
