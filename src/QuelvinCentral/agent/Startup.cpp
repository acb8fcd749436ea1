// Building the active agent. Each machine makes its first pass over the stored state while it is
// being made, so the order in which they are made is the order in which they first act.
#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/agent/QuelvinCentralHuxPStoreHelper.h"
#include "QuelvinCentral/agent/Toggles.h"
#include "platform/Features.h"
#include "platform/companion/Paths.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

// The body stands here and not in the header, so only code in this file can instantiate it. The
// failure text names both the type and the path, which tells the many required entities apart.
template <class T>
Ptr<T> QuelvinCentralAgent::require(const String& path) const {
  Ptr<T> entity = lookUp<T>(path);
  ZUN_ASSERT_AS(entity, Zun::text(T::zunType.name, " at ", path).c_str());
  return entity;
}

void QuelvinCentralAgent::doActive() {
  TRACE(0);
  doStartAgent();
}

void QuelvinCentralAgent::doStartAgent() {
  TRACE(0);
  // The flag is raised before any work is done, so a repeated call returns at once, even one that
  // arrives while the first is still building.
  if (std::exchange(started_, true)) return;

  // The boot helper comes first, because the choice of start-up mode, the resumption after an
  // upgrade and chip redundancy all draw on it.
  makeStagesHelper(bootStagesHelper_, Stage::bootClass);
  centralConfig_ = require<QCConfig>(Path::centralConfig);
  centralStatus_ = require<QCStatus>(Path::centralStatus);
  announceEoamSupport();
  // Must exist before resumeAfterUpgrade enters the pending FapIds in it.
  stageStatusIs();

  decideStartupMode();
  if (startupModeStatus_->mode() == Agent::StartupMode::hitlessReload) resumeAfterUpgrade();
  // Has to follow the restore, since an empty set is taken to mean that no slice must wait. With
  // FapIds 3 and 4 restored the flag is left alone; with none it is raised at once.
  if (centralConfig_->allowedFapId().empty()) centralStatus_->allSlicesAllowedIs(true);
  // The answer arrives in handleStageProgressionComplete, which raises the flag in the case passed
  // over above.
  bootStagesHelper_->waitForStageProgressionCompleteInstance(Stage::StageInstance::defaultName());

  aggrCopStatusIs("");
  copStatusAdapterIs(aggrCopStatus(), lookUp<SchanAccel::CoprocessorStatusAttrLog>(bcmaccelPath));
  // Kept in a local because the slices that read it are not made until startCentralSm.
  const Ptr<FeatureAgentModStatusDir> aggregate = startFeatureAgentMachines();

  primaryInfo_ = lookUp<PrimaryInfo>(Path::primaryInfo);
  logicalFapInfo_ = lookUp<LogicalFap::LogicalFapInfo>(Path::logicalFapInfo);
  sliceInfoCol_ = sliceInfoColFactory();
  sliceUpdateEventCol_ = sliceUpdateEventColFactory();
  startPciWatch();
  rewriteBasePathEcmp_ = lookUp(Path::rewriteEcmp);
  rewriteBasePathLag_ = lookUp(Path::rewriteLag);

  // The slices must have recorded their chips before chip redundancy reconciles, or it would take
  // every stored member for stale.
  startCentralSm(aggregate);
  chipRedundancyInfoSmIs(centralConfig_, bootStagesHelper_->completionStatusDir(),
                         redundancyStatus(), lookUp<Stage::FatalError>(Path::fatalError()));
  startCardMachines();
}

// Publishes fixed answers that do not depend on the chips found. The entity is required, so a
// missing one stops the start.
void QuelvinCentralAgent::announceEoamSupport() {
  const auto eoamHwStatus = require<Eoam::HwStatus>(Path::eoamStatus);
  eoamHwStatus->eoamSupportedIs(true);
  eoamHwStatus->lfsSupportedIs(true);
  eoamHwStatus->lfaultActionSupportedIs(false);
}

