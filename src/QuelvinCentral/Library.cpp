// What loading the library does besides making the log handles.
#include <cstdlib>

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/agent/QuelvinCentralHuxPStoreHelper.h"
#include "QuelvinCentral/agent/RedundancyModeActiveHelper.h"
#include "platform/Dmamem.h"

namespace QuelvinCentral {
namespace {

// These objects are built for the effect of their constructors: nothing else in the file refers to
// them. As namespace-scope constants they are set up while the library loads, in the order written
// here.
const Zun::TypeModule<SliceInfo, SliceInfoCol, SliceUpdateEventCol, ChipRedundancyInfoSm>
    chipRedundancyInfoSmModule;

const Zun::TypeModule<FeatureAgentRunnability, FeatureAgentRunnabilitySm>
    featureAgentRunnabilityModule;

const Zun::TypeModule<ShutdownFeatureAgents, ShutdownAgentConfigSm, ShutdownAgentConfigCollSm,
                      FeatureAgentModStatusSm, FeatureAgentModConfigSm, FeatureAgentModStatusCollSm,
                      FeatureAgentAggrModStatusCollSm>
    featureAgentStatusAggrSmModule;

const Zun::TypeModule<PcieRemovalRedundantFapSm> pcieRemovalRedundantFapSmModule;

const Zun::TypeModule<QuelvinCentralAgent, RedundancyModeActiveHelper, PluginLoader,
                      QuelvinCentralHuxPStoreHelper, CentralSm, SliceSm, ModStatusReady,
                      ModStatusReadySm, QuelvinWatchdogMonitorSm, QCResetRootDirSm,
                      ResetRequestDirSm, ResetRequestSm>
    quelvinCentralAgentModule;

// A constructor function runs during loading, before main or before dlopen returns, so nobody has
// to call it. AGENT_PROCESS_NAME must therefore be in the environment before the library is
// loaded; setting it afterwards does not bring it here.
[[gnu::constructor]] void readProcessName() {
  dmamem_lib::Manager::agentName = std::getenv("AGENT_PROCESS_NAME");
}

}  // namespace
}  // namespace QuelvinCentral
