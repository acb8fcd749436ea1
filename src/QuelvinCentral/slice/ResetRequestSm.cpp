#include "QuelvinCentral/slice/ResetRequestSm.h"

#include "QuelvinCentral/agent/LogMessages.h"
#include "QuelvinCentral/slice/CentralSm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

ResetRequestSm::ResetRequestSm(String name, const Ptr<const Bexo::TimerWheel>& timerWheel,
                               ResetRequestDirSm* resetRequestDirSm, CentralSm* central,
                               const Ptr<const ResetRequest>& resetRequest,
                               Ptr<FeatureAgentRunnability> featureAgentRunnability)
    : name_(std::move(name)),
      resetRequestDirSm_(resetRequestDirSm),
      central_(central),
      featureAgentRunnability_(std::move(featureAgentRunnability)) {
  timerWheel_.notifierIs(timerWheel);
  resetRequestIs(resetRequest);
  handleInitialized();
}

void ResetRequestSm::resetRequestDispatch(const Dovel::Change& change) {
  if (change.is(ResetRequest::initializedAttr)) handleReset();
}

void ResetRequestSm::handleInitialized() {
  TRACE(6);
  timerWheel_.timeMinIs(Zun::endOfTime);
  initialized_ = true;
  handleReset();
}

void ResetRequestSm::handleReset() {
  if (!initialized_) return;
  TRACE(6, " Name: ", name_);
  TRACE(6, describe(), " initialized: ", resetRequest_->initialized());
  if (!resetRequest_->initialized()) return;

  bool finished = true;
  switch (resetRequest_->resetType()) {
    case ResetType::moduleRequest:
      finished = doModuleRequest();
      break;
    case ResetType::systemReset:
      finished = doSystemReset();
      break;
    default:
      TRACE(0, " Unhandled reset type");
  }
  if (finished) resetRequestDirSm_->doRequestDel(name_);
}

bool ResetRequestSm::doModuleRequest() {
  TRACE(6);
  ZUN_ASSERT(initialized());
  const FapId fapId = resetRequest_->fapId();
  for (const auto& [sliceName, slice] : central_->sliceSm()) {
    TRACE(6, " SliceSm: ", sliceName, " initialized: ", slice->initialized());
    if (!slice->initialized()) return false;
    const Ptr<ModuleConfigDir>& modConfig = slice->modConfigDir();
    if (fapId != FapId::none() && modConfig && modConfig->moduleConfigHas(fapId)) {
      TRACE(0, describe(), " sliceSm: ", sliceName);
      actOnSlice(sliceName);
      break;
    }
  }
  return true;
}

void ResetRequestSm::actOnSlice(const String& sliceName) {
  switch (resetRequest_->reason()) {
    case ResetReason::moduleReset:
    case ResetReason::moduleRestart:
      return doModuleReset(sliceName, false);
    case ResetReason::quickExit:
      return doModuleReset(sliceName, true);
    case ResetReason::powerOff:
      return doModulePowerOff(sliceName);
  }
  TRACE_IN("doModuleRequest", 0, " A valid reset reason was not specified");
}

void ResetRequestSm::doModuleReset(const String& sliceName, bool quickExit) {
  ZUN_ASSERT(initialized());
  TRACE(6, " Slice: ", sliceName);
  const Ptr<SliceSm> slice = central_->sliceSm(sliceName);
  const ModuleConfigDir& modConfig = *slice->modConfigDir();
  // The requester saw another generation, so what it complains of is gone already.
  if (modConfig.initState().runningGenId != resetRequest_->runningGenId()) return;

  const ModuleConfig target = modConfig.moduleConfig(resetRequest_->fapId());
  Zun::log(QUELVIN_MODULE_RESET, target.chipName, resetRequest_->cause());
  const String siblingCause = Zun::_fmt("Restarting due to %s restart", target.chipName.c_str());
  for (const auto& [fapId, module] : modConfig.moduleConfig()) {
    if (fapId != target.fapId) Zun::log(QUELVIN_MODULE_RESET, module.chipName, siblingCause);
  }
  slice->withdrawWarmModules();
  slice->doReset(slice->isInService(), quickExit);
}

void ResetRequestSm::doModulePowerOff(const String& sliceName) {
  TRACE(7, " Slice: ", sliceName);
  ZUN_ASSERT(initialized());
  central_->sliceSm(sliceName)->doPowerOff(resetRequest_->fapId(), resetRequest_->cause());
}

// Never finished here: the second half is handleTimeout.
bool ResetRequestSm::doSystemReset() {
  ZUN_ASSERT(initialized());
  TRACE(0);
  for (const auto& [sliceName, slice] : central_->sliceSm()) {
    TRACE(6, " SliceSm: ", sliceName, " initialized: ", slice->initialized());
    if (!slice->initialized()) return false;
  }
  TRACE(0, describe(), " featureAgentsReset: ", resetRequest_->featureAgentsReset());
  Zun::log(QUELVIN_SYSTEM_RESET, resetRequest_->cause());
  if (resetRequest_->featureAgentsReset()) stopFeatureAgents();
  timerWheel_.timeMinIs(Zun::System::currentTime() + featureAgentShutdownWindow);
  return false;
}

void ResetRequestSm::stopFeatureAgents() {
  FeatureAgentRunnability& gate = *featureAgentRunnability_;
  gate.featureAgentResetListDelAll();
  for (const String& agent : resetRequest_->featureAgentResetList()) {
    gate.featureAgentResetListIs(agent);
  }
  gate.featureAgentExcludeListDelAll();
  for (const String& agent : resetRequest_->featureAgentExcludeList()) {
    gate.featureAgentExcludeListIs(agent);
  }
  holdsFeatureAgents_ = true;
  if (gate.inReset()) {
    gate.overlappingResetsIs(gate.overlappingResets() + 1);
  } else {
    gate.inResetIs(true);
  }
}

void ResetRequestSm::handleTimeout() {
  if (!initialized_) return;
  TRACE(0);
  for (const auto& [sliceName, slice] : central_->sliceSm()) {
    if (!slice->initialized() || !slice->modConfigDir()) continue;
    if (!resetRequest_->resetSlices()) {
      TRACE(8, " ", sliceName, ": Skip slice reset");
      continue;
    }
    slice->withdrawWarmModules();
    slice->doReset(slice->isInService(), false);
  }
  resetRequestDirSm_->doRequestDel(name_);
}

bool ResetRequestSm::restartsFeatureAgents() const {
  // The requester may have rewritten its fields since they were acted on.
  return holdsFeatureAgents_ || (resetRequest_->resetType() == ResetType::systemReset &&
                                 resetRequest_->featureAgentsReset());
}

String ResetRequestSm::describe() const {
  return Zun::text(" Reset type: ", resetRequest_->resetType(),
                   " Reset Cause: ", resetRequest_->cause(), " fapId: ", resetRequest_->fapId(),
                   " runningGenId: ", resetRequest_->runningGenId());
}

}  // namespace QuelvinCentral
