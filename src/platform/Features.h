// Entities of other features, which a hardware agent mounts to announce what the chips can do.
#pragma once

#include "platform/Zun.h"

namespace Eoam {
class HwStatus : public Zun::Entity {
  ZUN_ENTITY(Eoam, HwStatus)
  ZUN_VALUE(bool, eoamSupported)
  ZUN_VALUE(bool, lfsSupported)
  ZUN_VALUE(bool, lfaultActionSupported)
};
}  // namespace Eoam

namespace OpenFlowTable {

enum class TrafficStreamGroupType : std::uint8_t { standard = 0 };

class PlatformTableSupport : public Zun::Entity {
  ZUN_ENTITY(OpenFlowTable, PlatformTableSupport)
  /// How many flow tables there are of each type.
  ZUN_MAP(TrafficStreamGroupType, std::uint16_t, tables)
};

}  // namespace OpenFlowTable

namespace Environment::Temperature {
class Config : public Zun::Entity {
  ZUN_ENTITY(Environment::Temperature, Config)
};
}  // namespace Environment::Temperature

namespace QuelvinProfile {
class SystemProfile : public Zun::Entity {
  ZUN_ENTITY(QuelvinProfile, SystemProfile)
};
}  // namespace QuelvinProfile
