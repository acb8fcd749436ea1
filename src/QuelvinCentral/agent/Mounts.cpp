// Everything that the agent reads or writes in the state database.
#include <cstdlib>

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "platform/Features.h"
#include "platform/Launcher.h"
#include "platform/companion/Paths.h"
#include "platform/companion/QuelvinAttributes.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {
namespace {

// Takes the type name from T itself, so a misspelt type fails to compile instead of mounting under
// a wrong name.
template <class T>
Ombrel::Mount as(String path, const char* flags) {
  return {std::move(path), T::zunType.name, flags};
}

}  // namespace

// Static, so one set serves the whole process. They are empty until doInit fills them, and must
// not be read before that.
String QuelvinCentralAgent::bcmaccelPath;
String QuelvinCentralAgent::redundancySupportStatusPath;
String QuelvinCentralAgent::featureAgentCentralConfigPath;
String QuelvinCentralAgent::featureAgentCentralStatusPath;

// Works in a fixed order: check the product, set the paths, build the table from them, then hand
// the table to a mount group.
void QuelvinCentralAgent::doInit() {
  TRACE(0);
  // Only the presence of the variable counts, so even an empty value skips the product check.
  if (!std::getenv("SIMULATION_VMID")) {
    ZUN_ASSERT(QuelvinCentral::quelvinAttributes()->quelvinProduct());
  }
  operationalModeMounterIs(entityManager());

  // These four must be assigned before the table below, which copies them into its rows; later the
  // rows would hold empty paths.
  bcmaccelPath = Path::bcmaccel();
  TRACE(1, " bcmaccelName: ", bcmaccelPath);
  redundancySupportStatusPath = Path::redundancySupportStatus();
  featureAgentCentralConfigPath = Path::featureAgentConfig();
  featureAgentCentralStatusPath = Path::featureAgentStatus();
  // Boot and switchover are separate stage classes with separate paths. Each adds the same four
  // rows to the table: completion status, progress and agent config to read, and agent status to
  // write.
  const Stage::Paths boot(Stage::bootClass, agentName);
  const Stage::Paths switchover(Stage::switchoverClass, agentName);

  // Built on each call, because many paths are known only at run time. An entity that the agent
  // starts to use needs a row here, with flags that fit how it is used. The row for primaryInfo
  // gives its type name as plain text instead of going through as, so the compiler does not check
  // that name.
  const Ombrel::Mount mounts[] = {
      as<Zun::Dir>(Path::hwConfigSlice, "ri"),
      as<Environment::Temperature::Config>(Path::temperatureConfig, "r"),
      as<Zun::Dir>(Path::modConfigSlice(), "w"),
      as<QCConfig>(Path::centralConfig, "w"),
      as<Zun::Dir>(Path::modStatusSlice(), "ri"),
      as<WarmModules>(Path::warmModules, "w"),
      as<QCStatus>(Path::centralStatus, "w"),
      as<AgentLib::UserDefinedAgentStatusDir>(Path::featureAgentList, "w"),
      as<Zun::Dir>(Path::resetRoot(), "ri"),
      as<ResetStatus>(Path::resetStatus(), "w"),
      as<Zun::Dir>(Path::launcherSlice, "w"),
      as<Zun::Dir>(Path::launcherFeature, "w"),
      as<Hardware::Card::Status>(Path::cardStatus, "r"),
      as<Hardware::Card::Status>(Path::cardStatus, "r"),
      as<Vorn::CardHealth::CardStatusDir>(Path::cardHealthStatus, "w"),
      as<CardHealth::PowerOffConfigDir>(Path::powerOffConfig, "w"),
      as<CardHealth::ErrDisableModStatusDir>(Path::errDisableModStatus, "w"),
      as<Eoam::HwStatus>(Path::eoamStatus, "w"),
      as<SchanAccel::CoprocessorStatusAttrLog>(bcmaccelPath, "w"),
      as<Power::SoftwareFuse>(Path::powerFuse, "w"),
      as<Redundancy::RedundancySupportStatus>(redundancySupportStatusPath, "w"),
      as<Stage::CompletionStatusDir>(inCell(boot.completionStatus), "r"),
      as<Stage::ProgressDir>(inCell(boot.progress), "r"),
      as<Stage::AgentConfig>(inCell(boot.agentConfig), "r"),
      as<Stage::AgentStatus>(inCell(boot.agentStatus), "wcf"),
      as<Stage::CompletionStatusDir>(inCell(switchover.completionStatus), "r"),
      as<Stage::ProgressDir>(inCell(switchover.progress), "r"),
      as<Stage::AgentConfig>(inCell(switchover.agentConfig), "r"),
      as<Stage::AgentStatus>(inCell(switchover.agentStatus), "wcf"),
      as<Zun::Dir>(Path::userAgentConfigRoot, "ri"),
      as<AgentLib::UserDefinedAgentConfigDir>(Path::userAgentConfig, "w"),
      as<FeatureAgentModConfigDir>(featureAgentCentralConfigPath, "w"),
      as<Zun::Dir>(featureAgentCentralStatusPath, "ri"),
      as<Zun::Dir>(Launcher::agentShutdownConfigPath, "ri"),
      as<Hux::HuxStatus>(Path::huxStatus, "r"),
      as<Agent::StartupStatus>(Path::startupStatus(), "w"),
      as<OpenFlowTable::PlatformTableSupport>(Path::platformTableSupport, "w"),
      as<Hardware::PciDeviceStatusDir>(Path::pciDeviceStatus(cellId()), "rD"),
      {Path::primaryInfo, "PrimaryInfo", "w"},
      as<LogicalFap::LogicalFapInfo>(Path::logicalFapInfo, "w"),
      as<QuelvinProfile::SystemProfile>(Path::systemProfile, "r"),
      as<Stage::FatalError>(Path::fatalError(), "wcf"),
      as<Zun::Dir>(Path::rewriteEcmp, "ri"),
      as<Zun::Dir>(Path::rewritePciDevice, "wi"),
      as<Zun::Dir>(Path::rewriteLag, "ri"),
  };

  // The group is closed only after the last doMount, so that it covers the whole table. The rows
  // are mounted in the order in which they are listed.
  const Ptr<Ombrel::MountGroup> group = entityManager()->getMountGroup(this);
  for (const Ombrel::Mount& mount : mounts) group->doMount(mount);
  group->doClose(false, "", 0);
}

}  // namespace QuelvinCentral
