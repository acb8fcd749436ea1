#include "QuelvinCentral/featureagent/FeatureAgentStatusAggrSm.h"

ZUN_UNIT(FeatureAgentStatusAggrSm)

namespace QuelvinCentral {

using AgentLib::UserDefinedAgentStatusDir;

FeatureAgentAggrModStatusCollSm::FeatureAgentAggrModStatusCollSm(
    const Ptr<const UserDefinedAgentStatusDir>& featureAgentList,
    const Ptr<const Zun::Dir>& featureAgentModStatusDir,
    const Ptr<const FeatureAgentModConfigDir>& featureAgentModConfigDir,
    const Ptr<const ShutdownFeatureAgents>& shutdownAgents,
    Ptr<FeatureAgentModStatusDir> aggrFeatureAgentModStatusColl)
    : aggrFeatureAgentModStatusColl_(std::move(aggrFeatureAgentModStatusColl)) {
  featureAgentListIs(featureAgentList);
  featureAgentModStatusDirIs(featureAgentModStatusDir);
  featureAgentModConfigDirIs(featureAgentModConfigDir);
  shutdownAgentsIs(shutdownAgents);
  handleInitialized();
}

void FeatureAgentAggrModStatusCollSm::featureAgentListDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(UserDefinedAgentStatusDir::agentAttr)) {
    handleFeatureAgentList(*name);
  }
}

void FeatureAgentAggrModStatusCollSm::featureAgentModStatusDirDispatch(
    const Dovel::Change& change) {
  if (const String* name = change.keyIn(Zun::Dir::entryAttr)) handleFeatureAgentList(*name);
}

void FeatureAgentAggrModStatusCollSm::featureAgentModConfigDirDispatch(
    const Dovel::Change& change) {
  if (const String* module = change.keyIn(FeatureAgentModConfigDir::featureAgentModConfigAttr)) {
    handleFeatureAgentModConfig(*module);
  }
}

void FeatureAgentAggrModStatusCollSm::shutdownAgentsDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(ShutdownFeatureAgents::agentAttr)) {
    handleShutdownAgentsDir(*name);
  }
}

void FeatureAgentAggrModStatusCollSm::updateInitState(const String& module) {
  if (!initialized_) return;
  TRACE(0, " module: ", module);
  if (!watchesEveryCountedAgent()) return;
  const auto request = featureAgentModConfigDir_->featureAgentModConfig(module);
  const auto aggregate = aggrFeatureAgentModStatusColl_->featureAgentModStatus(module);
  if (!request || !aggregate) return;
  const ModuleInitState target = request->initState();
  if (!everyCountedAgentReached(module, target)) return;
  TRACE(0, " Setting InitState for: ", module, " to: ", target.stringValue());
  aggregate->initStateIs(target);
}

void FeatureAgentAggrModStatusCollSm::updateInitState() {
  if (!initialized_) return;
  TRACE(0);
  for (const auto& [module, request] : featureAgentModConfigDir_->featureAgentModConfig()) {
    updateInitState(module);
  }
}

bool FeatureAgentAggrModStatusCollSm::watchesEveryCountedAgent() const {
  for (const auto& [name, value] : featureAgentList_->agent()) {
    if (featureAgentDirSm().contains(name) || shutdownAgents_->agentHas(name)) continue;
    TRACE_IN("updateInitState", 1, " Haven't created a featureAgentDirSm for: ", name);
    return false;
  }
  return true;
}

bool FeatureAgentAggrModStatusCollSm::everyCountedAgentReached(
    const String& module, const ModuleInitState& target) const {
  for (const auto& [name, watcher] : featureAgentDirSm()) {
    if (shutdownAgents_->agentHas(name)) {
      TRACE_IN("updateInitState", 1, " Skipping shutdown agent ", name);
      continue;
    }
    const auto status = watcher->featureAgentModStatusColl()->featureAgentModStatus(module);
    if (!status || !ModuleInitState::isEq(status->initState(), target)) {
      TRACE_IN("updateInitState", 1, " Returning early ", name);
      return false;
    }
  }
  return true;
}

