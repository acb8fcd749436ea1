// The feature toggles. Each is on by default, and is read once per process, at its first use.
#pragma once

namespace QuelvinCentral {

bool toggleSupUplinkFastSwitchoverEnabled();
bool toggleSupUplinkFastSwitchoverLagEnabled();
bool toggleFrellinSsoEnabled();
bool toggleFrellinSwitchoverOnHitfulResetEnabled();

}  // namespace QuelvinCentral
