// Where the central agent's shared state lives. Each path is spelled here and nowhere else.
#pragma once

#include "platform/Cell.h"

namespace QuelvinCentral {

inline constexpr const char* agentName = "QuelvinCentral";

namespace Path {

/// Belongs to one supervisor, and so starts empty on the standby.
struct InCell {
  const char* relative;

  Dovel::String operator()() const { return Cell::path(relative, Cell::own); }
};

inline constexpr auto hwConfigSlice = "hardware/quelvin/hwConfig/slice";
inline constexpr auto centralConfig = "hardware/quelvin/centralConfig/central";
inline constexpr auto centralStatus = "hardware/quelvin/centralStatus/central";
inline constexpr auto warmModules = "hardware/quelvin/centralStatus/modsWarm";
inline constexpr InCell modConfigSlice{"hardware/quelvin/centralConfig/slice"};
inline constexpr InCell modStatusSlice{"hardware/quelvin/centralStatus/slice"};
inline constexpr InCell bcmaccel{"hardware/schanAccel/vospel/coprocessor/bcmaccel"};

inline constexpr auto launcherSlice = "hardware/quelvin/launcherConfig/slice";
inline constexpr auto launcherFeature = "hardware/quelvin/launcherConfig/feature";

inline constexpr auto userAgentConfigRoot = "sys/config/userDefinedAgentConfigDir";
inline constexpr auto userAgentConfig = "sys/config/userDefinedAgentConfigDir/QuelvinCentral";
inline constexpr auto featureAgentList = "hardware/quelvin/centralStatus/featureAgents";
inline constexpr InCell featureAgentConfig{"hardware/quelvin/featureAgentCentralConfig"};
inline constexpr InCell featureAgentStatus{"hardware/quelvin/featureAgentCentralStatus"};

inline constexpr InCell resetRoot{"hardware/quelvin/centralConfig/reset"};
inline constexpr InCell resetStatus{"hardware/quelvin/centralConfig/resetStatus"};

inline constexpr auto cardStatus = "hardware/card/status";
inline constexpr auto cardHealthStatus = "hardware/card/cardHealth/cardStatusDir";
inline constexpr auto powerOffConfig = "hardware/quelvin/cardHealth/powerOffConfigDir";
inline constexpr auto errDisableModStatus = "hardware/quelvin/cardHealth/errDisableModDir";
inline constexpr auto powerFuse = "power/fuse/config/quelvinCentral";

inline constexpr auto primaryInfo = "hardware/quelvin/primaryInfo";
inline constexpr auto logicalFapInfo = "hardware/quelvin/logicalFapInfo";
inline constexpr InCell fatalError{"fatalError/config/request/QuelvinCentral"};
inline Dovel::String pciDeviceStatus(std::uint16_t cellId) {
  return Zun::_fmt("cell/%d/hardware/pciDeviceStatusDir", cellId);
}

inline constexpr auto huxStatus = "hux/hardware/status";
inline constexpr InCell startupStatus{"agent/startupStatus/QuelvinCentral"};
inline constexpr InCell redundancySupportStatus{"redundancySupport/status"};
inline constexpr auto rewriteEcmp = "hardware/quelvin/sso/SupPortsFastrecover/ecmp";
inline constexpr auto rewriteLag = "hardware/quelvin/sso/SupPortsFastrecover/lag";
inline constexpr auto rewritePciDevice = "hardware/quelvin/sso/SupPortsFastrecover/pciDevice";

inline constexpr auto temperatureConfig = "environment/temperature/config";
inline constexpr auto eoamStatus = "eoam/hardware/status/global";
inline constexpr auto systemProfile = "hardware/quelvin/system/profile/config";
inline constexpr auto platformTableSupport =
    "features/tessalink/hwcapabilities/platformTableSupport";

}  // namespace Path
}  // namespace QuelvinCentral