void FeatureAgentAggrModStatusCollSm::handleInitialized() {
  TRACE(0);
  initialized_ = true;
  handleFeatureAgentModConfig();
  handleFeatureAgentModStatusDir();
  handleFeatureAgentList();
  updateInitState();
}

void FeatureAgentAggrModStatusCollSm::handleFeatureAgentList() {
  if (!initialized_) return;
  TRACE(0);
  for (const auto& [name, value] : featureAgentList_->agent()) handleFeatureAgentList(name);
}

void FeatureAgentAggrModStatusCollSm::handleFeatureAgentModStatusDir() {
  if (!initialized_) return;
  TRACE(0);
  for (const auto& [name, entity] : *featureAgentModStatusDir_) handleFeatureAgentList(name);
}

void FeatureAgentAggrModStatusCollSm::handleFeatureAgentList(const String& name) {
  if (!initialized_) return;
  TRACE(0, " name: ", name);
  const auto dir = featureAgentModStatusDir_->entityPtr<FeatureAgentModStatusDir>(name);
  const bool listed = featureAgentList_->agentHas(name);
  TRACE(0, " modStatusDir: ", dir, " hasAgent: ", listed);
  if (dir && listed) {
    TRACE(0, " Creating featureAgentDirSm");
    if (featureAgentDirSm(name) && featureAgentDirSm(name)->featureAgentModStatusColl() != dir) {
      TRACE(0, " Deleting old featureAgentDirSm");
      featureAgentDirSmDel(name);
    }
    featureAgentDirSmIs(name, dir, this);
  } else {
    TRACE(0, " Deleting featureAgentDirSm");
    featureAgentDirSmDel(name);
  }
  // A new watcher's own evaluations ran before it was in the collection; this one counts.
  updateInitState();
}

void FeatureAgentAggrModStatusCollSm::handleFeatureAgentModConfig() {
  TRACE(0);
  for (const auto& [module, request] : featureAgentModConfigDir_->featureAgentModConfig()) {
    handleFeatureAgentModConfig(module);
  }
}

void FeatureAgentAggrModStatusCollSm::handleFeatureAgentModConfig(const String& module) {
  TRACE(0, " module: ", module);
  if (const auto request = featureAgentModConfigDir_->featureAgentModConfig(module)) {
    TRACE(0, " Creating modConfigSm");
    // First, so that the watcher's initial evaluation finds it.
    aggrFeatureAgentModStatusColl_->featureAgentModStatusIs(module);
    featureAgentModConfigSmIs(module, request);
  } else {
    TRACE(0, " Deleting modConfigSm");
    featureAgentModConfigSmDel(module);
    aggrFeatureAgentModStatusColl_->featureAgentModStatusDel(module);
  }
}

void FeatureAgentAggrModStatusCollSm::handleShutdownAgentsDir(const String& name) {
  if (!initialized_) return;
  TRACE(0, " ", name,
        shutdownAgents_->agentHas(name) ? " added to shutdown agents."
                                        : " removed from shutdown agents.");
  updateInitState();
}

void FeatureAgentAggrModStatusCollSm::featureAgentModConfigSmIs(
    const String& module, const Ptr<const FeatureAgentModConfig>& request) {
  featureAgentModConfigSm_.is(module, module, request, this);
}

Ptr<FeatureAgentAggrModStatusCollSm> featureAgentAggrModStatusCollSmFactory(
    const Ptr<const UserDefinedAgentStatusDir>& featureAgentList,
    const Ptr<const Zun::Dir>& featureAgentModStatusDir,
    const Ptr<const FeatureAgentModConfigDir>& featureAgentModConfigDir,
    const Ptr<const ShutdownFeatureAgents>& shutdownAgents,
    const Ptr<FeatureAgentModStatusDir>& aggrFeatureAgentModStatusColl) {
  return FeatureAgentAggrModStatusCollSm::FeatureAgentAggrModStatusCollSmIs(
      featureAgentList, featureAgentModStatusDir, featureAgentModConfigDir, shutdownAgents,
      aggrFeatureAgentModStatusColl);
}

}  // namespace QuelvinCentral
