/*
 * Runs one agent in this process against a stored database, and lets callers edit that database
 * between turns of the activity loop. The constructor's member order carries the set-up: the state
 * directory is locked first, the database is loaded from it, and the launcher and both stage
 * progressions then work on that database. The agent joins only at `start`, from a library loaded
 * at run time. The verbs hand control to the loop through `settle`, except `wait`, which runs it
 * for a length of time.
 */
#include "host/Supervisor.h"

#include <dlfcn.h>

#include "platform/Dmamem.h"
#include "platform/Launcher.h"
#include "platform/Pairlog.h"
#include "platform/zun/Json.h"

namespace Host {
namespace {

constexpr const char* agentLibrary = "libQuelvinCentral.so";
constexpr const char* agentTypeName = "QuelvinCentral::QuelvinCentralAgent";

// The library stays for the life of the process, because the type registry points into it.
Ptr<AgentBase::CAgent> loadAgent() {
  std::error_code ignored;  // The load below then fails, and says what it missed.
  // The library is sought beside the running program, so the working directory does not matter.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  if (!dlopen((program.parent_path() / agentLibrary).c_str(), RTLD_NOW)) {
    throw Zun::Error(dlerror());
  }
  const Zun::TypeInfo* type = Zun::findType(agentTypeName);
  if (!type) throw Zun::Error(Zun::text(agentLibrary, " has no ", agentTypeName));
  return Dovel::cast<AgentBase::CAgent>(type->newEntityForDir(QuelvinCentral::agentName, {}));
}

}  // namespace

Supervisor::Supervisor(const Options& options, std::ostream& output)
    : state_(options.stateDirectory),
      console_(output),
      database_(openDatabase(options)),
      launcher_(*database_, console_),
      boot_(*database_, console_, Stage::bootClass,
            {Stage::launchConfigUpdate, Stage::hardwareAgent, Stage::moduleConfigUpdate,
             Stage::secondaryHardwareAgent}),
      switchover_(*database_, console_, Stage::switchoverClass,
                  {Stage::timeCriticalServices, Stage::dmaReady, Stage::moduleConfigUpdate}) {
  // The sink captures `this`, so the destructor takes it out before the console goes. Set in the
  // body, it misses records logged while the members are being made.
  Platform::environment().logSink = [this](const Zun::LogDescriptor& record, const String& text) {
    console_.print(record.id, ": ", text);
  };
}

Supervisor::~Supervisor() {
  Platform::environment().logSink = nullptr;
  const int traceLevel = std::exchange(Zun::TraceHelper::maxLevel, Zun::TraceHelper::off);
  dmamem_lib::Manager::abandonMappings();
  // Dropped by hand, because as a member it would go only after this body, when the mappings are
  // already gone and the trace level is back.
  agent_ = nullptr;
  dmamem_lib::Manager::unmapAll();
  Zun::TraceHelper::maxLevel = traceLevel;
}

Ptr<Ombrel::EntityManager> Supervisor::openDatabase(const Options& options) {
  // The environment is filled before any agent exists, because `CAgent` copies the cell id from it
  // when constructed.
  Platform::environment().stateDirectory = state_.path();
  Platform::environment().cellId = options.cellId;
  auto database = Dovel::make<Ombrel::EntityManager>(state_.load());

  const String redundancyPath = Cell::path(Redundancy::statusPath, Cell::own);
  // Only a database without this entity makes the host's own cell active. Stored state that names
  // cell 2 keeps 2, even when the host runs as cell 1.
  if (!database->getEntity(redundancyPath)) {
    const auto status = database->ensureEntity<Redundancy::RedundancyStatus>(redundancyPath);
    if (status) status->activeCellIdIs(options.cellId);
  }
  database->ensureEntity<Launcher::AgentShutdownConfigDir>(Launcher::agentShutdownConfigPath);

  // The clock is chosen here because the launcher and the progressions are constructed after the
  // database.
  Zun::activityManager().config().clockIs(options.realTime ? Zun::monotonicClock()
                                                           : Zun::simulatedClock());
  return database;
}

void Supervisor::create(std::string_view path, std::string_view typeName, std::string_view json) {
  // Parsed before the database is touched, so malformed JSON changes nothing.
  const rapidjson::Document attributes = Zun::Json::parse(json.empty() ? "{}" : json);
  const auto entity = Zun::Json::newStoredEntity(typeName, database_->find(path).name);
  const Ptr<Zun::Dir> dir = database_->makePlace(path).dir;
  if (!dir) throw Zun::Error(Zun::text("a parent of '", path, "' is not a directory"));
  dir->entityIs(entity);
  Zun::Json::update(*entity, attributes);
  settle();
}

void Supervisor::set(std::string_view path, std::string_view json) {
  const Ptr<Zun::Entity> entity = existing(path);
  Zun::Json::update(*entity, Zun::Json::parse(json));
  settle();
}

void Supervisor::remove(std::string_view path) {
  // A copy, because the pointer from `existing` ends with this statement and the deletion may free
  // the entity. `existing` also rejects a missing path before `dir` is used.
  const String name = existing(path)->name();
  database_->find(path).dir->deleteEntity(name);
  settle();
}

void Supervisor::start() {
  if (agent_) throw Zun::Error("the agent has been started already");
  // A supervisor that stands by booted long before it can take over, and joined no stage then.
  const auto redundancy = database_->getEntity<Redundancy::RedundancyStatus>(
      Cell::path(Redundancy::statusPath, Cell::own));
  if (redundancy && redundancy->mode() == Redundancy::RedundancyMode::standby) {
    boot_.markComplete();
  }
  // Assigned before `run`, so a `run` that throws still counts as the start and a second call is
  // refused.
  agent_ = loadAgent();
  agent_->run(database_);
  settle();
}

void Supervisor::stages(std::string_view stageClass) {
  for (StageProgression* progression : {&boot_, &switchover_}) {
    if (progression->stageClass() != stageClass) continue;
    progression->start();
    return settle();
  }
  throw Zun::Error(Zun::text("unknown stage class '", stageClass, "'"));
}

void Supervisor::wait(Zun::Seconds seconds) {
  // The negated test also refuses a NaN, which `seconds < 0` would let through.
  if (!(seconds >= 0)) throw Zun::Error("a wait must be 0 seconds or more");
  Zun::activityManager().runFor(seconds);
}

void Supervisor::frozenIs(const String& agent, bool frozen) {
  launcher_.frozenIs(agent, frozen);
  settle();
}

void Supervisor::show(std::string_view path) {
  // A missing entity prints as `null` here, where `set` and `remove` throw.
  const Ptr<Zun::Entity> entity = database_->getEntity(path);
  console_.print(path, " ", entity ? Zun::Json::show(*entity) : "null");
  settle();
}

Ptr<Zun::Entity> Supervisor::existing(std::string_view path) const {
  Ptr<Zun::Entity> entity = database_->getEntity(path);
  if (!entity) throw Zun::Error(Zun::text("there is no entity at '", path, "'"));
  return entity;
}

// The launcher goes first, so that whatever it makes due still runs in this call.
void Supervisor::settle() {
  launcher_.followDirectories();
  Zun::activityManager().runDue();
}

}  // namespace Host
