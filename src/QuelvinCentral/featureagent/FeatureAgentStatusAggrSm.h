#pragma once

#include "QuelvinCentral/featureagent/FeatureAgentWatchers.h"
#include "QuelvinCentral/featureagent/ShutdownAgentConfigSm.h"
#include "platform/AgentLib.h"

namespace QuelvinCentral {

/// The barrier. For each module it copies the requested state into the aggregate once every listed
/// feature agent that is not shut down reports exactly that state, whether or not the agent runs.
/// It writes nothing else there, so until then the aggregate keeps the last state that all reached.
class FeatureAgentAggrModStatusCollSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, FeatureAgentAggrModStatusCollSm)
  ZUN_INPUT(AgentLib::UserDefinedAgentStatusDir, featureAgentList)
  /// One `FeatureAgentModStatusDir` for each feature agent.
  ZUN_INPUT(Zun::Dir, featureAgentModStatusDir)
  ZUN_INPUT(FeatureAgentModConfigDir, featureAgentModConfigDir)
  ZUN_INPUT(ShutdownFeatureAgents, shutdownAgents)
  ZUN_REFERENCE(FeatureAgentModStatusDir, aggrFeatureAgentModStatusColl)
  /// One for each agent that is listed and has a status directory.
  ZUN_CHILDREN(FeatureAgentModStatusCollSm, featureAgentDirSm)
  ZUN_OWNED_BY_NAME(FeatureAgentModConfigSm, featureAgentModConfigSm)

  FeatureAgentAggrModStatusCollSm(
      const Ptr<const AgentLib::UserDefinedAgentStatusDir>& featureAgentList,
      const Ptr<const Zun::Dir>& featureAgentModStatusDir,
      const Ptr<const FeatureAgentModConfigDir>& featureAgentModConfigDir,
      const Ptr<const ShutdownFeatureAgents>& shutdownAgents,
      Ptr<FeatureAgentModStatusDir> aggrFeatureAgentModStatusColl);

  void updateInitState(const String& module);

 private:
  void updateInitState();
  bool watchesEveryCountedAgent() const;
  bool everyCountedAgentReached(const String& module, const ModuleInitState& target) const;

  void handleInitialized();
  void handleFeatureAgentList();
  void handleFeatureAgentList(const String& name);
  void handleFeatureAgentModStatusDir();
  void handleFeatureAgentModConfig();
  void handleFeatureAgentModConfig(const String& module);
  void handleShutdownAgentsDir(const String& name);
  void featureAgentModConfigSmIs(const String& module,
                                 const Ptr<const FeatureAgentModConfig>& request);

  bool initialized_ = false;
};

Ptr<FeatureAgentAggrModStatusCollSm> featureAgentAggrModStatusCollSmFactory(
    const Ptr<const AgentLib::UserDefinedAgentStatusDir>& featureAgentList,
    const Ptr<const Zun::Dir>& featureAgentModStatusDir,
    const Ptr<const FeatureAgentModConfigDir>& featureAgentModConfigDir,
    const Ptr<const ShutdownFeatureAgents>& shutdownAgents,
    const Ptr<FeatureAgentModStatusDir>& aggrFeatureAgentModStatusColl);

}  // namespace QuelvinCentral
