/*
 * Holds the process's single environment, built on the first call.
 */
#include "platform/Environment.h"

namespace Platform {

Environment& environment() {
  static Environment instance;
  return instance;
}

}  // namespace Platform
