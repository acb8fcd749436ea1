// The operator's choice of agents to keep shut down.
#pragma once

#include "platform/Redundancy.h"

namespace Launcher {

inline constexpr const char* agentShutdownConfigPath = "sys/config/agentShutdownConfigDir";

class AgentShutdownConfig : public Zun::Entity {
  ZUN_ENTITY(Launcher, AgentShutdownConfig)
  ZUN_VALUE(bool, shutdown)
  ZUN_MAP(Redundancy::RedundancyMode, bool, perCellShutdown)
};

class AgentShutdownConfigDir : public Zun::Dir {
  ZUN_TYPE(Launcher, AgentShutdownConfigDir)
  using Dir::Dir;
  ZUN_ENTITIES(Dovel::String, AgentShutdownConfig, agent)
};

}  // namespace Launcher