void QuelvinCentralAgent::decideStartupMode() {
  huxStatus_ = lookUp<Hux::HuxStatus>(Path::huxStatus);
  const auto detector = Stage::huxCompletionDetectorFactory(
      huxStatus_, bootStagesHelper_->completionStatusDir(), redundancyStatus());
  // The detector is asked once, and its answer goes into the configuration as a plain value, so a
  // later change in the upgrade's progress does not alter it.
  startupModeConfigIs(false, detector->isHitlessReloadInProgress());
  startupModeStatusIs();
  startupStatus_ = lookUp<Agent::StartupStatus>(Path::startupStatus());
  ZUN_ASSERT_AS(startupStatus_, "startupStatus() != NULL");
  // Made last, as it takes the configuration, the status and the start-up status from above.
  // doStartAgent reads the mode as soon as this function returns, so it must be settled by then.
  startupModeSmIs(name(), startupModeConfig(), startupModeStatus(),
                  Agent::globalStartupConfigFactory("GlobalStartupConfig"),
                  Agent::nullStartupConfigFactory(), startupStatus_);
}

// The chips that kept forwarding through the upgrade come up first, and the two configuration
// stages hold the boot until they have.
void QuelvinCentralAgent::resumeAfterUpgrade() {
  // The restore goes first, because the loop below counts on the allowed FapIds being back in the
  // configuration.
  Hux::HuxPStoreRestorer::HuxPStoreRestorerIs(
      QuelvinCentralHuxPStoreHelper::QuelvinCentralHuxPStoreHelperIs(centralConfig_));
  stageSmHelper_ = vruStageSmHelperFactory(bootStagesHelper());
  // With FapIds 3 and 4 allowed, both pending sets receive 3 and 4. With none allowed nothing is
  // entered, yet both stages are still joined.
  for (const FapId fapId : centralConfig_->allowedFapId()) {
    TRACE_IN("doStartAgent", 0, " allowedFapId: ", fapId);
    stageStatus_->pendingLaunchFapIdIs(fapId);
    stageStatus_->pendingModuleConfigUpdateFapIdIs(fapId);
  }
  // Joined only after the pending sets are filled, so a stage that comes up at once finds them
  // complete. doBootStage then makes the machine for each.
  bootStagesHelper_->waitForStage(Stage::launchConfigUpdate);
  bootStagesHelper_->waitForStage(Stage::moduleConfigUpdate);
}

// Returns the barrier's aggregate, which is where the slices learn what the feature agents reached.
Ptr<FeatureAgentModStatusDir> QuelvinCentralAgent::startFeatureAgentMachines() {
  // Shared by the shutdown collector and the status aggregator. The collector is made first, so
  // its first pass over the shutdown configuration precedes the aggregator's own.
  const Ptr<ShutdownFeatureAgents> shutdownAgents = shutdownFeatureAgentsFactory();
  shutdownAgentConfigCollSmIs(
      lookUp<Redundancy::RedundancyStatus>(inCell(Redundancy::statusPath)),
      lookUp<Launcher::AgentShutdownConfigDir>(Launcher::agentShutdownConfigPath), shutdownAgents);

  userDefinedAgentConfigDir_ = lookUp(Path::userAgentConfigRoot);
  userLaunchConfigDir_ = lookUp<AgentLib::UserDefinedAgentConfigDir>(Path::userAgentConfig);
  userLaunchStatusDir_ = require<AgentLib::UserDefinedAgentStatusDir>(Path::featureAgentList);
  // Takes no arguments and draws on the agent's attributes, so the directories above have to be
  // set before this call.
  userLaunchConfigSmIs();

  Ptr<FeatureAgentModStatusDir> aggregate = featureAgentModStatusDirFactory("Aggr");
  aggrFeatureAgentModStatusCollSmIs(
      userLaunchStatusDir_, require(featureAgentCentralStatusPath),
      require<FeatureAgentModConfigDir>(featureAgentCentralConfigPath), shutdownAgents, aggregate);
  // Also relies on the launch status directory set above, because the machine compares it with the
  // launcher's directory while it is being made.
  featureAgentRunnabilitySmIs(require(Path::launcherFeature));
  return aggregate;
}

