// Bringing what an earlier run stored into line with the slices that exist now. A FapId is stale
// when no slice has recorded it.
#include "QuelvinCentral/redundancy/ChipRedundancyInfoSm.h"

ZUN_UNIT(ChipRedundancyInfoSm)

namespace QuelvinCentral {

// The order matters. Groups are settled first, then mappings without a slice are dropped, and the
// primary record comes last because it follows the roles that the first step decided.
void ChipRedundancyInfoSm::doReconciliation() {
  TRACE(0);
  const LogicalFap::LogicalFapInfo& info = *inputs_.logicalFapInfo;
  for (const auto& [id, group] : info.logicalFap()) reconcileMembers(id, *group);

  for (const auto& [fapId, copId] : info.fapIdToCopId()) {
    if (inputs_.sliceInfoCol->fapIdToSliceHas(fapId)) continue;
    TRACE(1, " Deleting stale FapId/CopId mappings for FapId ", fapId);
    unmapCoprocessor(fapId, copId);
  }

  for (const auto& [sliceId, chip] : inputs_.sliceInfoCol->slice()) {
    if (!sliceIsRedundant(chip) || !isPrimary(chip)) continue;
    TRACE(1, " Updating stale PrimaryInfo to be sliceId ", sliceId, " FapId ", chip.fapId);
    setPrimaryInfo(inputs_.primaryInfo, chip);
  }
}

// Works in two passes: it removes the stale members, then fills the primary role if that was lost.
// With FapId 2 as a stale primary, 5 stale and 7 live, losing 2 sets the flag, 5 goes as well, and
// 7 becomes primary.
void ChipRedundancyInfoSm::reconcileMembers(LogicalFap::LogicalFapId id, Group& group) {
  constexpr const char* operation = "doReconciliation";
  TRACE_IN(operation, 9, " Reconciling LogicalFap ", id, " which has ", group.fapRole().size(),
           " Faps.");
  bool lostPrimary = false;
  for (const auto& [fapId, role] : group.fapRole()) {
    TRACE_IN(operation, 9, " Reconciling Fap ", fapId);
    if (inputs_.sliceInfoCol->fapIdToSliceHas(fapId)) {
      TRACE_IN(operation, 9, " Fap ", fapId, " is not stale.");
      continue;
    }
    TRACE_IN(operation, 1, " Removing stale FapId ", fapId, " with role ", role,
             " from LogicalFap ", id);
    group.fapRoleDel(fapId);
    // The flag is not raised when the primary was the last member, as nobody is left to take over.
    if (role == LogicalFap::primary_ && !group.fapRole().empty()) {
      TRACE_IN(operation, 1, " Identified a stale ASIC switchover in LogicalFap ", id,
               " due to a removal or power-off of the primary.");
      lostPrimary = true;
    }
  }

  // Tested before the flag is read, since members removed after the primary may have emptied the
  // group.
  if (group.fapRole().empty()) {
    TRACE_IN(operation, 1, " Deleting LogicalFap ", id);
    inputs_.logicalFapInfo->logicalFapDel(id);
    return;
  }
  // Roles stay as stored unless a primary was removed here.
  if (!lostPrimary) return;
  // Chosen only now, when every member that is left is live.
  const auto firstMember = group.fapRole().begin();
  ZUN_ASSERT(firstMember != group.fapRole().end());
  if (const SliceInfo successor = sliceOf(firstMember->first)) {
    TRACE_IN(operation, 1, " Setting sliceId ", successor.sliceId, " FapId ", successor.fapId,
             " to be the new primary.");
    // Only the role is set. The last loop of doReconciliation finds it and updates the primary
    // record.
    group.fapRoleIs(successor.fapId, LogicalFap::primary_);
  }
}

}  // namespace QuelvinCentral
