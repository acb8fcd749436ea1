// Following the slice agent's reports. Whether a slice runs is stored nowhere: each check derives
// it afresh from the state asked for and the state reported.
#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/slice/CentralSm.h"
#include "QuelvinCentral/slice/SliceSm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

void SliceSm::modStatusDirDispatch(const Dovel::Change& change) {
  if (change.is(ModuleStatusDir::initStateAttr)) handleSliceRunning();
}

void SliceSm::modStatusDirIs(const Ptr<const ModuleStatusDir>& dir) {
  if (!modStatusDir_.is(dir)) return;
  if (dir && !isZombie()) handleSliceRunning();
  handleModStatusDir();
}

Ptr<const ModuleStatusDir> SliceSm::modStatusDirDel() {
  Ptr<const ModuleStatusDir> old = modStatusDir();
  modStatusDirIs(nullptr);
  return old;
}

// Losing the status withdraws nothing: the chip still forwards, and the watchdog keeps running.
void SliceSm::handleModStatusDir() {
  if (!initialized_) return;
  TRACE(3, " Slice: ", name());
  if (!modStatusDir_) return;
  if (watchdogMonitorSm_) watchdogMonitorSm_->modStatusDirIs(modStatusDir());
  handleSliceRunning();
}

void SliceSm::handleSliceRunning() {
  TRACE(0, " Slice: ", name(), " initialized: ", initialized_, " enabled: ", enabled_,
        " modStatusDir: ", modStatusDir());
  if (!initialized_ || !enabled_ || !modStatusDir_) return;
  if (watchdogMonitorSm_) watchdogMonitorSm_->modStatusDirIs(modStatusDir());

  const ModuleInitState requested = modConfigDir_->initState();
  const ModuleInitState current = modStatusDir_->initState();
  TRACE(0, " Slice: ", name(), " requestedInitState: ", requested);
  TRACE(0, " Slice: ", name(), " currentInitState: ", current);
  if (requested.runningGenId != current.runningGenId) {
    TRACE(3, " Slice: ", name(), " not running");
    centralSm()->doSystemStatusDel(name());
    return;
  }
  if (!requested.enabled || !current.enabled) return;

  centralSm()->agent()->doBootStageReady(Stage::secondaryHardwareAgent);
  publishCoprocessors(current.runningGenId);
  TRACE(3, " Slice: ", name(), " running");
  publishWarmModules();
}

void SliceSm::publishCoprocessors(std::uint32_t runningGenId) {
  for (const auto& [copName, cop] : modStatusDir_->copStatus()) {
    aggrCopStatus_->coprocessorIs(
        copName, {cop->unit(), cop->fapmask(), runningGenId, cop->driver, cop->ready()});
    SchanAccel::Fapmask mask = centralSm()->sliceToFapMask(name());
    mask |= cop->fapmask();
    centralSm()->sliceToFapMaskIs(name(), mask);
  }
}

void SliceSm::publishWarmModules() {
  const auto warm = LogicalFap::fapIdNotifyingSetFactory();
  for (const auto& [fapId, module] : modStatusDir_->moduleStatus()) {
    warmModules_->fapIs(fapId);
    warm->fapIdIs(fapId);
    TRACE_IN("handleSliceRunning", 0, " quelvinIntfToPortId ", module->quelvinIntfToPortId());
  }
  const auto previous = centralSm()->sliceToFapMap(name());
  centralSm()->sliceToFapMapIs(name(), warm);
  if (!previous) return;
  // What is in no slice's set any more could never be withdrawn later.
  for (const FapId fapId : previous->fapId()) {
    if (warm->fapIdHas(fapId) || centralSm()->isChipOfAnother(fapId, name())) continue;
    if (!centralSm()->isKeptWarm(fapId)) warmModules_->fapDel(fapId);
  }
}

void SliceSm::withdrawWarmModules() {
  centralSm()->doSystemStatusDel(name());
  if (inputs_.sliceInfoCol->fapIdToSlice(fapId_) == name()) warmModules_->fapDel(fapId_);
}

}  // namespace QuelvinCentral
