#include "platform/companion/StageSm.h"

namespace QuelvinCentral {

Dovel::Ptr<StageSmHelper> vruStageSmHelperFactory(
    const Dovel::Ptr<AgentBase::StagesHelper>& bootStagesHelper) {
  return Dovel::make<StageSmHelper>(bootStagesHelper);
}

Dovel::Ptr<StageSmHelper> ssoStageSmHelperFactory(
    const Dovel::Ptr<AgentBase::StagesHelper>& ssoStagesHelper) {
  return Dovel::make<StageSmHelper>(ssoStagesHelper);
}

PendingFapIdStageSm::PendingFapIdStageSm(const char* stage,
                                         const Dovel::Ptr<const StageStatus>& stageStatus,
                                         const Zun::Set<SchanAccel::FapId>& pending,
                                         Dovel::Ptr<StageSmHelper> helper)
    : stage_(stage), pending_(pending), helper_(std::move(helper)) {
  if (!helper_) Zun::throwNullArgumentException("stageSmHelper");
  stageStatusIs(stageStatus);
}

void PendingFapIdStageSm::stageStatusDispatch(const Dovel::Change&) {
  handlePending();
}

void PendingFapIdStageSm::handlePending() {
  if (pending_.empty()) helper_->doStageComplete(stage_);
}

DmaReadySm::DmaReadySm(Dovel::Ptr<StageSmHelper> helper, const Dovel::Ptr<const Bexo::TimerWheel>&,
                       const Dovel::Ptr<const Bexo::TimerWheel>&,
                       Dovel::Ptr<const LogicalFap::FapIdNotifyingSet> preprovisionedFapIds,
                       const Dovel::Ptr<Vorn::PktDrv>&)
    : helper_(std::move(helper)), preprovisionedFapIds_(std::move(preprovisionedFapIds)) {
  completion_.runSoon();
}

}  // namespace QuelvinCentral
