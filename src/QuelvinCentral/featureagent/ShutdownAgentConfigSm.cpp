#include "QuelvinCentral/featureagent/ShutdownAgentConfigSm.h"

ZUN_UNIT(FeatureAgentStatusAggrSm)

namespace QuelvinCentral {

using Launcher::AgentShutdownConfig;

Ptr<ShutdownFeatureAgents> shutdownFeatureAgentsFactory() {
  return ShutdownFeatureAgents::ShutdownFeatureAgentsIs();
}

ShutdownAgentConfigSm::ShutdownAgentConfigSm(
    String name, const Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
    const Ptr<const AgentShutdownConfig>& shutdownAgentConfig,
    Ptr<ShutdownFeatureAgents> shutdownAgents)
    : name_(std::move(name)), shutdownAgents_(std::move(shutdownAgents)) {
  redundancyStatusIs(redundancyStatus);
  shutdownAgentConfigIs(shutdownAgentConfig);
  handleInitialized();
}

void ShutdownAgentConfigSm::redundancyStatusDispatch(const Dovel::Change& change) {
  if (change.is(Redundancy::RedundancyStatus::modeAttr)) handleRedundancyMode();
}

void ShutdownAgentConfigSm::shutdownAgentConfigDispatch(const Dovel::Change& change) {
  if (change.is(AgentShutdownConfig::shutdownAttr)) handleShutdown();
  if (const auto* mode = change.keyIn(AgentShutdownConfig::perCellShutdownAttr)) {
    handlePerCellShutdown(*mode);
  }
}

void ShutdownAgentConfigSm::handleInitialized() {
  TRACE(0);
  initialized_ = true;
  handleShutdown();
}

void ShutdownAgentConfigSm::handleShutdown() {
  if (!initialized_) return;
  TRACE(0);
  // That the mode is listed is what counts, not the value listed with it.
  const bool inThisMode =
      redundancyStatus_ && shutdownAgentConfig_->perCellShutdownHas(redundancyStatus_->mode());
  if (shutdownAgentConfig_->shutdown() || inThisMode) {
    shutdownAgents_->agentIs(name_);
  } else {
    shutdownAgents_->agentDel(name_);
  }
}

void ShutdownAgentConfigSm::handleRedundancyMode() {
  TRACE(0);
  handleShutdown();
}

void ShutdownAgentConfigSm::handlePerCellShutdown(Redundancy::RedundancyMode mode) {
  TRACE(0, " redundancyMode: ", mode);
  handleShutdown();
}

}  // namespace QuelvinCentral
