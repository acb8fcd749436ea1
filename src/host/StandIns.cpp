#include "host/StandIns.h"

#include "platform/companion/CentralState.h"

namespace Host {
namespace {

using namespace QuelvinCentral;

/// The agent's own status entity, which takes the place of anything foreign under its name.
template <class Status>
Ptr<Status> ownStatus(Zun::Dir& statusDir, const String& agent) {
  Ptr<Status> status = statusDir.entityPtr<Status>(agent);
  if (!status) {
    status = Dovel::make<Status>(agent);
    statusDir.entityIs(status);
  }
  return status;
}

void actAsFeatureAgents(Ombrel::EntityManager& database, const std::vector<String>& agents) {
  const auto requests = database.getEntity<FeatureAgentModConfigDir>(Path::featureAgentConfig());
  const auto statusDir = database.getEntity<Zun::Dir>(featureAgents.statusPath());
  if (!requests || !statusDir) return;
  for (const String& agent : agents) {
    const auto status = ownStatus<FeatureAgentModStatusDir>(*statusDir, agent);
    for (const auto& [module, request] : requests->featureAgentModConfig()) {
      status->featureAgentModStatusIs(module)->initStateIs(request->initState());
    }
  }
}

void reportModules(const ModuleConfigDir& config, ModuleStatusDir& status) {
  Zun::Set<String> chips;
  for (const auto& [fapId, module] : config.moduleConfig()) {
    chips.insert(module.chipName);
    status.moduleStatusIs(fapId);
    SchanAccel::Fapmask mask;
    mask.insert(fapId);
    const Ptr<CopStatus> coprocessor = status.copStatusIs(module.chipName);
    coprocessor->fapmaskIs(mask);
    coprocessor->readyIs(true);
  }
  for (const auto& [fapId, module] : status.moduleStatus()) {
    if (!config.moduleConfigHas(fapId)) status.moduleStatusDel(fapId);
  }
  for (const auto& [chip, coprocessor] : status.copStatus()) {
    if (!chips.contains(chip)) status.copStatusDel(chip);
  }
}

void actAsSliceAgents(Ombrel::EntityManager& database, const std::vector<String>& agents) {
  const auto configDir = database.getEntity<Zun::Dir>(Path::modConfigSlice());
  const auto statusDir = database.getEntity<Zun::Dir>(sliceAgents.statusPath());
  if (!configDir || !statusDir) return;
  for (const String& agent : agents) {
    const auto config = configDir->entityPtr<ModuleConfigDir>(agent);
    if (!config) continue;
    const auto status = ownStatus<ModuleStatusDir>(*statusDir, agent);
    reportModules(*config, *status);
    status->initStateIs(config->initState());
    status->aliveCounterIs(status->aliveCounter() + 1);
  }
}

}  // namespace

const AgentKind featureAgents{"feature", Path::launcherFeature, Path::featureAgentStatus,
                              actAsFeatureAgents};
const AgentKind sliceAgents{"slice", Path::launcherSlice, Path::modStatusSlice, actAsSliceAgents};

}  // namespace Host