void QuelvinCentralAgent::startPciWatch() {
  // With the toggle off nothing is looked up here, but the machine is still built and is handed
  // the member as it stands.
  if (toggleSupUplinkFastSwitchoverEnabled()) {
    supFastSwitchoverPciDirPath_ = lookUp(Path::rewritePciDevice);
  }
  // The active cell is read through this pointer just below and passed as a plain number, so the
  // machine does not see a later change of it by itself.
  ZUN_ASSERT(redundancyStatus());
  pcieRemovalRedundantFapSmIs(lookUp<Hardware::PciDeviceStatusDir>(Path::pciDeviceStatus(cellId())),
                              lookUp(Path::modConfigSlice()), lookUp(Path::modStatusSlice()),
                              supFastSwitchoverPciDirPath_, redundancyStatus()->activeCellId());
}

void QuelvinCentralAgent::startCentralSm(const Ptr<const FeatureAgentModStatusDir>& aggregate) {
  // Designated initialisers must keep the order of the fields in the struct. The slice records are
  // left out because centralSmIs adds them. Each entity looked up in this list is required, so a
  // missing one stops the start instead of reaching the slices as an empty pointer.
  centralSmIs({
      .hwConfigDir = require(Path::hwConfigSlice),
      .modConfigDir = require(Path::modConfigSlice()),
      .modStatusDir = require(Path::modStatusSlice()),
      .warmModules = require<WarmModules>(Path::warmModules),
      .resetRootDir = require(Path::resetRoot()),
      .resetStatus = require<ResetStatus>(Path::resetStatus()),
      .powerOffConfigDir = require<CardHealth::PowerOffConfigDir>(Path::powerOffConfig),
      .launcherFeatureDir = require(Path::launcherFeature),
      .launcherConfigDir = require(Path::launcherSlice),
      .aggrCopStatus = aggrCopStatus(),
      .timerWheel = timerWheel(),
      .centralConfig = centralConfig_,
      .centralStatus = centralStatus_,
      .stageStatus = stageStatus(),
      .powerFuse = require<Power::SoftwareFuse>(Path::powerFuse),
      .redundancySupportStatus =
          require<Redundancy::RedundancySupportStatus>(redundancySupportStatusPath),
      .userLaunchStatusDir = userLaunchStatusDir_,
      .userLaunchConfigDir = userLaunchConfigDir_,
      .featureAgentModConfigDir = require<FeatureAgentModConfigDir>(featureAgentCentralConfigPath),
      .featureAgentModStatusColl = aggregate,
      .featureAgentRunnability = featureAgentRunnability_,
      .entityManager = entityManager(),
  });
}

void QuelvinCentralAgent::startCardMachines() {
  // One status directory serves both machines. The presence machine is made first, so it makes its
  // first pass before the action machine makes its own.
  const auto cardStatusDir = lookUp<Vorn::CardHealth::CardStatusDir>(Path::cardHealthStatus);
  cardPresenceSmIs(lookUp<Hardware::Card::Status>(Path::cardStatus), cardStatusDir);
  // The power-off configuration and the fuse were already required by startCentralSm, so a plain
  // lookup is enough here; the error-disable directory may be empty.
  cardHealthActionSmIs(cardStatusDir, lookUp<CardHealth::PowerOffConfigDir>(Path::powerOffConfig),
                       lookUp<Power::SoftwareFuse>(Path::powerFuse),
                       lookUp<CardHealth::ErrDisableModStatusDir>(Path::errDisableModStatus));
}

}  // namespace QuelvinCentral
