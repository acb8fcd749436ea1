/*
 * Merges the agents of several sources into one status map. Each change comes down to an agent's
 * name, whose entry `handleAgent` works out afresh from the current sources.
 */
#include "platform/AgentLib.h"

namespace AgentLib {

UserLaunchConfigSm::UserLaunchConfigSm(const Dovel::Ptr<const Zun::Dir>& configDir,
                                       Dovel::Ptr<UserDefinedAgentStatusDir> status)
    : status_(std::move(status)) {
  // Without a status no directory is watched, so the handlers can use `status_` unchecked.
  if (status_) configDirIs(configDir);
}

void UserLaunchConfigSm::configDirDispatch(const Dovel::Change& change) {
  if (change.is(Zun::Dir::entryAttr)) handleSources();
}

void UserLaunchConfigSm::SourceSm::sourceDispatch(const Dovel::Change& change) {
  if (const auto* agent = change.keyIn(UserDefinedAgentConfigDir::agentAttr)) {
    owner_->handleAgent(*agent);
  }
}

void UserLaunchConfigSm::handleSources() {
  sourceSmDelAll();
  for (const auto& [name, entity] : *configDir_) {
    if (const auto source = Dovel::cast<UserDefinedAgentConfigDir>(entity)) {
      sourceSm_.is(name, source, this);
    }
  }
  // Old entries first, to drop agents that no source names now. With status a, b and sources b, c,
  // this pass deletes a, and the next adds c.
  for (const auto& [agent, value] : status_->agent()) handleAgent(agent);
  for (const auto& [name, watcher] : sourceSm()) {
    for (const auto& [agent, value] : watcher->source()->agent()) handleAgent(agent);
  }
}

void UserLaunchConfigSm::handleAgent(const Dovel::String& agent) {
  for (const auto& [name, watcher] : sourceSm()) {
    if (watcher->source()->agentHas(agent)) {
      return status_->agentIs(agent, watcher->source()->agent(agent));
    }
  }
  status_->agentDel(agent);
}

}  // namespace AgentLib
