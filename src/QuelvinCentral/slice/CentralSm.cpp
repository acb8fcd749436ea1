/*
 * Ties the life of each slice machine to its entry in the hardware configuration directory. The
 * constructor attaches that directory and makes a first pass: it clears what departed cards left,
 * creates the slices, raises initialized_, and withdraws warm modules that nobody claims. Only
 * then do the reset and readiness machines start. Later changes arrive through the two dispatch
 * methods, one creating or deleting slice machines, the other giving a slice its module status or
 * taking it away.
 */
#include "QuelvinCentral/slice/CentralSm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

CentralSm::CentralSm(QuelvinCentralAgent* agent, Inputs inputs)
    : agent_(agent), inputs_(std::move(inputs)) {
  // Must precede handleInitialized, because hwConfigOf looks entries up through this input.
  hwConfigDirIs(inputs_.hwConfigDir);
  handleInitialized();
}

void CentralSm::hwConfigDirDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(Zun::Dir::entryAttr)) handleSlice(*name);
}

void CentralSm::modStatusReadyDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(ModStatusReady::readyAttr)) handleModStatusReady(*name);
}

void CentralSm::handleInitialized() {
  TRACE(3);
  cleanupStaleSlices();
  for (const auto& [name, entity] : *hwConfigDir_) handleSlice(name);
  // Raised only after the first pass, because until then doSystemStatusDel and doAggrCopStatusDel
  // return early and leave published state alone.
  initialized_ = true;
  // Has to follow the loop over the slices: judged before they exist, warm modules still in use
  // could look orphaned.
  withdrawOrphanedWarmModules();

  resetRootDirSmIs(inputs_.timerWheel);
  const auto ready = Dovel::make<ModStatusReady>();
  // Attached while still empty, before the machine that fills it, so that each name added reaches
  // modStatusReadyDispatch. The slice machines exist by now, which matters because
  // handleModStatusReady drops names that have none.
  modStatusReadyIs(ready);
  modStatusReadySmIs(inputs_.modStatusDir, ready);
}

// Clears up after the cards that were pulled while no agent was running.
void CentralSm::cleanupStaleSlices() {
  TRACE(3);
  ZUN_ASSERT(!initialized());
  for (const auto& [name, entity] : *inputs_.modConfigDir) {
    const auto modConfig = Dovel::cast<ModuleConfigDir>(entity);
    // Passes over foreign entries, cards that are still present, and slices that are already
    // disabled, so a repeated start does not raise the generation again.
    if (!modConfig || hwConfigOf(name) || !modConfig->initState().enabled) continue;
    TRACE(3, " Cleaning up stale slice: ", name);
    // Edited as a copy and written back in one step, so the disabled flag and the new generation
    // appear together.
    ModuleInitState state = modConfig->initState();
    state.enabled = false;
    state.runningGenIdInc(1);
    modConfig->initStateIs(state);
    inputs_.launcherConfigDir->deleteEntity(name);
  }
  // Catches launcher entries that the first loop passed over, such as those whose module
  // configuration is absent or already disabled.
  for (const auto& [name, entity] : *inputs_.launcherConfigDir) {
    if (hwConfigOf(name)) continue;
    TRACE(3, " ", "Cleaning up stale launcherConfigDir entry: ", name);
    inputs_.launcherConfigDir->deleteEntity(name);
  }
}

// The warm modules outlive both the agent and its supervisor, but the record of who published them
// does not. So they are judged by the slices that exist now, and by nothing stored in this cell.
void CentralSm::withdrawOrphanedWarmModules() {
  for (const FapId fapId : inputs_.warmModules->fap()) {
    if (inputs_.sliceInfoCol->fapIdToSliceHas(fapId) || isKeptWarm(fapId)) continue;
    TRACE(3, " Removing FapId ", fapId, " from warmModules");
    inputs_.warmModules->fapDel(fapId);
  }
}

// Serves additions, removals and replacements alike, since it acts on what the directory holds
// now.
void CentralSm::handleSlice(const String& name) {
  TRACE(0);
  const Ptr<const Hardware::Quelvin::Config> hwConfig = hwConfigOf(name);
  if (!hwConfig) {
    TRACE(3, " Deleting sliceSm for: ", name);
    sliceSmDel(name);
    return;
  }
  TRACE(3, " Creating sliceSm for: ", name);
  // The machine of a replaced entry shuts its slice down before the new one starts.
  const bool replaced = sliceSm(name) && sliceSm(name)->hwConfig() != hwConfig;
  if (replaced) sliceSmDel(name);
  sliceSmIs({hwConfig, inputs_.featureAgentRunnability, this, inputs_.primaryInfo,
             inputs_.logicalFapInfo, inputs_.sliceInfoCol, inputs_.sliceUpdateEventCol});
}

void CentralSm::handleModStatusReady(const String& name) {
  TRACE(3, " Slice: ", name);
  const Ptr<SliceSm> slice = sliceSm(name);
  if (!slice) return;
  if (modStatusReady_->readyHas(name)) {
    TRACE(3, " Adding slice: ", name);
    slice->modStatusDirIs(getModStatusDir(name));
  } else {
    TRACE(3, " Removing slice: ", name);
    slice->modStatusDirDel();
  }
}

Ptr<const Hardware::Quelvin::Config> CentralSm::hwConfigOf(const String& name) const {
  return hwConfigDir_->entityPtr<Hardware::Quelvin::Config>(name);
}

Ptr<QCResetRootDirSm> CentralSm::resetRootDirSmIs(const Ptr<const Bexo::TimerWheel>& timerWheel) {
  return resetRootDirSm_.is(Zun::arguments(timerWheel), inputs_.resetRootDir, inputs_.resetStatus,
                            this, timerWheel, inputs_.featureAgentRunnability);
}

Ptr<SliceSm> CentralSm::sliceSmIs(const SliceSm::Inputs& inputs) {
  // Checked first because the next line takes the machine's key from this configuration.
  if (!inputs.hwConfig) Zun::throwNullArgumentException("hwConfig");
  return sliceSm_.is(inputs.hwConfig->name(), inputs);
}

}  // namespace QuelvinCentral
