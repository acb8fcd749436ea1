#pragma once

#include "QuelvinCentral/Common.h"

namespace QuelvinCentral {

/// Tells the feature-agent machines when feature agents may run.
class FeatureAgentRunnability : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, FeatureAgentRunnability)
  /// Raised by the first slice that is enabled, and never lowered.
  ZUN_VALUE(bool, started)
  /// Raised while a system reset holds feature agents stopped.
  ZUN_VALUE(bool, inReset)
  /// The agents that the latest reset stops; when empty, all but the excluded ones.
  ZUN_SET(String, featureAgentResetList)
  ZUN_SET(String, featureAgentExcludeList)
  /// Counts the resets that found `inReset` raised already. A half-written list would stop the
  /// wrong agents, so such a reset says through this that its lists are complete.
  ZUN_VALUE(std::uint32_t, overlappingResets)
};

Ptr<FeatureAgentRunnability> featureAgentRunnabilityFactory();

}  // namespace QuelvinCentral
