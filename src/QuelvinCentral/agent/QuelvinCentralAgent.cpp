/*
 * Brings the agent up once its mounts are complete and creates the state machines that do its
 * work. doMountsComplete builds the timer wheels, the packet driver and the plug-in loader, and
 * then the redundancy state machine, which settles the role. The methods ending in SmIs join what
 * the caller passes with members that the agent owns, such as primaryInfo_ and
 * sliceUpdateEventCol_. In this way state machines created at different times work on the same
 * shared objects.
 */
#include "QuelvinCentral/agent/QuelvinCentralAgent.h"

#include "QuelvinCentral/agent/RedundancyModeActiveHelper.h"
#include "platform/Features.h"
#include "platform/companion/Paths.h"
#include "platform/companion/QuelvinAttributes.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {
namespace {

constexpr Zun::Seconds warmupReportingSeconds = 120.0;

constexpr unsigned tickMsecs = 10;
// In ticks of 10 ms this comes to 6,553.5 seconds, or about 109 minutes.
constexpr unsigned initialMaxTicks = 655'350;
constexpr bool preserveOrder = true;
constexpr unsigned defaultBucketSize = 1024;

}  // namespace

Ptr<QuelvinCentralAgent> quelvinCentralAgentFactory(const String& name) {
  return QuelvinCentralAgent::QuelvinCentralAgentIs(name);
}

QuelvinCentralAgent::~QuelvinCentralAgent() {
  // The agent stops listening, but each child goes on until its own turn comes.
  mountGroupDel();
  zunReleaseChildren();
}

void QuelvinCentralAgent::doPreInit() {
  TRACE(0);
  warmupReportingIntervalIs(warmupReportingSeconds);
}

void QuelvinCentralAgent::doMountsComplete(Ombrel::MountStatus status,
                                           const Ptr<Ombrel::EntityManager>& entityManager) {
  TRACE(3);
  // A failed mount stops here, so nothing below has to cope with entities that were not mounted.
  ZUN_ASSERT(status == Ombrel::mountSuccess());

  const Ptr<Zun::Clock>& clock = Zun::activityManager().config().clock();
  // The wheels, the driver and the plug-in loader are set before redundancySmIs, because the role
  // method runs inside that call and would otherwise find them missing. Both wheels share one
  // clock and the same settings.
  timerWheelIs(clock, tickMsecs, initialMaxTicks, preserveOrder, defaultBucketSize);
  timerWheel2Is(clock, tickMsecs, initialMaxTicks, preserveOrder, defaultBucketSize);
  pktDrvIs("pktDrv", Bexo::ioctlDrvFabFactory());
  // The parameter of the same name hides the member function, hence the explicit this.
  pluginLoaderIs(this->entityManager());
  // Decides the role at once: doActive or doStandby runs inside this call.
  redundancySmIs(redundancyStatus(), Dovel::make<RedundancyModeActiveHelper>(this),
                 Redundancy::redundancyModeActiveConfigFactory());
  announceFlowTables(*entityManager);
}

// Publishing the count is optional: without the entity or the attributes it is skipped with a
// trace, and startup goes on. If both are missing, the trace names the entity.
void QuelvinCentralAgent::announceFlowTables(const Ombrel::EntityManager& entityManager) {
  const auto support =
      entityManager.getEntity<OpenFlowTable::PlatformTableSupport>(Path::platformTableSupport);
  const Ptr<FlowTableAttributes>& flowTables = quelvinAttributes()->flowTables();
  if (!support || !flowTables) {
    TRACE(0, " Skipped: there is no ", support ? "flow-table count" : "platform-table entity");
    return;
  }
  support->tablesIs(OpenFlowTable::TrafficStreamGroupType::standard, flowTables->tableCount());
}

// The caller passes nothing, so the argument list is empty and every input is the agent's own.
// This state machine is given both timer wheels.
Ptr<DmaReadySm> QuelvinCentralAgent::dmaReadySmIs() {
  return dmaReadySm_.is(Zun::arguments(), stageSmHelper_, timerWheel(), timerWheel2(),
                        preprovisionedFapIds(), pktDrv());
}

