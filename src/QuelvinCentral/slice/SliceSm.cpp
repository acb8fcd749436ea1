// Into service and out of it.
#include "QuelvinCentral/slice/SliceSm.h"

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/slice/CentralSm.h"
#include "platform/Brolt.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

using Hardware::Quelvin::Config;

SliceSm::SliceSm(Inputs inputs) : inputs_(std::move(inputs)) {
  chipInfo_.doInit();
  hwConfigIs(inputs_.hwConfig);
  handleInitialized();
}

void SliceSm::hwConfigDispatch(const Dovel::Change& change) {
  if (const String* key = change.keyIn(Config::tridentConfigAttr)) handleTrident(*key);
  if (change.is(Config::completeAttr)) handleConfigComplete();
}

void SliceSm::centralStatusDispatch(const Dovel::Change& change) {
  if (change.is(QCStatus::allSlicesAllowedAttr)) handleAllSlicesAllowed();
}

void SliceSm::sliceMountGroupDispatch(const Dovel::Change& change) {
  if (change.is(Ombrel::MountGroup::mountStatusAttr)) handleSliceMountComplete();
}

void SliceSm::handleInitialized() {
  TRACE(3, " Slice: ", name());
  const CentralSm::Inputs& central = centralSm()->inputs();
  timerWheelIs(central.timerWheel);
  timerWheel_.timeMinIs(Zun::endOfTime);
  warmModules_ = central.warmModules;
  aggrCopStatus_ = central.aggrCopStatus;
  centralConfig_ = central.centralConfig;
  centralStatusIs(central.centralStatus);
  stageStatus_ = central.stageStatus;
  powerOffConfigDir_ = central.powerOffConfigDir;
  for (const auto& [key, chip] : hwConfig_->tridentConfig()) initialFapIds_.insert(chip->fapId());

  // The barrier answers a new request entry with an aggregate entry before the write returns.
  featureAgentModConfig_ = central.featureAgentModConfigDir->featureAgentModConfigIs(name());
  ZUN_ASSERT_AS(central.featureAgentModStatusColl->featureAgentModStatusHas(name()),
                "centralSm()->featureAgentModStatusColl()->featureAgentModStatusHas( name() )");
  featureAgentModStatusIs(central.featureAgentModStatusColl->featureAgentModStatus(name()));

  // After a restart this is the stored entity.
  modConfigDir_ = central.modConfigDir->createEntity<ModuleConfigDir>(name());
  if (!modConfigDir_) TRACE(0, " Slice: ", name(), " has a foreign module configuration");

  const Ptr<Ombrel::MountGroup> group = central.entityManager->getMountGroup(nullptr);
  sliceMountGroupIs(group);
  group->doClose(false, "", 0);
}

void SliceSm::handleSliceMountComplete() {
  ZUN_ASSERT(sliceMountGroup()->mountStatus() != Ombrel::mountFailed_);
  if (sliceMountGroup_->mountStatus() != Ombrel::mountSuccess()) return;
  TRACE(3, " Slice: ", name());
  initialized_ = true;
  centralSm()->doShadowInfoSetup();
  centralSm()->doShadowRunningGenIdUpdate(featureAgentModConfig_->initState().runningGenId);
  handleConfigComplete();
}

void SliceSm::handleTrident(const String&) {
  if (!initialized_ || !enabled_) return;
  TRACE(0, " Slice: ", name(), " complete: ", hwConfig_->complete(),
        " num Tridents: ", hwConfig_->tridentConfig().size());
  if (hwConfig_->tridentConfig().empty()) handleConfigComplete();
}

void SliceSm::handleAllSlicesAllowed() {
  if (!initialized_) return;
  TRACE(0, " Slice: ", name(), " allSlicesAllowed: ", centralStatus_->allSlicesAllowed());
  if (centralStatus_->allSlicesAllowed()) handleConfigComplete();
}

