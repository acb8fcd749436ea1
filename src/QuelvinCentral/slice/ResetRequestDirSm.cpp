#include "QuelvinCentral/slice/ResetRequestDirSm.h"

#include "QuelvinCentral/slice/CentralSm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

ResetRequestDirSm::ResetRequestDirSm(String agentDirName, const Ptr<const Zun::Dir>& resetDir,
                                     Ptr<ResetStatus> resetStatus, CentralSm* central,
                                     const Ptr<const Bexo::TimerWheel>& timerWheel,
                                     Ptr<FeatureAgentRunnability> featureAgentRunnability)
    : agentDirName_(std::move(agentDirName)),
      resetStatus_(std::move(resetStatus)),
      central_(central),
      featureAgentRunnability_(std::move(featureAgentRunnability)) {
  timerWheel_.notifierIs(timerWheel);
  resetDirIs(resetDir);
  handleInitialized();
}

void ResetRequestDirSm::resetDirDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(Zun::Dir::entryAttr)) handleResetDir(*name);
}

void ResetRequestDirSm::handleInitialized() {
  TRACE(6, " Agent Name: ", agentDirName_);
  handleResetDir();
}

void ResetRequestDirSm::handleResetDir() {
  TRACE(6);
  for (const auto& [name, entity] : *resetDir_) handleResetDir(name);
}

void ResetRequestDirSm::handleResetDir(const String& name) {
  TRACE(6, " Name: ", name);
  const auto request = resetDir_->entityPtr<ResetRequest>(name);
  const bool replaced = resetRequestSm(name) && resetRequestSm(name)->resetRequest() != request;
  if (!request || replaced) withdraw(name);
  if (!request) return;

  TRACE(6, " Entity name: ", request);
  if (resetStatus_->handledReqHas(name)) {
    TRACE(0, " Reset request: ", name, " already handled. Ignoring this request");
  } else if (const Ptr<ResetRequestSm> machine = resetRequestSm(name)) {
    machine->handleReset();
  } else {
    resetRequestSmIs(name, timerWheel(), this, central_, request, featureAgentRunnability_);
  }
}

// Forgets the name entirely, so that the next request to bear it starts afresh.
void ResetRequestDirSm::withdraw(const String& name) {
  if (resetRequestSm(name)) {
    TRACE_IN("handleResetDir", 6, " Delete ResetRequest state machine ", name);
    if (resetRequestSmDel(name)->holdsFeatureAgents()) releaseFeatureAgentsUnlessHeld();
  } else {
    TRACE_IN("handleResetDir", 6, " Null entity, skipping notification");
  }
  deleteRequestDel(name);
  resetStatus_->handledReqDel(name);
  localHandledReqDel(name);
}

// A withdrawn request gets no deferred deletion to let the feature agents go. It has left the tree
// by now, alone or with its directory, so only the other requests are asked.
void ResetRequestDirSm::releaseFeatureAgentsUnlessHeld() {
  const Ptr<QCResetRootDirSm>& root = central_->resetRootDirSm();
  if (!root || !root->holdsFeatureAgents()) featureAgentRunnability_->inResetIs(false);
}

bool ResetRequestDirSm::holdsFeatureAgents() const {
  for (const auto& [name, machine] : resetRequestSm()) {
    if (machine->holdsFeatureAgents()) return true;
  }
  return false;
}

void ResetRequestDirSm::doRequestDel(const String& name) {
  TRACE(6, " Name: ", name);
  deleteRequestIs(name);
  timerWheel_.timeMinIs(Zun::System::currentTime() + resetRequestDeletionDelay);
}

void ResetRequestDirSm::handleTimeout() {
  TRACE(6);
  bool releaseFeatureAgents = false;
  for (const String& name : deleteRequest()) {
    TRACE(6, " Deferring delete ", name);
    if (const Ptr<ResetRequestSm> machine = resetRequestSmDel(name)) {
      releaseFeatureAgents |= machine->restartsFeatureAgents();
      resetStatus_->handledReqIs(name);
      localHandledReqIs(name);
    }
    deleteRequestDel(name);
  }
  if (releaseFeatureAgents) featureAgentRunnability_->inResetIs(false);
}

void ResetRequestDirSm::cleanup() {
  TRACE(6);
  for (const String& name : localHandledReq()) {
    TRACE(6, " Cleaning up: ", name);
    resetStatus_->handledReqDel(name);
  }
  if (holdsFeatureAgents()) releaseFeatureAgentsUnlessHeld();
}

}  // namespace QuelvinCentral
