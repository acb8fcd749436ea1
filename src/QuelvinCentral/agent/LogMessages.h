// The six messages that an operator can see. Raise one with `Zun::log(handle, values...)`.
#pragma once

#include "platform/zun/Log.h"

namespace QuelvinCentral {

/// The slice name.
extern Zun::LogHandle QUELVIN_NEW_PRIMARY;
/// The chip name and the cause.
extern Zun::LogHandle QUELVIN_MODULE_RESET;
/// The cause.
extern Zun::LogHandle QUELVIN_SYSTEM_RESET;
/// The card name.
extern Zun::LogHandle QUELVIN_WATCHDOG_POWERCYCLE;
extern Zun::LogHandle QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_ECMP_FAST_REWRITE;
extern Zun::LogHandle QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_LAG_FAST_REWRITE;

}  // namespace QuelvinCentral