void SliceSm::handleConfigComplete() {
  if (!initialized_ || !modConfigDir_) return;
  TRACE(0, " Slice: ", name(), " complete: ", hwConfig_->complete(),
        " num Tridents: ", hwConfig_->tridentConfig().size(), " enabled: ", enabled_,
        " allSlicesAllowed: ", centralStatus_->allSlicesAllowed(),
        " modConfigInitState: ", modConfigDir_->initState());
  if (!hasUsableConfig()) {
    if (!needsDisabling()) return;
    TRACE(0, " Shutdown: ", enabled_);
    doSliceShutdown();
    return;
  }
  if (hwConfig_->tridentConfig().size() > 1) return;

  recordChip(*hwConfig_->firstTridentConfig());
  if (!centralStatus_->allSlicesAllowed() && !centralConfig_->allowedFapIdHas(fapId_)) {
    TRACE(0, " FapId ", fapId_, " not in allowed.");
    return;
  }
  TRACE(0, " Enabled: ", enabled_);
  if (broughtUp_) return;
  enabled_ = broughtUp_ = true;
  doEnabledSlice();
  if (const auto& resetRoot = centralSm()->resetRootDirSm()) resetRoot->handleAgentResetDir();
}

bool SliceSm::hasUsableConfig() const {
  return hwConfig_->complete() && !hwConfig_->tridentConfig().empty();
}

void SliceSm::recordChip(const Hardware::Quelvin::TridentConfig& chip) {
  fapId_ = chip.fapId();
  copId_ = chip.copId();
  logicalFapId_ = chip.logicalFapId();
  chipName_ = chip.chipName();
  chipInfo_ = {.model = chip.model(),
               .revision = chip.revision(),
               .isFabric = chipName_.find("Fabric") != String::npos,
               .opMode = hwConfig_->opMode()};
  chipInfo_.doInit();

  inputs_.sliceInfoCol->sliceIs(
      {name(), fapId_, logicalFapId_, copId_, hwConfig_->opMode(), chipName_});
  inputs_.sliceInfoCol->fapIdToSliceIs(fapId_, name());
}

void SliceSm::doEnabledSlice() {
  ZUN_ASSERT(initialized());
  ZUN_ASSERT(enabled());
  TRACE(0, " Slice: ", name());
  const CentralSm::Inputs& central = centralSm()->inputs();
  const bool configMatches = storedConfigMatches();

  if (!centralSm()->pluginsLoaded()) {
    centralSm()->doRedundancySupportStatus(hwConfig());
    if (hwConfig_->opMode() != SliceOperationalMode::featureless) {
      centralSm()->loadPlugins(hwConfig());
    }
  }
  if (hwConfig_->hasPowerControl() && !Brolt::isMember()) {
    watchdogMonitorSmIs(central.centralConfig, central.timerWheel, hwConfig_->cardName(),
                        central.powerFuse);
  }
  // A module that an earlier run left enabled on this very hardware keeps forwarding undisturbed.
  if (!modConfigDir_->initState().enabled || !configMatches) {
    doReset(true, false);
  } else if (featureAgentModConfig_->initState().runningGenId <=
             modConfigDir_->initState().runningGenId) {
    // No new generation will come to end the stage's wait.
    stageStatus_->pendingModuleConfigUpdateFapIdDel(fapId_);
  }
  // An enabled stored state says nothing of membership: the card may have been swapped since, or
  // have left its logical FAP under the other supervisor.
  if (!isMemberOfLogicalFap()) {
    inputs_.sliceUpdateEventCol->eventIs(name(), SliceUpdateEvent::enabled);
  }

  inputs_.featureAgentRunnability->startedIs(true);
  TRACE(2, " Starting slice agent: ", name());
  central.launcherConfigDir->createEntity<Zun::Dir>(name());
  centralSm()->agent()->doBootStageReady(Stage::hardwareAgent);
  for (const auto& [fapId, module] : modConfigDir_->moduleConfig()) {
    stageStatus_->pendingLaunchFapIdDel(fapId);
  }

  // An earlier run may have died waiting for the feature agents: take its wait up again.
  setFeatureAgentInitState(featureAgentModConfig_->initState());
  modStatusDirIs(centralSm()->getModStatusDir(name()));
  handleSliceRunning();
}

