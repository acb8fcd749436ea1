/*
 * Keeps each answer in a function-local static, so threads that race for the first call still
 * cause a single lookup, and a toggle changed later is seen only by a new process.
 */
#include "QuelvinCentral/agent/Toggles.h"

#include "platform/Flagora.h"

namespace QuelvinCentral {
namespace {

constexpr const char* l3File = "QuelvinL3.json";
constexpr const char* libFile = "QuelvinLib.json";

}  // namespace

bool toggleSupUplinkFastSwitchoverEnabled() {
  static const bool on = Flagora::getToggleState("SupUplinkFastSwitchover", l3File, true);
  return on;
}

bool toggleSupUplinkFastSwitchoverLagEnabled() {
  static const bool on = Flagora::getToggleState("SupUplinkFastSwitchoverLag", l3File, true);
  return on;
}

bool toggleFrellinSsoEnabled() {
  static const bool on = Flagora::getToggleState("FrellinSso", libFile, true);
  return on;
}

bool toggleFrellinSwitchoverOnHitfulResetEnabled() {
  static const bool on = Flagora::getToggleState("FrellinSwitchoverOnHitfulReset", libFile, true);
  return on;
}

}  // namespace QuelvinCentral
