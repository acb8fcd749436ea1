// User-defined agents: the feature agents that a system is configured to run.
#pragma once

#include "platform/Zun.h"

namespace AgentLib {

/// The agents that one source asks for.
class UserDefinedAgentConfigDir : public Zun::Entity {
  ZUN_ENTITY(AgentLib, UserDefinedAgentConfigDir)
  ZUN_MAP(Dovel::String, Dovel::String, agent)
};

/// The agents that any source asks for.
class UserDefinedAgentStatusDir : public Zun::Entity {
  ZUN_ENTITY(AgentLib, UserDefinedAgentStatusDir)
  ZUN_MAP(Dovel::String, Dovel::String, agent)
};

/// Keeps the status equal to the union of the `UserDefinedAgentConfigDir`s in a directory. Of two
/// sources that name one agent, the first by name gives the value. Inert without both inputs.
class UserLaunchConfigSm : public Zun::StateMachine {
  ZUN_TYPE(AgentLib, UserLaunchConfigSm)

  class SourceSm : public Zun::StateMachine {
    ZUN_TYPE(AgentLib::UserLaunchConfigSm, SourceSm)
    ZUN_INPUT(UserDefinedAgentConfigDir, source)

    SourceSm(const Dovel::Ptr<const UserDefinedAgentConfigDir>& source, UserLaunchConfigSm* owner)
        : owner_(owner) {
      sourceIs(source);
    }

   private:
    UserLaunchConfigSm* owner_;
  };

  ZUN_INPUT(Zun::Dir, configDir, handleSources)
  ZUN_OWNED_BY_NAME(SourceSm, sourceSm)

  UserLaunchConfigSm(const Dovel::Ptr<const Zun::Dir>& configDir,
                     Dovel::Ptr<UserDefinedAgentStatusDir> status);

 private:
  void handleSources();
  void handleAgent(const Dovel::String& agent);

  Dovel::Ptr<UserDefinedAgentStatusDir> status_;
};

}  // namespace AgentLib
