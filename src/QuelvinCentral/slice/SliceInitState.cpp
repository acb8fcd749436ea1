// Generations, and the handshake that takes each new state through the feature agents before the
// slice agent sees it.
#include "QuelvinCentral/slice/CentralSm.h"
#include "QuelvinCentral/slice/SliceSm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

void SliceSm::featureAgentModStatusDispatch(const Dovel::Change& change) {
  if (change.is(FeatureAgentModStatus::initStateAttr)) handleFeatureAgentInitState();
}

// A wait that was running on another wheel counts as over.
void SliceSm::timerWheelIs(const Ptr<const Bexo::TimerWheel>& wheel) {
  if (timerWheel_.notifierIs(wheel) && wheel && !isZombie()) handleInitStateTimeout();
}

void SliceSm::doReset(bool enable, bool quickExit) {
  ZUN_ASSERT(initialized());
  if (!modConfigDir_) return;
  TRACE(0, " Slice reset: ", name());
  centralSm()->doAggrCopStatusDel(name());
  rewriteModuleConfig();

  ModuleInitState state = modConfigDir_->initState();
  TRACE(3, " Old modConfigInitState: ", state);
  postUpdateEvent(state.enabled, enable);
  if (state.isEmpty()) state.runningGenId = centralSm()->initialRunningGenId();
  enabled_ = enable;
  state.enabled = enable;
  state.runningGenIdInc(1);
  centralSm()->doShadowRunningGenIdUpdate(state.runningGenId);

  // First, because it would be refused once the stored state holds this generation.
  if (quickExit) setQuickExitInitState(state);
  setFeatureAgentInitState(state);
  if (!enable) setInitState(state);
  TRACE(0, " New modConfigInitState: ", state);
}

void SliceSm::rewriteModuleConfig() {
  // No chip is recorded from a configuration that has several, so there is nothing to write.
  if (hasUsableConfig() && !inputs_.sliceInfoCol->sliceHas(name())) return;
  modConfigDir_->moduleConfigDelAll();
  if (hasUsableConfig()) {
    TRACE_IN("doReset", 0, " Resetting module: ", fapId_);
    modConfigDir_->moduleConfigIs({fapId_, chipName_, chipInfo_.model, chipInfo_.revision});
  }
  modConfigDir_->fruGenIdIs(hwConfig_->fruGenId());
}

void SliceSm::postUpdateEvent(bool wasEnabled, bool enable) {
  SliceUpdateEventCol& queue = *inputs_.sliceUpdateEventCol;
  if (!enable) {
    queue.eventIs(name(), SliceUpdateEvent::disabled);
  } else if (!wasEnabled) {
    queue.eventIs(name(), SliceUpdateEvent::enabled);
  } else if (isPrimaryWithTwin()) {
    queue.eventIs(name(), SliceUpdateEvent::reset);
  }
}

bool SliceSm::isPrimaryWithTwin() const {
  // The primary record may still name this slice for a card that has been swapped, and a `reset`
  // would replace the `enabled` event that the new chip has waiting.
  if (!inputs_.primaryInfo || !isMemberOfLogicalFap()) return false;
  const auto logicalFap = inputs_.logicalFapInfo->logicalFap(logicalFapId_);
  return inputs_.primaryInfo->sliceId() == name() && logicalFap->fapRole().size() > 1;
}

void SliceSm::setFeatureAgentInitState(const ModuleInitState& state) {
  TRACE(0, " Slice: ", name(), " initState: ", state);
  if (hwConfig_->opMode() != SliceOperationalMode::featureless &&
      centralSm()->inputs().userLaunchStatusDir->agent().empty()) {
    TRACE(0, " No feature agent is listed: ", "centralSm()->userLaunchStatusDir()->agents()");
  }
  featureAgentModConfig_->initStateIs(state);
  timerWheel_.timeMinIs(Zun::System::currentTime() + initStateTimeout);
  handleFeatureAgentInitState();
}

void SliceSm::handleFeatureAgentInitState() {
  if (!initialized_ || !modConfigDir_) return;
  TRACE(0, " Slice: ", name());
  const ModuleInitState request = featureAgentModConfig_->initState();
  // A request left by an earlier run must not enable a slice that this run has not.
  if (request.enabled && !enabled_) return;
  // A slice agent that has never had a state has nothing that the feature agents must let go of.
  if (request == featureAgentModStatus_->initState() || modConfigDir_->initState().isEmpty()) {
    setInitState(request);
  }
}

void SliceSm::handleInitStateTimeout() {
  if (!initialized_ || !modConfigDir_) return;
  TRACE(0, " Slice: ", name());
  setInitState(featureAgentModConfig_->initState());
}

// The only writer of the stored state while the slice exists, and it never goes back.
void SliceSm::setInitState(const ModuleInitState& state) {
  ZUN_ASSERT(initialized());
  if (state.runningGenId <= modConfigDir_->initState().runningGenId) {
    TRACE(0, " Not updating initState.", " currentInitState: ", modConfigDir_->initState(),
          " newInitState: ", state);
    return;
  }
  TRACE(0, " Slice: ", name(),
        " Feature Agent Config InitState: ", featureAgentModConfig_->initState(),
        " Feature Agent Status InitState: ", featureAgentModStatus_->initState());
  modConfigDir_->initStateIs(state);
  timerWheel_.timeMinIs(Zun::endOfTime);
  for (const auto& [fapId, module] : modConfigDir_->moduleConfig()) {
    TRACE(3, " Removing FapId ", fapId, " from pending ModuleConfigUpdate collection");
    stageStatus_->pendingModuleConfigUpdateFapIdDel(fapId);
  }
  if (state.enabled) releaseInitialFapIds();
}

// A chip rewritten in place leaves the FapId that a takeover marked pending to nobody.
void SliceSm::releaseInitialFapIds() {
  for (const FapId fapId : initialFapIds_) stageStatus_->pendingModuleConfigUpdateFapIdDel(fapId);
}

void SliceSm::setQuickExitInitState(const ModuleInitState& state) {
  ZUN_ASSERT(initialized());
  if (state.runningGenId <= modConfigDir_->initState().runningGenId) {
    TRACE_PLAIN(0, __func__,
                " Not updating quickExitInitState currentInitState: ", modConfigDir_->initState(),
                " newInitState: ", state);
    return;
  }
  TRACE_PLAIN(0, __func__, " slice: ", name(),
              " Feature Agent Config InitState: ", featureAgentModConfig_->initState(),
              " Feature Agent Status InitState: ", featureAgentModStatus_->initState());
  modConfigDir_->quickExitInitStateIs(state);
}

}  // namespace QuelvinCentral
