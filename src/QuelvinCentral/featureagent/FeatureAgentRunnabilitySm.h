#pragma once

#include "QuelvinCentral/slice/FeatureAgentRunnability.h"
#include "platform/AgentLib.h"

namespace QuelvinCentral {

/// The only writer of the launcher's feature directory. While the gate is started and not in reset
/// the directory holds exactly the listed agents. In reset, agents are stopped and none is started.
class FeatureAgentRunnabilitySm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, FeatureAgentRunnabilitySm)
  ZUN_INPUT(FeatureAgentRunnability, runnability)
  ZUN_INPUT(AgentLib::UserDefinedAgentStatusDir, userLaunchStatusDir)

  FeatureAgentRunnabilitySm(
      const Ptr<const FeatureAgentRunnability>& runnability,
      const Ptr<const AgentLib::UserDefinedAgentStatusDir>& userLaunchStatusDir,
      Ptr<Zun::Dir> launcherFeatureDir);

 private:
  void handleRunnability();
  void handleUserLaunchStatus(const String& name);
  void stopAgentsForReset();
  /// Starts or stops the agent as the list says; `operation` is for the trace.
  void followList(const String& name, const char* operation);

  Ptr<Zun::Dir> launcherFeatureDir_;
};

Ptr<FeatureAgentRunnabilitySm> featureAgentRunnabilitySmFactory(
    const Ptr<const FeatureAgentRunnability>& runnability,
    const Ptr<const AgentLib::UserDefinedAgentStatusDir>& userLaunchStatusDir,
    const Ptr<Zun::Dir>& launcherFeatureDir);

}  // namespace QuelvinCentral
