#pragma once

#include "QuelvinCentral/Common.h"
#include "QuelvinCentral/agent/PluginLoader.h"
#include "QuelvinCentral/featureagent/FeatureAgentRunnabilitySm.h"
#include "QuelvinCentral/featureagent/FeatureAgentStatusAggrSm.h"
#include "QuelvinCentral/featureagent/ShutdownAgentConfigCollSm.h"
#include "QuelvinCentral/redundancy/ChipRedundancyInfoSm.h"
#include "QuelvinCentral/redundancy/PcieRemovalRedundantFapSm.h"
#include "QuelvinCentral/slice/CentralSm.h"
#include "platform/Agent.h"
#include "platform/AgentBase.h"
#include "platform/companion/CardHealth.h"
#include "platform/companion/StageSm.h"

namespace QuelvinCentral {

/// The root object, which owns everything else. Once its mounts are complete it is told its role.
/// The active supervisor's agent builds all its machines at once. The standby's only joins the
/// switchover stages, and builds them when the switchover reaches "ModuleConfigUpdate".
class QuelvinCentralAgent : public AgentBase::CAgent {
  ZUN_HEAP_TYPE(QuelvinCentral, QuelvinCentralAgent)

  // The order is that of destruction. Above all, the slices shut down while chip redundancy and the
  // feature-agent machines still listen.
  ZUN_CHILD(Bexo::TimerWheel, timerWheel)
  ZUN_CHILD(Bexo::TimerWheel, timerWheel2)
  ZUN_REFERENCE(QCConfig, centralConfig)
  ZUN_REFERENCE(QCStatus, centralStatus)
  ZUN_CHILD(AgentBase::StagesHelper, bootStagesHelper)
  ZUN_CHILD(StageStatus, stageStatus)
  ZUN_NAMED_CHILD(Vorn::PktDrv, pktDrv)
  ZUN_CHILD(LogicalFap::FapIdNotifyingSet, validFapId)
  ZUN_CHILD(LogicalFap::FapIdNotifyingSet, preprovisionedFapIds)
  ZUN_CHILD(LogicalFap::FapIdNotifyingSet, invalidFapId)
  ZUN_REFERENCE(StageSmHelper, stageSmHelper)
  ZUN_OWNED(DmaReadySm, dmaReadySm)
  ZUN_OWNED(ModuleConfigUpdateStageSm, moduleConfigUpdateStageSm)
  ZUN_OWNED(LaunchConfigUpdateStageSm, launchConfigUpdateStageSm)
  ZUN_NAMED_CHILD(Vorn::OperationalModeMounter, operationalModeMounter)
  ZUN_NAMED_CHILD(SchanAccel::CoprocessorStatus, aggrCopStatus)
  ZUN_CHILD(SchanAccel::CoprocessorStatusAdapterSm, copStatusAdapter)
  ZUN_REFERENCE(PrimaryInfo, primaryInfo)
  ZUN_REFERENCE(LogicalFap::LogicalFapInfo, logicalFapInfo)
  ZUN_REFERENCE(SliceInfoCol, sliceInfoCol)
  ZUN_REFERENCE(SliceUpdateEventCol, sliceUpdateEventCol)
  ZUN_OWNED(PcieRemovalRedundantFapSm, pcieRemovalRedundantFapSm)
  ZUN_OWNED(CentralSm, centralSm)
  ZUN_REFERENCE(Hux::HuxStatus, huxStatus)
  ZUN_OWNED(ChipRedundancyInfoSm, chipRedundancyInfoSm)
  ZUN_CHILD(FeatureAgentAggrModStatusCollSm, aggrFeatureAgentModStatusCollSm)
  ZUN_CHILD(Vorn::CardHealth::CardPresenceSm, cardPresenceSm)
  ZUN_CHILD(CardHealth::ActionSm, cardHealthActionSm)
  ZUN_CHILD(ShutdownAgentConfigCollSm, shutdownAgentConfigCollSm)
  ZUN_REFERENCE(Zun::Dir, userDefinedAgentConfigDir)
  ZUN_REFERENCE(AgentLib::UserDefinedAgentStatusDir, userLaunchStatusDir)
  ZUN_REFERENCE(AgentLib::UserDefinedAgentConfigDir, userLaunchConfigDir)
  ZUN_OWNED(AgentLib::UserLaunchConfigSm, userLaunchConfigSm)
  ZUN_REFERENCE(FeatureAgentRunnability, featureAgentRunnability, featureAgentRunnabilityFactory())
  ZUN_OWNED(FeatureAgentRunnabilitySm, featureAgentRunnabilitySm)
  ZUN_CHILD(Agent::StartupModeConfig, startupModeConfig)
  ZUN_CHILD(Agent::StartupModeStatus, startupModeStatus)
  ZUN_REFERENCE(Agent::StartupStatus, startupStatus)
  ZUN_CHILD(Agent::StartupModeSm, startupModeSm)
  ZUN_CHILD(AgentBase::StagesHelper, ssoStagesHelper)
  ZUN_CHILD(PluginLoader, pluginLoader)
  ZUN_CHILD(Redundancy::RedundancyModeActiveSm, redundancySm)
  ZUN_REFERENCE(Zun::Dir, rewriteBasePathEcmp)
  ZUN_REFERENCE(Zun::Dir, rewriteBasePathLag)
  ZUN_REFERENCE(Zun::Dir, supFastSwitchoverPciDirPath)

