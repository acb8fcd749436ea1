// The machines that complete a stage on the central agent's behalf.
#pragma once

#include "platform/AgentBase.h"
#include "platform/Vorn.h"
#include "platform/companion/CentralState.h"

namespace QuelvinCentral {

/// Lets a stage machine complete its stage without knowing the class that it runs in.
class StageSmHelper : public Dovel::Node {
  ZUN_TYPE(QuelvinCentral, StageSmHelper)

  explicit StageSmHelper(Dovel::Ptr<AgentBase::StagesHelper> stagesHelper)
      : stagesHelper_(std::move(stagesHelper)) {}

  void doStageComplete(const Dovel::String& stage) { stagesHelper_->doStageComplete(stage); }

 private:
  Dovel::Ptr<AgentBase::StagesHelper> stagesHelper_;
};

/// For the boot stages after an accelerated upgrade.
Dovel::Ptr<StageSmHelper> vruStageSmHelperFactory(
    const Dovel::Ptr<AgentBase::StagesHelper>& bootStagesHelper);
/// For the switchover stages.
Dovel::Ptr<StageSmHelper> ssoStageSmHelperFactory(
    const Dovel::Ptr<AgentBase::StagesHelper>& ssoStagesHelper);

/// Completes a stage as soon as one pending set of the stage status is empty.
class PendingFapIdStageSm : public Zun::StateMachine {
 public:
  using Self = PendingFapIdStageSm;

  ZUN_INPUT(StageStatus, stageStatus, handlePending)

 protected:
  /// `pending` is one of the sets of `stageStatus`.
  PendingFapIdStageSm(const char* stage, const Dovel::Ptr<const StageStatus>& stageStatus,
                      const Zun::Set<SchanAccel::FapId>& pending, Dovel::Ptr<StageSmHelper> helper);

 private:
  void handlePending();

  const char* stage_;
  const Zun::Set<SchanAccel::FapId>& pending_;
  Dovel::Ptr<StageSmHelper> helper_;
};

class LaunchConfigUpdateStageSm : public PendingFapIdStageSm {
  ZUN_TYPE(QuelvinCentral, LaunchConfigUpdateStageSm)

  LaunchConfigUpdateStageSm(const Dovel::Ptr<const StageStatus>& stageStatus,
                            const Dovel::Ptr<StageSmHelper>& helper)
      : PendingFapIdStageSm(Stage::launchConfigUpdate, stageStatus,
                            stageStatus->pendingLaunchFapId(), helper) {}
};

class ModuleConfigUpdateStageSm : public PendingFapIdStageSm {
  ZUN_TYPE(QuelvinCentral, ModuleConfigUpdateStageSm)

  ModuleConfigUpdateStageSm(const Dovel::Ptr<const StageStatus>& stageStatus,
                            const Dovel::Ptr<StageSmHelper>& helper)
      : PendingFapIdStageSm(Stage::moduleConfigUpdate, stageStatus,
                            stageStatus->pendingModuleConfigUpdateFapId(), helper) {}
};

/// There is no DMA engine here to wait for, so the stage completes on the loop's next turn.
class DmaReadySm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, DmaReadySm)

  DmaReadySm(Dovel::Ptr<StageSmHelper> helper, const Dovel::Ptr<const Bexo::TimerWheel>&,
             const Dovel::Ptr<const Bexo::TimerWheel>&,
             Dovel::Ptr<const LogicalFap::FapIdNotifyingSet> preprovisionedFapIds,
             const Dovel::Ptr<Vorn::PktDrv>&);

  const Dovel::Ptr<const LogicalFap::FapIdNotifyingSet>& preprovisionedFapIds() const {
    return preprovisionedFapIds_;
  }

 private:
  Dovel::Ptr<StageSmHelper> helper_;
  Dovel::Ptr<const LogicalFap::FapIdNotifyingSet> preprovisionedFapIds_;
  Zun::Activity completion_{*this, [this] { helper_->doStageComplete(Stage::dmaReady); }};
};

}  // namespace QuelvinCentral
