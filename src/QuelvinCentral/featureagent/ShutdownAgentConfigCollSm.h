#pragma once

#include "QuelvinCentral/featureagent/ShutdownAgentConfigSm.h"

namespace QuelvinCentral {

/// Keeps one `ShutdownAgentConfigSm` for each agent that has a shutdown configuration.
class ShutdownAgentConfigCollSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, ShutdownAgentConfigCollSm)
  /// Without one, no agent is configured.
  ZUN_INPUT(Launcher::AgentShutdownConfigDir, shutdownAgentConfigColl)
  ZUN_CHILDREN(ShutdownAgentConfigSm, shutdownAgentConfigSm)

  ShutdownAgentConfigCollSm(
      Ptr<const Redundancy::RedundancyStatus> redundancyStatus,
      const Ptr<const Launcher::AgentShutdownConfigDir>& shutdownAgentConfigColl,
      Ptr<ShutdownFeatureAgents> shutdownAgents);

 private:
  void handleInitialized();
  void handleShutdownAgentConfigColl();
  void handleShutdownAgentConfigColl(const String& name);

  Ptr<const Redundancy::RedundancyStatus> redundancyStatus_;
  Ptr<ShutdownFeatureAgents> shutdownAgents_;
  bool initialized_ = false;
};

Ptr<ShutdownAgentConfigCollSm> shutdownAgentConfigCollSmFactory(
    const Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
    const Ptr<const Launcher::AgentShutdownConfigDir>& shutdownAgentConfigColl,
    const Ptr<ShutdownFeatureAgents>& shutdownAgents);

}  // namespace QuelvinCentral
