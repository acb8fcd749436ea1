// Getting ready for a switchover, and sorting the FapIds when it comes.
#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/agent/Toggles.h"
#include "platform/companion/Paths.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {
namespace {

/// The packet driver can hold state for the FapIds from 0 up to and including this one.
constexpr unsigned lastDriverFapId = 64;

}  // namespace

// Takes part in the switchover without building the active agent. The switchover helper has to be
// made first, because the stage machine helper and the joins below all use it.
void QuelvinCentralAgent::doStandby() {
  TRACE(0);
  if (toggleSupUplinkFastSwitchoverEnabled()) {
    rewriteBasePathEcmp_ = lookUp(Path::rewriteEcmp);
    supFastSwitchoverPciDirPath_ = lookUp(Path::rewritePciDevice);
  }
  if (toggleSupUplinkFastSwitchoverLagEnabled()) rewriteBasePathLag_ = lookUp(Path::rewriteLag);

  makeStagesHelper(ssoStagesHelper_, Stage::switchoverClass);
  stageSmHelper_ = ssoStageSmHelperFactory(ssoStagesHelper());
  pluginLoader_->doLoadStandbyPlugins();

  ssoStagesHelper_->waitForStage(Stage::moduleConfigUpdate);
  ssoStagesHelper_->waitForStage(Stage::dmaReady);
  // This stage is joined under the same toggle that guards its work in doSwitchoverStage, so with
  // the toggle off the agent takes no part in it.
  if (toggleSupUplinkFastSwitchoverEnabled()) {
    ssoStagesHelper_->waitForStage(Stage::timeCriticalServices);
  }
}

void QuelvinCentralAgent::populateFapId() {
  TRACE(3);
  // New sets rather than emptied ones: whoever holds an earlier set keeps it as it was.
  validFapIdDel();
  invalidFapIdDel();
  preprovisionedFapIdsDel();
  preprovisionedFapIdsIs();
  validFapIdIs();
  invalidFapIdIs();

  const Ptr<Zun::Dir> hwConfigDir = lookUp(Path::hwConfigSlice);
  ZUN_ASSERT(hwConfigDir);
  for (const auto& [slice, entity] : *hwConfigDir) {
    const auto hwConfig = Dovel::cast<Hardware::Quelvin::Config>(entity);
    if (!hwConfig) continue;
    for (const auto& [key, chip] : hwConfig->tridentConfig()) {
      if (chip->hasLinecardPorts()) preprovisionedFapIds_->fapIdIs(chip->fapId());
      // A chip on a redundant slice counts as valid even without linecard ports, but only a chip
      // with such ports is also preprovisioned.
      if (chip->hasLinecardPorts() || hwConfig->opMode() == SliceOperationalMode::redundant) {
        validFapId_->fapIdIs(chip->fapId());
        TRACE(3, " Valid fapId: ", chip->fapId());
      }
    }
  }
  // Everything in the driver's range that is not valid becomes invalid. With 3 and 4 valid, the
  // invalid set holds 0 to 2 and 5 to 64, which is 63 of the 65 values.
  for (unsigned value = 0; value <= lastDriverFapId; ++value) {
    if (validFapId_->fapIdHas(FapId(value))) continue;
    invalidFapId_->fapIdIs(FapId(value));
    TRACE(3, " Invalid fapId: ", value);
  }
}

void QuelvinCentralAgent::cleanInvalidFapId() {
  TRACE(3);
  // Relies on populateFapId having just rebuilt the set. Valid FapIds are left alone, so their
  // driver state is not cleaned here.
  for (const FapId fapId : invalidFapId_->fapId()) {
    TRACE(3, " Cleaning fapId: ", fapId);
    pktDrv_->cleanFapId(fapId);
  }
}

void QuelvinCentralAgent::populatePendingModuleConfigUpdateFapId() {
  TRACE(3);
  // Needs both the sorted sets and the stage status to exist already.
  for (const FapId fapId : validFapId_->fapId()) {
    TRACE(3, " pendingFapId: ", fapId);
    stageStatus_->pendingModuleConfigUpdateFapIdIs(fapId);
  }
}

}  // namespace QuelvinCentral