Ptr<ModuleConfigUpdateStageSm> QuelvinCentralAgent::moduleConfigUpdateStageSmIs() {
  return moduleConfigUpdateStageSm_.is(Zun::arguments(), stageStatus(), stageSmHelper_);
}

Ptr<LaunchConfigUpdateStageSm> QuelvinCentralAgent::launchConfigUpdateStageSmIs() {
  return launchConfigUpdateStageSm_.is(Zun::arguments(), stageStatus(), stageSmHelper_);
}

Ptr<PcieRemovalRedundantFapSm> QuelvinCentralAgent::pcieRemovalRedundantFapSmIs(
    const Ptr<const Hardware::PciDeviceStatusDir>& pciDeviceStatusDir,
    const Ptr<const Zun::Dir>& modConfigDirDir, const Ptr<const Zun::Dir>& modStatusDirDir,
    const Ptr<Zun::Dir>& pciDir, std::uint32_t activeCellId) {
  // The first argument lists only what the caller gave; the inputs add primaryInfo_ and
  // sliceUpdateEventCol_. They are filled by position, so their order must follow the fields of
  // Inputs.
  return pcieRemovalRedundantFapSm_.is(
      Zun::arguments(pciDeviceStatusDir, modConfigDirDir, modStatusDirDir, pciDir, activeCellId),
      PcieRemovalRedundantFapSm::Inputs{pciDeviceStatusDir, primaryInfo_, modConfigDirDir,
                                        modStatusDirDir, pciDir, activeCellId,
                                        sliceUpdateEventCol_});
}

Ptr<CentralSm> QuelvinCentralAgent::centralSmIs(const CentralSm::Inputs& given) {
  // Works on a copy, in which the agent's four shared objects replace whatever the caller left in
  // those fields. The first argument of is() remains the caller's own version, without them.
  CentralSm::Inputs inputs = given;
  inputs.primaryInfo = primaryInfo_;
  inputs.logicalFapInfo = logicalFapInfo_;
  inputs.sliceInfoCol = sliceInfoCol_;
  inputs.sliceUpdateEventCol = sliceUpdateEventCol_;
  return centralSm_.is(given, this, inputs);
}

Ptr<ChipRedundancyInfoSm> QuelvinCentralAgent::chipRedundancyInfoSmIs(
    const Ptr<const QCConfig>& qcConfig,
    const Ptr<const Stage::CompletionStatusDir>& completionStatusDir,
    const Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
    const Ptr<Stage::FatalError>& fatalError) {
  // Here the agent adds huxStatus_ as well as the four shared objects that centralSmIs fills in.
  return chipRedundancyInfoSm_.is(
      Zun::arguments(qcConfig, completionStatusDir, redundancyStatus, fatalError),
      ChipRedundancyInfoSm::Inputs{primaryInfo_, logicalFapInfo_, sliceInfoCol_,
                                   sliceUpdateEventCol_, qcConfig, huxStatus_, completionStatusDir,
                                   redundancyStatus, fatalError});
}

Ptr<AgentLib::UserLaunchConfigSm> QuelvinCentralAgent::userLaunchConfigSmIs() {
  return userLaunchConfigSm_.is(Zun::arguments(), userDefinedAgentConfigDir_, userLaunchStatusDir_);
}

Ptr<FeatureAgentRunnabilitySm> QuelvinCentralAgent::featureAgentRunnabilitySmIs(
    const Ptr<Zun::Dir>& launcherFeatureDir) {
  // Receives the same userLaunchStatusDir_ as the user launch config state machine, so the two
  // meet in that directory.
  return featureAgentRunnabilitySm_.is(Zun::arguments(launcherFeatureDir), featureAgentRunnability_,
                                       userLaunchStatusDir_, launcherFeatureDir);
}

}  // namespace QuelvinCentral
