// What the central state machine does on behalf of its slices.
#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/agent/Toggles.h"
#include "QuelvinCentral/slice/CentralSm.h"
#include "platform/Dmamem.h"
#include "platform/companion/Paths.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {
namespace {

constexpr const char* defaultDmaOwner = "@/src/QuelvinCentral/QuelvinCentralAgent";

// Four models qualify at all times, two more only while their toggle is on.
bool supportsSwitchover(QuelvinModel model) {
  using enum QuelvinModel;
  if (model == model6 || model == model7 || model == model27 || model == model30) return true;
  return toggleFrellinSsoEnabled() && (model == frellin || model == model43);
}

}  // namespace

Ptr<const ModuleStatusDir> CentralSm::getModStatusDir(const String& slice) const {
  TRACE(3, " Slice: ", slice);
  return inputs_.modStatusDir->entityPtr<ModuleStatusDir>(slice);
}

bool CentralSm::isKeptWarm(FapId fapId) const {
  for (const auto& [slice, warm] : sliceToFapMap()) {
    if (warm->fapIdHas(fapId)) return true;
  }
  return false;
}

// Say the slice now records FapId 9 but once published 4. If another slice records 4, this is true
// and 4 is left alone; if no slice records it, this is false and 4 may be withdrawn.
bool CentralSm::isChipOfAnother(FapId fapId, const String& slice) const {
  const SliceInfoCol& records = *inputs_.sliceInfoCol;
  return records.slice(slice).fapId != fapId && records.fapIdToSliceHas(fapId);
}

void CentralSm::doSystemStatusDel(const String& slice) {
  if (!initialized_) return;
  TRACE(0, " Slice: ", slice);
  const Ptr<LogicalFap::FapIdNotifyingSet> warm = sliceToFapMap(slice);
  if (!warm) return;
  TRACE(6, " Removing slice: ", slice, " from warmModules");
  for (const FapId fapId : warm->fapId()) {
    if (!isChipOfAnother(fapId, slice)) inputs_.warmModules->fapDel(fapId);
  }
  // Dropped last, because the loop above reads the set to learn what to withdraw. From here on
  // isKeptWarm no longer counts this slice.
  sliceToFapMapDel(slice);
}

// Deletes a coprocessor only if its whole mask lies within the slice's. For a slice mask of 1 and
// 2, a coprocessor on 1 is deleted, one on 2 and 3 is kept because 3 lies outside, and one on 4 is
// not considered.
void CentralSm::doAggrCopStatusDel(const String& slice) {
  if (!initialized_) return;
  TRACE(6, " Slice: ", slice);
  const SchanAccel::Fapmask sliceMask = sliceToFapMask(slice);
  if (sliceMask.empty()) return;
  const auto meetsSlice = [&](const SchanAccel::Coprocessor& coprocessor) {
    // Works on a copy, since the intersection is written into its left operand.
    SchanAccel::Fapmask shared = coprocessor.fapmask;
    shared &= sliceMask;
    return !shared.empty();
  };
  for (const String& name : inputs_.aggrCopStatus->coprocessor().keysWhere(meetsSlice)) {
    SchanAccel::Fapmask outside = inputs_.aggrCopStatus->coprocessor(name).fapmask;
    outside -= sliceMask;
    if (outside.empty()) {
      inputs_.aggrCopStatus->coprocessorDel(name);
    } else {
      TRACE(0, " Keeping coprocessor ", name, ": its mask reaches outside slice ", slice);
    }
  }
}

// Has to run before doShadowRunningGenIdUpdate, which asserts the mapped pointer. Later calls
// return at once, so the initial generation is read a single time.
void CentralSm::doShadowInfoSetup() {
  TRACE(0);
  if (shadowInfoSetupComplete_) return;
  const char* processName = dmamem_lib::Manager::agentName;
  // The pointer is still null here, but sizeof does not evaluate its operand; it only yields the
  // size of one 32-bit counter.
  const std::uintptr_t dmaAddr = dmamem_alloc_func(agentName, sizeof *shadowInfo_,
                                                   processName ? processName : defaultDmaOwner, 0);
  ZUN_ASSERT(dmaAddr);
  void* ptr = dmamem_map(agentName, 1, 0, 0);
  ZUN_ASSERT(ptr);
  shadowInfo_ = static_cast<std::uint32_t*>(ptr);
  shadowInfoSetupComplete_ = true;
  // Taken before this process can raise the shadow, so it remains the value that was found at
  // startup.
  initialRunningGenId_ = *shadowInfo_;
  TRACE(0, " initialRunningGenId: ", initialRunningGenId_);
}

void CentralSm::doShadowRunningGenIdUpdate(std::uint32_t runningGenId) {
  ZUN_ASSERT_AS(shadowInfo_, "info");
  TRACE(0, " runningGenId: ", runningGenId, " shadowRunningGenId: ", *shadowInfo_);
  // The shadow only rises: at 7, a generation of 5 changes nothing, while 9 is stored.
  if (*shadowInfo_ < runningGenId) *shadowInfo_ = runningGenId;
}

void CentralSm::doRedundancySupportStatus(const Ptr<const Hardware::Quelvin::Config>& hwConfig) {
  TRACE(3);
  const auto chip = hwConfig->firstTridentConfig();
  ZUN_ASSERT_AS(chip, "chipIter");
  // The first chip's model answers for the whole system. Fast uplink transition has a toggle of
  // its own and does not depend on the result for switchover.
  inputs_.redundancySupportStatus->ssoSupportedIs(supportsSwitchover(chip->model()));
  inputs_.redundancySupportStatus->uplinkFastTransitionSupportedIs(
      chip->model() == QuelvinModel::frellin && toggleSupUplinkFastSwitchoverEnabled());
}

void CentralSm::loadPlugins(const Ptr<const Hardware::Quelvin::Config>& hwConfig) {
  TRACE(3);
  agent_->pluginLoader()->doLoadPlugins(hwConfig, inputs_.userLaunchConfigDir);
  // Set once loading has returned. The method does not consult the flag itself, so calling it
  // again loads again.
  pluginsLoaded_ = true;
}

}  // namespace QuelvinCentral
