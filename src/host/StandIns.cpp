#include "host/StandIns.h"

#include "platform/companion/CentralState.h"

namespace Host {
namespace {

using namespace QuelvinCentral;

/// The agent's own status entity, which takes the place of anything foreign under its name. Empty
/// when the directory for it cannot be had.
template <class Status>
Ptr<Status> ownStatus(Ombrel::EntityManager& database, const AgentKind& kind, const String& agent) {
  const auto dir = database.ensureEntity<Zun::Dir>(kind.statusPath());
  if (!dir) return nullptr;
  if (!dir->template entityPtr<Status>(agent)) dir->entityIs(Dovel::make<Status>(agent));
  return dir->template entityPtr<Status>(agent);
}

void actAsFeatureAgent(Ombrel::EntityManager& database, const AgentKind& kind,
                       const String& agent) {
  const auto requests = database.getEntity<FeatureAgentModConfigDir>(Path::featureAgentConfig());
  if (!requests) return;
  const auto status = ownStatus<FeatureAgentModStatusDir>(database, kind, agent);
  if (!status) return;
  for (const auto& [module, request] : requests->featureAgentModConfig()) {
    status->featureAgentModStatusIs(module)->initStateIs(request->initState());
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

void actAsSliceAgent(Ombrel::EntityManager& database, const AgentKind& kind, const String& agent) {
  const auto configs = database.getEntity<Zun::Dir>(Path::modConfigSlice());
  const auto config = configs ? configs->entityPtr<ModuleConfigDir>(agent) : nullptr;
  if (!config) return;
  const auto status = ownStatus<ModuleStatusDir>(database, kind, agent);
  if (!status) return;
  reportModules(*config, *status);
  status->initStateIs(config->initState());
  status->aliveCounterIs(status->aliveCounter() + 1);
}

}  // namespace

const AgentKind featureAgents{"feature", Path::launcherFeature, Path::featureAgentStatus,
                              actAsFeatureAgent};
const AgentKind sliceAgents{"slice", Path::launcherSlice, Path::modStatusSlice, actAsSliceAgent};

}  // namespace Host
