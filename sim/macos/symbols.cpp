// The data symbols of simulated AppKit, each an NSString constant as on the real platform.
// Layer: simulated platform.
#include "sim/macos/frameworks.h"

using kestle::sim::makeConstantString;

extern "C" {

KESTLE_SIM_EXPORT extern id const NSFontAttributeName;
KESTLE_SIM_EXPORT extern id const NSForegroundColorAttributeName;
KESTLE_SIM_EXPORT extern id const NSWindowDidResignKeyNotification;

id const NSFontAttributeName = makeConstantString("NSFont");
id const NSForegroundColorAttributeName = makeConstantString("NSColor");
id const NSWindowDidResignKeyNotification = makeConstantString("NSWindowDidResignKeyNotification");

}  // extern "C"
