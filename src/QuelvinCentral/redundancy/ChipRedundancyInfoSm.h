#pragma once

#include "QuelvinCentral/slice/SliceInfo.h"
#include "QuelvinCentral/slice/SliceUpdateEvent.h"
#include "platform/Stage.h"

namespace QuelvinCentral {

/// Keeps the chips of the enabled slices grouped into logical FAPs, as a rule with one primary
/// each, and is the only writer of that grouping and of the primary record. Both outlive the agent,
/// so it starts by reconciling them with the slices that have recorded themselves by then.
///
/// A hitless reload cannot survive a change of primary. During one, roles come from the stored
/// list, and losing the primary asks for a reboot. With an input missing the machine stays inert.
class ChipRedundancyInfoSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, ChipRedundancyInfoSm)

  struct Inputs {
    Ptr<PrimaryInfo> primaryInfo;
    Ptr<LogicalFap::LogicalFapInfo> logicalFapInfo;
    Ptr<const SliceInfoCol> sliceInfoCol;
    Ptr<SliceUpdateEventCol> sliceUpdateEventCol;
    Ptr<const QCConfig> qcConfig;
    Ptr<const Hux::HuxStatus> huxStatus;
    Ptr<const Stage::CompletionStatusDir> bootCompletionStatusDir;
    Ptr<const Redundancy::RedundancyStatus> redundancyStatus;
    Ptr<Stage::FatalError> fatalErrorRequest;
  };

  ZUN_INPUT(SliceUpdateEventCol, sliceUpdateEventCol)
  ZUN_CHILD(Stage::HuxCompletionDetector, huxCompletionDetector)

  explicit ChipRedundancyInfoSm(Inputs inputs);

 private:
  using Group = LogicalFap::LogicalFap;

  // ChipRedundancyInfoSm.cpp
  void handleInitialized();
  void handleSliceUpdateEvent();
  void handleSliceUpdateEvent(const String& sliceId);
  void createFatalErrorForTWXDuringVRU(const String& sliceId, SliceUpdateEvent event);
  /// The record of the slice that a member belongs to; the default value if there is none.
  SliceInfo sliceOf(FapId member) const;
  /// The logical FAP that the chip names, if the chip is a member of it.
  Ptr<Group> groupOf(const SliceInfo& chip) const;
  bool isPrimary(const SliceInfo& chip) const;
  void unmapCoprocessor(FapId fapId, LogicalFap::CoprocessorId copId);

  // Membership.cpp
  void doSliceEnabled(const String& sliceId);
  LogicalFap::FapRole roleOfNewcomer(FapId fapId, bool isFirstMember) const;
  void doSliceDisabled(const String& sliceId);
  void replaceLostPrimary(Group& group, const SliceInfo& lost);
  void doSliceReset(const String& sliceId);
  void promote(Group& group, FapId member, const SliceInfo& chip, const char* operation);

  // Reconciliation.cpp
  void doReconciliation();
  void reconcileMembers(LogicalFap::LogicalFapId id, Group& group);

  const Inputs inputs_;
  bool initialized_ = false;
};

Ptr<ChipRedundancyInfoSm> chipRedundancyInfoSmFactory(const ChipRedundancyInfoSm::Inputs& inputs);

inline bool sliceIsRedundant(const SliceInfo& sliceInfo) {
  return sliceInfo.opMode == SliceOperationalMode::redundant;
}

/// Records a redundant slice whose chip is primary, and logs it if that is news.
void setPrimaryInfo(const Ptr<PrimaryInfo>& primaryInfo, const SliceInfo& sliceInfo);

}  // namespace QuelvinCentral
