#include "host/AgentLauncher.h"

namespace Host {

AgentLauncher::Group::Group(AgentLauncher& launcher, const AgentKind& kind)
    : launcher_(launcher), kind_(kind) {
  launcherDirIs(launcher_.database_.getEntity<Zun::Dir>(kind_.launcherPath));
  if (!launcherDir_) return;
  for (const auto& [agent, entry] : *launcherDir_) running_.insert(agent);
}

void AgentLauncher::Group::launcherDirDispatch(const Dovel::Change& change) {
  if (const String* agent = change.keyIn(Zun::Dir::entryAttr)) takeNote(*agent);
}

void AgentLauncher::Group::followDirectory() {
  if (!launcherDir_.is(launcher_.database_.getEntity<Zun::Dir>(kind_.launcherPath))) return;
  for (const String& agent : running_) takeNote(agent);
  if (!launcherDir_) return;
  for (const auto& [agent, entry] : *launcherDir_) takeNote(agent);
}

void AgentLauncher::Group::takeNote(const String& agent) {
  launcher_.orders_.push_back({this, agent, launcherDir_ && launcherDir_->entityPtrHas(agent)});
  launcher_.orderActivity_.runSoon();
}

void AgentLauncher::Group::runningIs(const String& agent, bool running) {
  if (!(running ? running_.insert(agent) : running_.remove(agent))) return;
  launcher_.console_.print("launcher: ", running ? "start " : "stop ", kind_.name, " ", agent);
  if (running) return;
  if (const auto statusDir = launcher_.database_.getEntity<Zun::Dir>(kind_.statusPath())) {
    statusDir->deleteEntity(agent);
  }
}

AgentLauncher::AgentLauncher(Ombrel::EntityManager& database, Console& console)
    : database_(database), console_(console) {
  scheduleTick();
}

void AgentLauncher::followDirectories() {
  features_.followDirectory();
  slices_.followDirectory();
}

void AgentLauncher::frozenIs(const String& agent, bool frozen) {
  frozen ? frozen_.insert(agent) : frozen_.remove(agent);
}

void AgentLauncher::carryOutOrders() {
  for (const Order& order : std::exchange(orders_, {})) {
    order.group->runningIs(order.agent, order.run);
  }
  scheduleTick();
}

void AgentLauncher::scheduleTick() {
  const bool idle = features_.running().empty() && slices_.running().empty();
  if (idle || tickActivity_.due().time != Zun::never) return;
  constexpr Zun::Nanoseconds second = Zun::toNanoseconds(1);
  Zun::ActivityManager& loop = Zun::activityManager();
  tickActivity_.dueIs(loop.dueAt((loop.now() / second + 1) * second));
}

void AgentLauncher::tick() {
  // Before the agents act, so that a sign of life is in line ahead of the deadline that the last
  // one set for the same instant.
  scheduleTick();
  for (const Group* group : {&features_, &slices_}) {
    std::vector<String> awake;
    for (const String& agent : group->running()) {
      if (!frozen_.contains(agent)) awake.push_back(agent);
    }
    if (!awake.empty()) group->kind().act(database_, awake);
  }
}

}  // namespace Host
