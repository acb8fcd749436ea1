#pragma once

#include "QuelvinCentral/slice/ModStatusReadySm.h"
#include "QuelvinCentral/slice/QCResetRootDirSm.h"
#include "QuelvinCentral/slice/SliceSm.h"
#include "platform/AgentLib.h"
#include "platform/Redundancy.h"

namespace QuelvinCentral {

class QuelvinCentralAgent;

/// The hub of slice management. It keeps one `SliceSm` for each hardware configuration, owns the
/// reset requests and the readiness watcher, and holds what the slices share.
class CentralSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, CentralSm)

  struct Inputs {
    Ptr<const Zun::Dir> hwConfigDir;
    Ptr<Zun::Dir> modConfigDir;
    Ptr<const Zun::Dir> modStatusDir;
    Ptr<WarmModules> warmModules;
    Ptr<const Zun::Dir> resetRootDir;
    Ptr<ResetStatus> resetStatus;
    Ptr<CardHealth::PowerOffConfigDir> powerOffConfigDir;
    Ptr<Zun::Dir> launcherFeatureDir;
    Ptr<Zun::Dir> launcherConfigDir;
    Ptr<SchanAccel::CoprocessorStatus> aggrCopStatus;
    Ptr<const Bexo::TimerWheel> timerWheel;
    Ptr<QCConfig> centralConfig;
    Ptr<const QCStatus> centralStatus;
    Ptr<StageStatus> stageStatus;
    Ptr<Power::SoftwareFuse> powerFuse;
    Ptr<Redundancy::RedundancySupportStatus> redundancySupportStatus;
    Ptr<const AgentLib::UserDefinedAgentStatusDir> userLaunchStatusDir;
    Ptr<AgentLib::UserDefinedAgentConfigDir> userLaunchConfigDir;
    Ptr<FeatureAgentModConfigDir> featureAgentModConfigDir;
    Ptr<const FeatureAgentModStatusDir> featureAgentModStatusColl;
    Ptr<PrimaryInfo> primaryInfo{};
    Ptr<LogicalFap::LogicalFapInfo> logicalFapInfo{};
    Ptr<SliceInfoCol> sliceInfoCol{};
    Ptr<SliceUpdateEventCol> sliceUpdateEventCol{};
    Ptr<FeatureAgentRunnability> featureAgentRunnability;
    Ptr<Ombrel::EntityManager> entityManager;

    bool operator==(const Inputs&) const = default;
  };

  ZUN_INPUT(Zun::Dir, hwConfigDir)
  ZUN_OWNED(QCResetRootDirSm, resetRootDirSm)
  ZUN_CHILD(ModStatusReadySm, modStatusReadySm)
  ZUN_INPUT(ModStatusReady, modStatusReady)
  ZUN_OWNED_BY_NAME(SliceSm, sliceSm)
  /// What each slice has published, so that it can be withdrawn: the FapIds of its coprocessors
  /// since its last shutdown, and the FapIds that it has made warm.
  ZUN_MAP(String, SchanAccel::Fapmask, sliceToFapMask)
  ZUN_MAP(String, Ptr<LogicalFap::FapIdNotifyingSet>, sliceToFapMap)

  CentralSm(QuelvinCentralAgent* agent, Inputs inputs);
  /// Shuts every slice down.
  ~CentralSm() override { zunReleaseChildren(); }

  QuelvinCentralAgent* agent() const { return agent_; }
  const Inputs& inputs() const { return inputs_; }

  Ptr<QCResetRootDirSm> resetRootDirSmIs(const Ptr<const Bexo::TimerWheel>& timerWheel);
  Ptr<SliceSm> sliceSmIs(const SliceSm::Inputs& inputs);

  /// Empty while the slice agent has published nothing.
  Ptr<const ModuleStatusDir> getModStatusDir(const String& slice) const;
  /// Whether the FapId is in the set of any slice.
  bool isKeptWarm(FapId fapId) const;
  /// A slice whose card was swapped publishes the old chip until its next generation runs. If that
  /// chip has moved to another slice, only that one may withdraw it.
  bool isChipOfAnother(FapId fapId, const String& slice) const;
  /// These two withdraw a slice's warm modules and its coprocessors. Both do nothing during the
  /// first pass.
  void doSystemStatusDel(const String& slice);
  void doAggrCopStatusDel(const String& slice);

  /// The shadow keeps the highest generation ever issued where a restart cannot lose it.
  void doShadowInfoSetup();
  void doShadowRunningGenIdUpdate(std::uint32_t runningGenId);
  /// The highest generation issued before this process started.
  std::uint32_t initialRunningGenId() const { return initialRunningGenId_; }

  void doRedundancySupportStatus(const Ptr<const Hardware::Quelvin::Config>& hwConfig);
  void loadPlugins(const Ptr<const Hardware::Quelvin::Config>& hwConfig);
  bool pluginsLoaded() const { return pluginsLoaded_; }

  bool initialized() const { return initialized_; }

 private:
  void handleInitialized();
  void cleanupStaleSlices();
  void withdrawOrphanedWarmModules();
  void handleSlice(const String& name);
  void handleModStatusReady(const String& name);
  /// Empty when the entry is missing or foreign.
  Ptr<const Hardware::Quelvin::Config> hwConfigOf(const String& name) const;

  QuelvinCentralAgent* agent_;
  const Inputs inputs_;
  bool pluginsLoaded_ = false;
  bool shadowInfoSetupComplete_ = false;
  /// Mapped for the life of the process.
  std::uint32_t* shadowInfo_ = nullptr;
  std::uint32_t initialRunningGenId_ = 0;
  bool initialized_ = false;
};

}  // namespace QuelvinCentral
