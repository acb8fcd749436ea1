// Switch aggregation.
#pragma once

#include <unistd.h>

#include "platform/Environment.h"

namespace Brolt {

// Only the marker file's existence counts, and it is looked up on every call.
inline bool isMember() {
  return access(Platform::environment().statePath("aggregation-member").c_str(), F_OK) == 0;
}

}  // namespace Brolt
