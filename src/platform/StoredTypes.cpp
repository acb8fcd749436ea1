// Registers every type that can live in the state database.
#include "platform/Agent.h"
#include "platform/AgentLib.h"
#include "platform/Features.h"
#include "platform/Launcher.h"
#include "platform/Stage.h"
#include "platform/companion/CardHealth.h"
#include "platform/companion/CentralState.h"
#include "platform/companion/QuelvinCommon.h"
#include "platform/zun/Json.h"

namespace {

using Zun::StoredTypeModule;

const StoredTypeModule<Zun::Dir, Agent::StartupStatus, AgentLib::UserDefinedAgentConfigDir,
                       AgentLib::UserDefinedAgentStatusDir, Launcher::AgentShutdownConfig,
                       Launcher::AgentShutdownConfigDir, Hux::HuxStatus,
                       Redundancy::RedundancyStatus, Redundancy::RedundancySupportStatus,
                       Stage::AgentConfig, Stage::AgentStatus, Stage::CompletionStatusDir,
                       Stage::FatalError, Stage::ProgressDir, Stage::Status>
    frameworkTypes;

const StoredTypeModule<
    Hardware::Card::Status, Hardware::PciDeviceStatusDir, Hardware::Quelvin::Config,
    Hardware::Quelvin::TridentConfig, LogicalFap::FapIdNotifyingSet, LogicalFap::LogicalFap,
    LogicalFap::LogicalFapInfo, Power::SoftwareFuse, SchanAccel::CoprocessorStatus,
    SchanAccel::CoprocessorStatusAttrLog, Vorn::CardHealth::CardStatusDir>
    hardwareTypes;

const StoredTypeModule<Environment::Temperature::Config, Eoam::HwStatus,
                       OpenFlowTable::PlatformTableSupport, QuelvinProfile::SystemProfile,
                       QuelvinCommon::SupFastSwitchoverPciEntry,
                       QuelvinCommon::SupFastSwitchoverRewriteInfo>
    featureTypes;

}  // namespace

namespace QuelvinCentral {
namespace {

const StoredTypeModule<CardHealth::ErrDisableModStatusDir, CardHealth::PowerOffConfigDir, CopStatus,
                       FeatureAgentModConfig, FeatureAgentModConfigDir, FeatureAgentModStatus,
                       FeatureAgentModStatusDir, ModuleConfigDir, ModuleStatus, ModuleStatusDir,
                       PrimaryInfo, QCConfig, QCStatus, ResetRequest, ResetStatus, StageStatus,
                       WarmModules>
    companionTypes;

const Zun::TypeAlias primaryInfoAlias("PrimaryInfo", PrimaryInfo::zunType);

}  // namespace
}  // namespace QuelvinCentral
