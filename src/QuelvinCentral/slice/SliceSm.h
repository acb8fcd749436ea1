#pragma once

#include "QuelvinCentral/slice/FeatureAgentRunnability.h"
#include "QuelvinCentral/slice/QuelvinWatchdogMonitorSm.h"
#include "QuelvinCentral/slice/SliceInfo.h"
#include "QuelvinCentral/slice/SliceUpdateEvent.h"
#include "platform/Ombrel.h"
#include "platform/companion/CardHealth.h"

namespace QuelvinCentral {

class CentralSm;

/// The life of one slice. It is enabled when its hardware configuration is complete and allowed,
/// runs when its slice agent reports the state that was asked for, and is shut down when the
/// configuration stops being usable or goes.
///
/// Its mount group usually completes inside the constructor, so all of that can happen before the
/// machine is in the central machine's registry. If a foreign entity holds the place of its module
/// configuration, `modConfigDir` is empty and the machine does nothing at all.
class SliceSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, SliceSm)

  struct Inputs {
    Ptr<const Hardware::Quelvin::Config> hwConfig;
    Ptr<FeatureAgentRunnability> featureAgentRunnability;
    /// The owner.
    CentralSm* centralSm;
    Ptr<PrimaryInfo> primaryInfo;
    Ptr<LogicalFap::LogicalFapInfo> logicalFapInfo;
    Ptr<SliceInfoCol> sliceInfoCol;
    Ptr<SliceUpdateEventCol> sliceUpdateEventCol;

    bool operator==(const Inputs&) const = default;
  };

  ZUN_INPUT(Hardware::Quelvin::Config, hwConfig)
  /// What the slice agent is asked for, and what it reports.
  ZUN_REFERENCE(ModuleConfigDir, modConfigDir)
  ZUN_SUBSCRIPTION(ModuleStatusDir, modStatusDir)
  ZUN_INPUT(QCStatus, centralStatus, handleAllSlicesAllowed)
  /// What the feature agents are asked for, and what all of them have reached.
  ZUN_REFERENCE(FeatureAgentModConfig, featureAgentModConfig)
  ZUN_INPUT(FeatureAgentModStatus, featureAgentModStatus, handleFeatureAgentInitState)
  ZUN_INPUT(Ombrel::MountGroup, sliceMountGroup, handleSliceMountComplete)
  ZUN_CHILD(QuelvinWatchdogMonitorSm, watchdogMonitorSm)
  BEXO_TIMER(timerWheel, handleInitStateTimeout)

  /// The longest that the feature agents can hold a state back from the slice agent.
  static constexpr Zun::Seconds initStateTimeout = 180.0;

  explicit SliceSm(Inputs inputs);
  ~SliceSm() override { doSliceShutdown(); }

  const String& name() const { return hwConfig_->name(); }
  bool initialized() const { return initialized_; }
  bool enabled() const { return enabled_; }
  /// Whether the module is meant to run. Neither flag alone says so: the stored state lags while
  /// the feature agents are waited for, and `enabled` starts false in a restarted agent.
  bool isInService() const;

  /// Moves the slice to its next generation. A disabling state reaches the slice agent at once, an
  /// enabling one when the feature agents have reached it.
  void doReset(bool enable, bool quickExit);
  /// Withdraws the warm modules that the slice has published, and its own FapId, which an earlier
  /// run or the other supervisor may have left warm.
  void withdrawWarmModules();
  /// Asks for the card to be switched off, if it has power control.
  void doPowerOff(FapId fapId, const String& reason);

  void modStatusDirIs(const Ptr<const ModuleStatusDir>& dir);
  Ptr<const ModuleStatusDir> modStatusDirDel();

 private:
  CentralSm* centralSm() const { return inputs_.centralSm; }

  // SliceSm.cpp
  void handleInitialized();
  void handleSliceMountComplete();
  void handleTrident(const String& key);
  void handleAllSlicesAllowed();
  void handleConfigComplete();
  bool hasUsableConfig() const;
  void recordChip(const Hardware::Quelvin::TridentConfig& chip);
  void doEnabledSlice();
  bool storedConfigMatches() const;
  bool isMemberOfLogicalFap() const;
  bool needsDisabling() const;
  void doSliceShutdown();

  // SliceInitState.cpp
  void timerWheelIs(const Ptr<const Bexo::TimerWheel>& wheel);
  void rewriteModuleConfig();
  void postUpdateEvent(bool wasEnabled, bool enable);
  bool isPrimaryWithTwin() const;
  void setFeatureAgentInitState(const ModuleInitState& state);
  void handleFeatureAgentInitState();
  void handleInitStateTimeout();
  void setInitState(const ModuleInitState& state);
  void releaseInitialFapIds();
  void setQuickExitInitState(const ModuleInitState& state);

  // SliceRunning.cpp
  void handleModStatusDir();
  void handleSliceRunning();
  void publishCoprocessors(std::uint32_t runningGenId);
  void publishWarmModules();

  const Inputs inputs_;
  FapId fapId_;
  LogicalFap::CoprocessorId copId_ = 0;
  LogicalFap::LogicalFapId logicalFapId_ = LogicalFap::noLogicalFap;
  String chipName_;
  ChipInfo chipInfo_;
  Ptr<WarmModules> warmModules_;
  Ptr<SchanAccel::CoprocessorStatus> aggrCopStatus_;
  Ptr<QCConfig> centralConfig_;
  Ptr<CardHealth::PowerOffConfigDir> powerOffConfigDir_;
  Ptr<StageStatus> stageStatus_;
  /// The chips that a takeover may wait for. The configuration can lose them, or have them
  /// rewritten, before it goes; the wait for them ends with an enabled generation or a shutdown.
  Zun::Set<FapId> initialFapIds_;
  bool enabled_ = false;
  /// `doEnabledSlice` has run since the last shutdown. `enabled_` does not say that, because a
  /// reset also sets it for a slice that an earlier run left enabled and this one has not allowed
  /// yet.
  bool broughtUp_ = false;
  bool initialized_ = false;
};

}  // namespace QuelvinCentral
