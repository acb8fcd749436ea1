#pragma once

#include "QuelvinCentral/Common.h"
#include "platform/Launcher.h"

namespace QuelvinCentral {

/// The agents that count as shut down in the current redundancy mode. The barrier does not wait for
/// them; nothing here stops them.
class ShutdownFeatureAgents : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ShutdownFeatureAgents)
  ZUN_SET(String, agent)
};

Ptr<ShutdownFeatureAgents> shutdownFeatureAgentsFactory();

/// Keeps one configured agent in or out of the shutdown set.
class ShutdownAgentConfigSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, ShutdownAgentConfigSm)
  /// Without one there is no current mode, and only `shutdown` counts.
  ZUN_INPUT(Redundancy::RedundancyStatus, redundancyStatus)
  ZUN_INPUT(Launcher::AgentShutdownConfig, shutdownAgentConfig)

  ShutdownAgentConfigSm(String name,
                        const Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
                        const Ptr<const Launcher::AgentShutdownConfig>& shutdownAgentConfig,
                        Ptr<ShutdownFeatureAgents> shutdownAgents);

 private:
  void handleInitialized();
  void handleShutdown();
  void handleRedundancyMode();
  void handlePerCellShutdown(Redundancy::RedundancyMode mode);

  String name_;
  Ptr<ShutdownFeatureAgents> shutdownAgents_;
  bool initialized_ = false;
};

}  // namespace QuelvinCentral
