#include "QuelvinCentral/featureagent/ShutdownAgentConfigCollSm.h"

ZUN_UNIT(FeatureAgentStatusAggrSm)

namespace QuelvinCentral {

using Launcher::AgentShutdownConfigDir;

ShutdownAgentConfigCollSm::ShutdownAgentConfigCollSm(
    Ptr<const Redundancy::RedundancyStatus> redundancyStatus,
    const Ptr<const AgentShutdownConfigDir>& shutdownAgentConfigColl,
    Ptr<ShutdownFeatureAgents> shutdownAgents)
    : redundancyStatus_(std::move(redundancyStatus)), shutdownAgents_(std::move(shutdownAgents)) {
  shutdownAgentConfigCollIs(shutdownAgentConfigColl);
  handleInitialized();
}

void ShutdownAgentConfigCollSm::shutdownAgentConfigCollDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(AgentShutdownConfigDir::agentAttr)) {
    handleShutdownAgentConfigColl(*name);
  }
}

void ShutdownAgentConfigCollSm::handleInitialized() {
  TRACE(0);
  initialized_ = true;
  handleShutdownAgentConfigColl();
}

void ShutdownAgentConfigCollSm::handleShutdownAgentConfigColl() {
  if (!initialized_) return;
  TRACE(0);
  if (!shutdownAgentConfigColl_) return;
  for (const auto& [name, config] : shutdownAgentConfigColl_->agent()) {
    handleShutdownAgentConfigColl(name);
  }
}

void ShutdownAgentConfigCollSm::handleShutdownAgentConfigColl(const String& name) {
  if (!initialized_) return;
  TRACE(0, " Name: ", name);
  const Ptr<Launcher::AgentShutdownConfig> config = shutdownAgentConfigColl_->agent(name);
  if (!config) {
    TRACE(0, " Deleting ShutdownAgentConfigSm");
    shutdownAgentConfigSmDel(name);
    TRACE(0, " Removing: ", name, " from shutdown agents.");
    shutdownAgents_->agentDel(name);
    return;
  }
  if (shutdownAgentConfigSm(name) && shutdownAgentConfigSm(name)->shutdownAgentConfig() != config) {
    TRACE(0, " Deleting old ShutdownAgentConfigSm");
    shutdownAgentConfigSmDel(name);
  }
  TRACE(0, " Creating ShutdownAgentConfigSm");
  shutdownAgentConfigSmIs(name, redundancyStatus_, config, shutdownAgents_);
}

Ptr<ShutdownAgentConfigCollSm> shutdownAgentConfigCollSmFactory(
    const Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
    const Ptr<const AgentShutdownConfigDir>& shutdownAgentConfigColl,
    const Ptr<ShutdownFeatureAgents>& shutdownAgents) {
  return ShutdownAgentConfigCollSm::ShutdownAgentConfigCollSmIs(
      redundancyStatus, shutdownAgentConfigColl, shutdownAgents);
}

}  // namespace QuelvinCentral
