/*
 * Keeps one reset-request machine for each agent that has a directory under the reset root. The
 * initial scan and each later change end in the same method for a single name, which compares the
 * directory present now with the one its machine was built on.
 */
#include "QuelvinCentral/slice/QCResetRootDirSm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

QCResetRootDirSm::QCResetRootDirSm(const Ptr<const Zun::Dir>& resetRootDir,
                                   Ptr<ResetStatus> resetStatus, CentralSm* central,
                                   Ptr<const Bexo::TimerWheel> timerWheel,
                                   Ptr<FeatureAgentRunnability> featureAgentRunnability)
    : resetStatus_(std::move(resetStatus)),
      central_(central),
      timerWheel_(std::move(timerWheel)),
      featureAgentRunnability_(std::move(featureAgentRunnability)) {
  // Attached first, since the scan in handleInitialized reads it.
  resetRootDirIs(resetRootDir);
  handleInitialized();
}

void QCResetRootDirSm::resetRootDirDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(Zun::Dir::entryAttr)) handleAgentResetDir(*name);
}

void QCResetRootDirSm::handleInitialized() {
  TRACE(6);
  handleAgentResetDir();
}

void QCResetRootDirSm::handleAgentResetDir() {
  TRACE(6);
  for (const auto& [name, entity] : *resetRootDir_) handleAgentResetDir(name);
}

void QCResetRootDirSm::handleAgentResetDir(const String& name) {
  TRACE(6, " Agent Name: ", name);
  const auto dir = resetRootDir_->entityPtr<Zun::Dir>(name);
  const bool replaced = agentResetRequestSm(name) && agentResetRequestSm(name)->resetDir() != dir;
  // A machine stays bound to the directory it was given, so a replaced directory needs the old
  // machine gone before a new one is made.
  if (!dir || replaced) {
    TRACE(6, " Deleting ResetRequestDirSm");
    agentResetRequestSmDel(name);
  }
  if (dir) {
    TRACE(6, " Creating ResetRequestDirSm");
    agentResetRequestSmIs(name, dir, resetStatus_, central_, timerWheel_, featureAgentRunnability_);
  }
}

// One holding requester is enough, so the answer stays true until the last of them lets go.
bool QCResetRootDirSm::holdsFeatureAgents() const {
  for (const auto& [name, requester] : agentResetRequestSm()) {
    if (requester->holdsFeatureAgents()) return true;
  }
  return false;
}

}  // namespace QuelvinCentral
