/*
 * Keeps the launcher's directory of feature agents in step with the list of user-defined agents,
 * subject to a gate. A change of the gate leads to a pass over many names, a change of the list to
 * a look at one. While the gate reports a reset, entries are only taken out; otherwise nothing
 * changes until it reports the start, and from then on the entries follow the list. New entries
 * are made in followList alone.
 */
#include "QuelvinCentral/featureagent/FeatureAgentRunnabilitySm.h"

ZUN_UNIT(FeatureAgentRunnability)

namespace QuelvinCentral {

using AgentLib::UserDefinedAgentStatusDir;

FeatureAgentRunnabilitySm::FeatureAgentRunnabilitySm(
    const Ptr<const FeatureAgentRunnability>& runnability,
    const Ptr<const UserDefinedAgentStatusDir>& userLaunchStatusDir,
    Ptr<Zun::Dir> launcherFeatureDir)
    : launcherFeatureDir_(std::move(launcherFeatureDir)) {
  runnabilityIs(runnability);
  userLaunchStatusDirIs(userLaunchStatusDir);
  // Brings the directory in line at once with what the gate and the list already hold.
  handleRunnability();
}

void FeatureAgentRunnabilitySm::runnabilityDispatch(const Dovel::Change& change) {
  using Gate = FeatureAgentRunnability;
  // The reset and exclude lists are read during a reset, but a change to them alone triggers
  // nothing, so they must be in place before one of these attributes changes.
  if (change.is(Gate::startedAttr) || change.is(Gate::inResetAttr) ||
      change.is(Gate::overlappingResetsAttr)) {
    handleRunnability();
  }
}

void FeatureAgentRunnabilitySm::userLaunchStatusDirDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(UserDefinedAgentStatusDir::agentAttr)) {
    handleUserLaunchStatus(*name);
  }
}

void FeatureAgentRunnabilitySm::handleRunnability() {
  TRACE(0);
  // A reset is looked at before the start, so it takes entries out even when the gate has not
  // started.
  if (runnability_->inReset()) return stopAgentsForReset();
  if (!runnability_->started()) return;
  // Only names found on one side are touched. With Red and Blue in the directory and Blue and
  // Green in the list, Red is removed, Green is added and Blue is left alone.
  for (const auto& [name, entry] : *launcherFeatureDir_) {
    if (!userLaunchStatusDir_->agentHas(name)) followList(name, __func__);
  }
  for (const auto& [name, value] : userLaunchStatusDir_->agent()) {
    if (!launcherFeatureDir_->entityPtrHas(name)) followList(name, __func__);
  }
}

void FeatureAgentRunnabilitySm::handleUserLaunchStatus(const String& name) {
  // A change passed over here is not lost, because handleRunnability compares both sides in full
  // once the gate opens.
  if (runnability_->inReset() || !runnability_->started()) return;
  TRACE(0);
  followList(name, __func__);
}

void FeatureAgentRunnabilitySm::stopAgentsForReset() {
  constexpr const char* operation = "handleRunnability";
  // A non-empty reset list names just the agents to stop, and the exclude list is then not
  // consulted. They come back through handleRunnability after the reset, if they are still listed.
  if (!runnability_->featureAgentResetList().empty()) {
    for (const String& name : runnability_->featureAgentResetList()) {
      TRACE_IN(operation, 1, " Restarting: ", name, " agent");
      launcherFeatureDir_->deleteEntity(name);
    }
    return;
  }
  TRACE_IN(operation, 1, " Clearing launcherFeatureDir");
  for (const auto& [name, entry] : *launcherFeatureDir_) {
    if (runnability_->featureAgentExcludeListHas(name)) {
      TRACE_IN(operation, 1, " Skipping: ", name, " agent");
    } else {
      launcherFeatureDir_->deleteEntity(name);
    }
  }
}

void FeatureAgentRunnabilitySm::followList(const String& name, const char* operation) {
  // Goes by what the list holds now and not by the kind of change, so one path serves both
  // additions and removals.
  if (userLaunchStatusDir_->agentHas(name)) {
    TRACE_IN(operation, 1, " Adding: ", name, " to launcherFeatureDir");
    launcherFeatureDir_->createEntity<Zun::Dir>(name);
  } else {
    TRACE_IN(operation, 1, " Removing: ", name, " from launcherFeatureDir");
    launcherFeatureDir_->deleteEntity(name);
  }
}

Ptr<FeatureAgentRunnabilitySm> featureAgentRunnabilitySmFactory(
    const Ptr<const FeatureAgentRunnability>& runnability,
    const Ptr<const UserDefinedAgentStatusDir>& userLaunchStatusDir,
    const Ptr<Zun::Dir>& launcherFeatureDir) {
  return FeatureAgentRunnabilitySm::FeatureAgentRunnabilitySmIs(runnability, userLaunchStatusDir,
                                                                launcherFeatureDir);
}

}  // namespace QuelvinCentral
