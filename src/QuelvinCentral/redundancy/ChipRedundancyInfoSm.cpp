#include "QuelvinCentral/redundancy/ChipRedundancyInfoSm.h"

#include "QuelvinCentral/agent/LogMessages.h"
#include "QuelvinCentral/agent/Toggles.h"

ZUN_UNIT(ChipRedundancyInfoSm)

namespace QuelvinCentral {

ChipRedundancyInfoSm::ChipRedundancyInfoSm(Inputs inputs) : inputs_(std::move(inputs)) {
  sliceUpdateEventColIs(inputs_.sliceUpdateEventCol);
  handleInitialized();
}

void ChipRedundancyInfoSm::sliceUpdateEventColDispatch(const Dovel::Change& change) {
  if (const String* sliceId = change.keyIn(SliceUpdateEventCol::eventAttr)) {
    handleSliceUpdateEvent(*sliceId);
  }
}

void ChipRedundancyInfoSm::handleInitialized() {
  TRACE(0);
  const Inputs& in = inputs_;
  if (!in.primaryInfo || !in.logicalFapInfo || !in.sliceInfoCol || !in.sliceUpdateEventCol ||
      !in.qcConfig || !in.huxStatus || !in.bootCompletionStatusDir || !in.redundancyStatus ||
      !in.fatalErrorRequest) {
    TRACE(0, " An input is missing. Staying inert.");
    return;
  }
  huxCompletionDetectorIs(in.huxStatus, in.bootCompletionStatusDir, in.redundancyStatus);
  doReconciliation();
  initialized_ = true;
  handleSliceUpdateEvent();
}

// The events that were posted before this machine existed.
void ChipRedundancyInfoSm::handleSliceUpdateEvent() {
  if (!initialized_) return;
  TRACE(0);
  for (const auto& [sliceId, event] : sliceUpdateEventCol_->event()) {
    if (inputs_.sliceInfoCol->sliceHas(sliceId)) handleSliceUpdateEvent(sliceId);
  }
  inputs_.sliceUpdateEventCol->eventDelAll();
}

void ChipRedundancyInfoSm::handleSliceUpdateEvent(const String& sliceId) {
  if (!initialized_ || !sliceUpdateEventCol_->eventHas(sliceId)) return;
  TRACE(9, " sliceId: ", sliceId);
  switch (sliceUpdateEventCol_->event(sliceId)) {
    case SliceUpdateEvent::disabled:
      doSliceDisabled(sliceId);
      break;
    case SliceUpdateEvent::enabled:
      doSliceEnabled(sliceId);
      break;
    case SliceUpdateEvent::reset:
      if (toggleFrellinSwitchoverOnHitfulResetEnabled()) doSliceReset(sliceId);
      break;
    default:
      ZUN_ASSERT_AS(false, "unknown slice update event");
  }
  inputs_.sliceUpdateEventCol->eventDel(sliceId);
}

void ChipRedundancyInfoSm::createFatalErrorForTWXDuringVRU(const String& sliceId,
                                                           SliceUpdateEvent event) {
  if (!initialized_) return;
  TRACE(0);
  ZUN_ASSERT(event == SliceUpdateEvent::disabled || event == SliceUpdateEvent::reset);
  const char* cause =
      event == SliceUpdateEvent::disabled ? "removed or powered off" : "hitfully reset";
  // Reload-cause histories hold these texts as they are, spelling included.
  Stage::FatalError& request = *inputs_.fatalErrorRequest;
  request.rebootReasonIs("TWX occured during VRU");
  request.reloadCauseDescIs(
      Zun::_fmt("Primary switchcard %s was %s which lead to a TWX occuring during VRU.",
                sliceId.c_str(), cause));
  request.requestRebootIs(Stage::FatalError::ResetMode::reboot);
}

SliceInfo ChipRedundancyInfoSm::sliceOf(FapId member) const {
  const SliceInfoCol& records = *inputs_.sliceInfoCol;
  return records.fapIdToSliceHas(member) ? records.slice(records.fapIdToSlice(member))
                                         : SliceInfo();
}

Ptr<ChipRedundancyInfoSm::Group> ChipRedundancyInfoSm::groupOf(const SliceInfo& chip) const {
  const Ptr<Group> group = inputs_.logicalFapInfo->logicalFap(chip.logicalFapId);
  return group && group->fapRoleHas(chip.fapId) ? group : nullptr;
}

bool ChipRedundancyInfoSm::isPrimary(const SliceInfo& chip) const {
  const Ptr<Group> group = groupOf(chip);
  return group && group->fapRole(chip.fapId) == LogicalFap::primary_;
}

void ChipRedundancyInfoSm::unmapCoprocessor(FapId fapId, LogicalFap::CoprocessorId copId) {
  LogicalFap::LogicalFapInfo& info = *inputs_.logicalFapInfo;
  info.fapIdToCopIdDel(fapId);
  // Another chip may have taken the coprocessor id since.
  if (info.copIdToFapId(copId) == fapId) info.copIdToFapIdDel(copId);
}

Ptr<ChipRedundancyInfoSm> chipRedundancyInfoSmFactory(const ChipRedundancyInfoSm::Inputs& inputs) {
  return ChipRedundancyInfoSm::ChipRedundancyInfoSmIs(inputs);
}

void setPrimaryInfo(const Ptr<PrimaryInfo>& primaryInfo, const SliceInfo& sliceInfo) {
  if (primaryInfo->sliceId() != sliceInfo.sliceId || primaryInfo->fapId() != sliceInfo.fapId) {
    Zun::log(QUELVIN_NEW_PRIMARY, sliceInfo.sliceId);
  }
  primaryInfo->chipNameIs(sliceInfo.chipName);
  primaryInfo->sliceIdIs(sliceInfo.sliceId);
  primaryInfo->fapIdIs(sliceInfo.fapId);
}

}  // namespace QuelvinCentral
