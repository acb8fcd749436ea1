/*
 * Starts an agent on the entity database and carries stage events between it and the shared stage
 * entities. Joins and completions go out through the agent status, and a change of stage comes
 * back as `doStage`. Awaited instances are held until the completion directory lists them, and an
 * activity does that check, so the agent is not called back from within its own request.
 */
#include "platform/AgentBase.h"

#include "platform/Cell.h"

namespace AgentBase {

CAgent::CAgent(Dovel::String name)
    : Mounter(std::move(name)),
      cellId_(Platform::environment().cellId),
      cellPrefix_(Cell::prefix(Cell::own)) {}

void CAgent::run(const Dovel::Ptr<Ombrel::EntityManager>& entityManager) {
  // Stored before the two hooks, which may ask for `entityManager()`.
  entityManager_ = entityManager;
  redundancyStatus_ = entityManager->ensureEntity<Redundancy::RedundancyStatus>(
      Cell::path(Redundancy::statusPath, Cell::own));
  doPreInit();
  doInit();
}

void CAgent::handleMountStatus(Ombrel::MountStatus status) {
  doMountsComplete(status, entityManager_);
}

StagesHelper::StagesHelper(Dovel::String stageClass, Dovel::Ptr<const Stage::Status> stageStatus,
                           const Dovel::Ptr<const Stage::ProgressDir>& progressDir,
                           Dovel::Ptr<const Stage::AgentConfig> agentConfig, CAgent* agent)
    : stageClass_(std::move(stageClass)),
      stageStatus_(std::move(stageStatus)),
      agentConfig_(std::move(agentConfig)),
      agent_(agent) {
  progressDirIs(progressDir);
}

void StagesHelper::waitForStage(const Dovel::String& stage) {
  // Without an agent status, joins and completions are dropped, not queued, so it has to be set
  // first.
  if (agentStatus_) agentStatus_->joinedStageIs(stage);
}

void StagesHelper::doStageComplete(const Dovel::String& stage) {
  if (agentStatus_) agentStatus_->completeStageIs(stage);
}

void StagesHelper::waitForStageProgressionCompleteInstance(const Dovel::String& instance) {
  awaitedInstances_.insert(instance);
  progressionCheck_.runSoon();
}

void StagesHelper::progressDirDispatch(const Dovel::Change& change) {
  if (!change.is(Stage::ProgressDir::stageAttr)) return;
  const Dovel::String stage = progressDir_->stage();
  // Stages that the agent has not joined pass without a call.
  if (agentStatus_ && agentStatus_->joinedStageHas(stage)) agent_->doStage(stageClass_, stage);
}

void StagesHelper::completionStatusDirDispatch(const Dovel::Change&) {
  progressionCheck_.runSoon();
}

void StagesHelper::reportProgressions() {
  for (const Dovel::String& instance : awaitedInstances_) {
    if (!completionStatusDir_ || !completionStatusDir_->completeInstanceHas(instance)) continue;
    // Removed before the call, so a handler that awaits the same instance again keeps its new
    // entry.
    awaitedInstances_.remove(instance);
    agent_->handleStageProgressionComplete(stageClass_, instance);
  }
}

}  // namespace AgentBase
