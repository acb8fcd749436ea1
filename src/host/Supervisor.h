#pragma once

#include <filesystem>
#include <string_view>

#include "host/AgentLauncher.h"
#include "host/StageProgression.h"
#include "host/StateDirectory.h"
#include "platform/AgentBase.h"

namespace Host {

struct Options {
  /// Empty for a temporary one.
  std::filesystem::path stateDirectory;
  std::uint16_t cellId = 1;
  bool realTime = false;
};

/// One run of one supervisor: the state database, the agent, and the processes around it. It knows
/// the agent only by its library, its type name and the state they share. It takes over the
/// platform's environment and clock, so there is one at a time.
///
/// Each verb ends by running whatever is due, and throws `Zun::Error` for bad input.
class Supervisor {
 public:
  Supervisor(const Options& options, std::ostream& output);
  /// Ends the run as a kill would: nothing that the dying agent does is printed or kept.
  ~Supervisor();

  /// An empty `json` writes nothing.
  void create(std::string_view path, std::string_view typeName, std::string_view json);
  void set(std::string_view path, std::string_view json);
  void remove(std::string_view path);
  void start();
  void stages(std::string_view stageClass);
  void wait(Zun::Seconds seconds);
  void frozenIs(const String& agent, bool frozen);
  void show(std::string_view path);

  void save() const { state_.save(*database_->root()); }

  Ombrel::EntityManager& database() const { return *database_; }
  /// Empty before `start`.
  const Ptr<AgentBase::CAgent>& agent() const { return agent_; }

 private:
  Ptr<Ombrel::EntityManager> openDatabase(const Options& options);
  Ptr<Zun::Entity> existing(std::string_view path) const;
  void settle();

  StateDirectory state_;
  Console console_;
  Ptr<Ombrel::EntityManager> database_;
  AgentLauncher launcher_;
  StageProgression boot_;
  StageProgression switchover_;
  Ptr<AgentBase::CAgent> agent_;
};

}  // namespace Host