bool SliceSm::storedConfigMatches() const {
  constexpr const char* operation = "doEnabledSlice";
  const std::size_t chipCount = hwConfig_->tridentConfig().size();
  const std::size_t moduleCount = modConfigDir_->moduleConfig().size();
  const ModuleConfig stored = modConfigDir_->moduleConfig(fapId_);
  if (modConfigDir_->fruGenId() != hwConfig_->fruGenId()) {
    TRACE_IN(operation, 0, " hwConfig.fruGenId: ", hwConfig_->fruGenId(),
             " modConfig.fruGenId: ", modConfigDir_->fruGenId());
  } else if (moduleCount != chipCount) {
    TRACE_IN(operation, 4, " Slice: ", name(), " Invalid modConfig: num Tridents: ", chipCount,
             " num moduleConfigs: ", moduleCount);
  } else if (ModuleConfig::isEq(stored, {})) {
    TRACE_IN(operation, 4, " Slice:", name(), " Invalid modConfig: ", " no fapId: ", fapId_);
  } else if (stored.chipName != chipName_) {
    TRACE_IN(operation, 4, " Slice: ", name(), " Invalid modConfig: hw chipName: ", chipName_,
             " modConfig chipName: ", stored.chipName);
  } else {
    return true;
  }
  return false;
}

bool SliceSm::isMemberOfLogicalFap() const {
  if (!inputs_.logicalFapInfo) return false;
  const auto logicalFap = inputs_.logicalFapInfo->logicalFap(logicalFapId_);
  return logicalFap && logicalFap->fapRoleHas(fapId_);
}

bool SliceSm::isInService() const {
  return modConfigDir_ && (modConfigDir_->initState().enabled || enabled_);
}

bool SliceSm::needsDisabling() const {
  // What is left of a re-enabled slice whose agent died while it waited for the feature agents.
  const bool leftWaiting = featureAgentModConfig_->initState().enabled &&
                           centralSm()->inputs().launcherConfigDir->entityPtrHas(name());
  return isInService() || leftWaiting;
}

void SliceSm::doSliceShutdown() {
  TRACE(3, " Slice: ", name());
  if (!modConfigDir_) return;
  bool reset = false;
  if (initialized_) {
    TRACE(3, " modConfigInitState: ", modConfigDir_->initState());
    // First, because chip redundancy needs the slice's record to act on the event.
    reset = needsDisabling();
    if (reset) doReset(false, false);
  }
  broughtUp_ = false;
  // The slice agent is about to fall silent, and that is no fault of the card.
  watchdogMonitorSmDel();

  // While the records still say whose the FapId is.
  withdrawWarmModules();
  SliceInfoCol& records = *inputs_.sliceInfoCol;
  records.sliceDel(name());
  if (records.fapIdToSlice(fapId_) == name()) records.fapIdToSliceDel(fapId_);
  // The reset has withdrawn the coprocessors already. Only a slice agent's report or an enabled
  // slice publishes any again, and neither can come about inside this call.
  if (!reset) centralSm()->doAggrCopStatusDel(name());
  centralSm()->sliceToFapMaskDel(name());

  TRACE(2, " Stopping slice agent: ", name());
  centralSm()->inputs().launcherConfigDir->deleteEntity(name());
  if (stageStatus_) {
    TRACE(2, " Removing pending FapId: ", fapId_);
    stageStatus_->pendingModuleConfigUpdateFapIdDel(fapId_);
    // A switchover also waits for the chips of an incomplete card, which were never recorded.
    for (const auto& [key, chip] : hwConfig_->tridentConfig()) {
      stageStatus_->pendingModuleConfigUpdateFapIdDel(chip->fapId());
    }
    releaseInitialFapIds();
  }
}

void SliceSm::doPowerOff(FapId fapId, const String& reason) {
  ZUN_ASSERT(initialized());
  TRACE(0, " Slice: ", name());
  if (!modConfigDir_ || !hwConfig_->hasPowerControl()) return;
  const String& card = hwConfig_->cardName();
  TRACE(3, " Requesting power off for: ", card);
  powerOffConfigDir_->powerOffConfigIs({card, Zun::System::currentTime(), card, fapId, reason});
}

}  // namespace QuelvinCentral
