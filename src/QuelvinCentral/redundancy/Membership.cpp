// Chips joining and leaving their logical FAP, and the switchover when the primary is lost or
// reset. Members are ordered by FapId, and the first that qualifies takes over.
#include "QuelvinCentral/redundancy/ChipRedundancyInfoSm.h"

ZUN_UNIT(ChipRedundancyInfoSm)

namespace QuelvinCentral {

using LogicalFap::FapRole;
using LogicalFap::primary_;
using LogicalFap::secondary_;

// Safe to run again for a chip that is already a member: the two mappings are written afresh, the
// stored role is kept, and the primary record is refreshed if the chip holds that role.
void ChipRedundancyInfoSm::doSliceEnabled(const String& sliceId) {
  if (!initialized_) return;
  TRACE(0, " sliceId: ", sliceId);
  const SliceInfo chip = inputs_.sliceInfoCol->slice(sliceId);
  ZUN_ASSERT_AS(chip, "an enabled slice has recorded its chip");
  LogicalFap::LogicalFapInfo& info = *inputs_.logicalFapInfo;
  info.fapIdToCopIdIs(chip.fapId, chip.copId);
  info.copIdToFapIdIs(chip.copId, chip.fapId);

  // Has to be read before logicalFapIs below, which creates the group. Asked afterwards, the
  // answer would be that the group exists, and no chip would ever count as its first member.
  const bool isFirstMember = !info.logicalFapHas(chip.logicalFapId);
  if (isFirstMember) {
    TRACE(1, " Creating a new LogicalFap ", chip.logicalFapId, " for FapId ", chip.fapId);
  }
  const Ptr<Group> group = info.logicalFapIs(chip.logicalFapId);
  // A member keeps the role it has. A chip that doSliceReset demoted therefore stays secondary
  // when its slice is enabled again.
  if (!group->fapRoleHas(chip.fapId)) {
    const FapRole role = roleOfNewcomer(chip.fapId, isFirstMember);
    TRACE(1, " Adding FapId ", chip.fapId, " to LogicalFap ", chip.logicalFapId,
          role == primary_ ? " as primary." : " as secondary.");
    group->fapRoleIs(chip.fapId, role);
  }
  // Comes after the role is stored, so that a newcomer just made primary is recorded as well as a
  // member that already was.
  if (isPrimary(chip) && sliceIsRedundant(chip)) {
    TRACE(1, " Updating PrimaryInfo with sliceId ", sliceId, " FapId ", chip.fapId, " ChipName ",
          chip.chipName);
    setPrimaryInfo(inputs_.primaryInfo, chip);
  }
}

// The stored list is taken at its word, even if that leaves two primaries or none.
FapRole ChipRedundancyInfoSm::roleOfNewcomer(FapId fapId, bool isFirstMember) const {
  const Zun::Set<FapId>& storedPrimaries = inputs_.qcConfig->primaryFapId();
  // Without a reload in progress, or with nothing stored, the order of arrival decides. Otherwise
  // the stored set does: with FapId 3 stored, FapId 5 arriving first becomes secondary, and 3
  // arriving second becomes primary.
  if (!huxCompletionDetector_->isHitlessReloadInProgress() || storedPrimaries.empty()) {
    return isFirstMember ? primary_ : secondary_;
  }
  const bool wasPrimary = storedPrimaries.contains(fapId);
  // True when the stored set gives another role than the order of arrival would have given. Only
  // that case is traced.
  if (wasPrimary != isFirstMember) {
    TRACE_IN("doSliceEnabled", 1, " VRU startup is in progress and FapId ", fapId,
             wasPrimary ? " is as a primary in QCConfig::primaryFapId."
                        : " is not marked as a primary in QCConfig::primaryFapId.");
  }
  return wasPrimary ? primary_ : secondary_;
}

void ChipRedundancyInfoSm::doSliceDisabled(const String& sliceId) {
  if (!initialized_) return;
  TRACE(0, " sliceId: ", sliceId);
  if (!inputs_.sliceInfoCol->sliceHas(sliceId)) return;
  const SliceInfo chip = inputs_.sliceInfoCol->slice(sliceId);
  ZUN_ASSERT(chip);
  const Ptr<Group> group = groupOf(chip);
  if (!group) return;

  // Read before the member is removed, because the role decides below whether a successor is
  // needed.
  const FapRole role = group->fapRole(chip.fapId);
  TRACE(1, " Removing FapId ", chip.fapId, " with role ", role, " from LogicalFap ",
        chip.logicalFapId);
  group->fapRoleDel(chip.fapId);
  // An emptied group is deleted, so the next chip to arrive counts as a first member again. It
  // also means that replaceLostPrimary gets a group with at least one member.
  if (group->fapRole().empty()) {
    TRACE(1, " Deleting LogicalFap ", chip.logicalFapId);
    inputs_.logicalFapInfo->logicalFapDel(chip.logicalFapId);
  } else if (role == primary_) {
    replaceLostPrimary(*group, chip);
  }
  unmapCoprocessor(chip.fapId, chip.copId);
}

// Expects that the lost chip has already left the group and that somebody remains, since it takes
// the first member without checking for an empty map.
void ChipRedundancyInfoSm::replaceLostPrimary(Group& group, const SliceInfo& lost) {
  constexpr const char* operation = "doSliceDisabled";
  TRACE_IN(operation, 1, " Identified an ASIC switchover in LogicalFap ", lost.logicalFapId,
           " due to a removal or power-off of the primary.");
  // No successor is chosen during a hitless reload. The group stays without a primary and the loss
  // is reported as a fatal error.
  if (huxCompletionDetector_->isHitlessReloadInProgress()) {
    createFatalErrorForTWXDuringVRU(lost.sliceId, SliceUpdateEvent::disabled);
    return;
  }
  // With members 2, 5 and 7 and FapId 2 lost, the map now begins at 5, which takes over.
  const FapId member = group.fapRole().begin()->first;
  if (const SliceInfo successor = sliceOf(member)) {
    promote(group, member, successor, operation);
  } else {
    TRACE_IN(operation, 1, " LogicalFap ", lost.logicalFapId,
             " has no primary: there is no SliceInfo for FapId ", member);
  }
}

// Unlike a disabled chip, a reset one stays in its group and only trades its role. A second reset
// event for the same chip then stops at the isPrimary check, so it does not cause a second
// switchover.
void ChipRedundancyInfoSm::doSliceReset(const String& sliceId) {
  if (!initialized_) return;
  TRACE(0, " sliceId: ", sliceId);
  constexpr const char* notHandling = " Not handling reset event.";
  if (!inputs_.sliceInfoCol->sliceHas(sliceId)) {
    TRACE(1, notHandling, " There is no SliceInfo for ", sliceId);
    return;
  }
  const SliceInfo chip = inputs_.sliceInfoCol->slice(sliceId);
  ZUN_ASSERT(chip);
  // The primary record is never cleared, so it can name a chip that has lost the role.
  if (!isPrimary(chip)) {
    TRACE(1, notHandling, " FapId ", chip.fapId, " is no primary of LogicalFap ",
          chip.logicalFapId);
    return;
  }
  const Ptr<Group> group = groupOf(chip);
  // With two members or more, the step past the reset chip further down cannot reach the end of
  // the map.
  if (group->fapRole().size() <= 1) {
    TRACE(1, notHandling, " There is no secondary to switchover to.");
    return;
  }

  TRACE(1, " Identified an ASIC switchover in LogicalFap ", chip.logicalFapId,
        " due to a reset of the primary.");
  if (huxCompletionDetector_->isHitlessReloadInProgress()) {
    createFatalErrorForTWXDuringVRU(sliceId, SliceUpdateEvent::reset);
    return;
  }
  // Picks the first member other than the chip being reset. With members 2, 5 and 7, a reset of 2
  // selects 5, and a reset of 5 selects 2.
  auto member = group->fapRole().begin();
  if (member->first == chip.fapId) ++member;
  const SliceInfo successor = sliceOf(member->first);
  // Tested before any role changes, so that a missing successor leaves the old primary in place.
  if (member->first == FapId::none() || !successor) {
    TRACE(1, notHandling, " There is no SliceInfo for FapId ", member->first);
    return;
  }
  TRACE(1, " Setting sliceId ", sliceId, " FapId ", chip.fapId, " to secondary.");
  // The old primary steps down first, so the group does not hold two primaries in between.
  group->fapRoleIs(chip.fapId, secondary_);
  promote(*group, successor.fapId, successor, __func__);
}

// The role is given in any case, but the primary record follows only for a redundant chip;
// otherwise it keeps what it held. The operation is the name of the calling step, for the trace.
void ChipRedundancyInfoSm::promote(Group& group, FapId member, const SliceInfo& chip,
                                   const char* operation) {
  TRACE_IN(operation, 1, " Setting sliceId ", chip.sliceId, " FapId ", chip.fapId,
           " to be the new primary.");
  group.fapRoleIs(member, primary_);
  if (!sliceIsRedundant(chip)) return;
  TRACE_IN(operation, 1, " Updating PrimaryInfo with sliceId ", chip.sliceId, " FapId ",
           chip.fapId);
  setPrimaryInfo(inputs_.primaryInfo, chip);
}

}  // namespace QuelvinCentral