  explicit QuelvinCentralAgent(String name) : CAgent(std::move(name)) {}
  ~QuelvinCentralAgent() override;

  void doMountsComplete(Ombrel::MountStatus status,
                        const Ptr<Ombrel::EntityManager>& entityManager) override;
  void doPreInit() override;
  void doInit() override;
  void handleStageProgressionComplete(const String& stageClass,
                                      const String& instanceName) override;
  void doStage(const String& stageClass, const String& stage) override;

  void doActive();
  void doStandby();
  /// Builds the active agent, the first time it is called.
  void doStartAgent();
  bool started() const { return started_; }

  /// Joins a boot stage that the agent then completes as soon as it starts.
  void doBootStageReady(const String& stage);

  // The mutators that add attributes of the agent to their arguments. Only the arguments given
  // decide whether the machine held is kept.
  Ptr<DmaReadySm> dmaReadySmIs();
  Ptr<ModuleConfigUpdateStageSm> moduleConfigUpdateStageSmIs();
  Ptr<LaunchConfigUpdateStageSm> launchConfigUpdateStageSmIs();
  Ptr<PcieRemovalRedundantFapSm> pcieRemovalRedundantFapSmIs(
      const Ptr<const Hardware::PciDeviceStatusDir>& pciDeviceStatusDir,
      const Ptr<const Zun::Dir>& modConfigDirDir, const Ptr<const Zun::Dir>& modStatusDirDir,
      const Ptr<Zun::Dir>& pciDir, std::uint32_t activeCellId);
  /// The caller leaves the four slice records of `given` empty.
  Ptr<CentralSm> centralSmIs(const CentralSm::Inputs& given);
  Ptr<ChipRedundancyInfoSm> chipRedundancyInfoSmIs(
      const Ptr<const QCConfig>& qcConfig,
      const Ptr<const Stage::CompletionStatusDir>& completionStatusDir,
      const Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
      const Ptr<Stage::FatalError>& fatalError);
  Ptr<AgentLib::UserLaunchConfigSm> userLaunchConfigSmIs();
  Ptr<FeatureAgentRunnabilitySm> featureAgentRunnabilitySmIs(
      const Ptr<Zun::Dir>& launcherFeatureDir);

 private:
  /// Empty when the entity is missing or of another type.
  template <class T = Zun::Dir>
  Ptr<T> lookUp(std::string_view path) const {
    return entityManager()->getEntity<T>(path);
  }
  String inCell(const String& relativePath) const { return cellPrefix() + '/' + relativePath; }

  void announceFlowTables(const Ombrel::EntityManager& entityManager);

  // Startup.cpp
  /// As `lookUp`, for an entity that the agent cannot run without: its absence is fatal.
  template <class T = Zun::Dir>
  Ptr<T> require(const String& path) const;
  void announceEoamSupport();
  void decideStartupMode();
  void resumeAfterUpgrade();
  Ptr<FeatureAgentModStatusDir> startFeatureAgentMachines();
  void startPciWatch();
  void startCentralSm(const Ptr<const FeatureAgentModStatusDir>& aggregate);
  void startCardMachines();

  // Stages.cpp
  void makeStagesHelper(Zun::Child<AgentBase::StagesHelper>& helper, const String& stageClass);
  void doBootStage(const String& stage);
  void doSwitchoverStage(const String& stage);
  bool checkIsFrellinFamily();

  // Standby.cpp
  void populateFapId();
  void cleanInvalidFapId();
  void populatePendingModuleConfigUpdateFapId();

  // FastRewrite.cpp
  void checkRewriteScriptLaunch();
  bool checkPciDevicesOfOldActiveGone();
  void runRewriteScript();

  // Set by doInit, so that the start-up looks up the very paths that were mounted.
  static String bcmaccelPath;
  static String redundancySupportStatusPath;
  static String featureAgentCentralConfigPath;
  static String featureAgentCentralStatusPath;

  bool started_ = false;
};

Ptr<QuelvinCentralAgent> quelvinCentralAgentFactory(const String& name);

}  // namespace QuelvinCentral
