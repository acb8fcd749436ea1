// The start-up mode: whether this start is the one that follows an accelerated upgrade.
#pragma once

#include "platform/Zun.h"

namespace Agent {

enum class StartupMode : std::uint8_t { undecided = 0, normal = 1, hitlessReload = 2 };

class StartupModeConfig : public Dovel::Node {
  ZUN_TYPE(Agent, StartupModeConfig)
  ZUN_VALUE(bool, hitlessRestartSupported)
  ZUN_VALUE(bool, hitlessReloadInProgress)

  StartupModeConfig(bool hitlessRestartSupported, bool hitlessReloadInProgress)
      : hitlessRestartSupported_(hitlessRestartSupported),
        hitlessReloadInProgress_(hitlessReloadInProgress) {}
};

class StartupModeStatus : public Zun::Entity {
  ZUN_ENTITY(Agent, StartupModeStatus)
  ZUN_VALUE(StartupMode, mode)
};

/// What one start of an agent leaves for the next.
class StartupStatus : public Zun::Entity {
  ZUN_ENTITY(Agent, StartupStatus)
  ZUN_VALUE(bool, startedDuringHitlessReload)
};

class StartupConfig : public Zun::Entity {
  ZUN_ENTITY(Agent, StartupConfig)
};

class GlobalStartupConfig : public Zun::Entity {
  ZUN_ENTITY(Agent, GlobalStartupConfig)
};

inline Dovel::Ptr<StartupConfig> nullStartupConfigFactory() {
  return Dovel::make<StartupConfig>();
}

inline Dovel::Ptr<GlobalStartupConfig> globalStartupConfigFactory(const Dovel::String& name) {
  return Dovel::make<GlobalStartupConfig>(name);
}

/// Decides the mode while it is being made. Only the first start during a hitless reload gets
/// `hitlessReload`: a restarted agent would wait for ever on work that its predecessor has done.
class StartupModeSm : public Zun::StateMachine {
  ZUN_TYPE(Agent, StartupModeSm)

  StartupModeSm(const Dovel::String& agentName, const Dovel::Ptr<const StartupModeConfig>& config,
                const Dovel::Ptr<StartupModeStatus>& status,
                const Dovel::Ptr<const GlobalStartupConfig>&,
                const Dovel::Ptr<const StartupConfig>&,
                const Dovel::Ptr<StartupStatus>& startupStatus);
};

}  // namespace Agent
