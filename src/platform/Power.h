// Requests to the power service.
#pragma once

#include "platform/Zun.h"

namespace Power {

class SoftwareFuse : public Zun::Entity {
  ZUN_ENTITY(Power, SoftwareFuse)
  /// Card name to the time of the latest request.
  ZUN_MAP(Dovel::String, Zun::Seconds, powerCycleRequested)
};

}  // namespace Power
