#pragma once

#include <deque>

#include "host/StandIns.h"

namespace Host {

/// Runs one stand-in for each entry of the two launcher directories. On a chassis it is another
/// process, so it only takes note of a change and acts on it from the activity loop.
class AgentLauncher : public Zun::Owner {
 public:
  /// The agents of stored entries count as running already.
  AgentLauncher(Ombrel::EntityManager& database, Console& console);

  /// Finds the two directories, which a step or a mount may have made, replaced or deleted.
  void followDirectories();
  /// A frozen agent does nothing. The name need not be running yet.
  void frozenIs(const String& agent, bool frozen);

 private:
  /// The agents of one kind.
  class Group : public Zun::Owner {
   public:
    using Self = Group;

    ZUN_INPUT(Zun::Dir, launcherDir)

    Group(AgentLauncher& launcher, const AgentKind& kind);

    void followDirectory();
    void runningIs(const String& agent, bool running);
    const Zun::Set<String>& running() const { return running_; }
    const AgentKind& kind() const { return kind_; }

   private:
    void takeNote(const String& agent);

    AgentLauncher& launcher_;
    const AgentKind& kind_;
    Zun::Set<String> running_;
  };

  struct Order {
    Group* group;
    String agent;
    bool run;
  };

  void carryOutOrders();
  void scheduleTick();
  void tick();

  Ombrel::EntityManager& database_;
  Console& console_;
  Group features_{*this, featureAgents};
  Group slices_{*this, sliceAgents};
  /// A queue rather than a set: an entry that goes and comes back in one go is a restart.
  std::deque<Order> orders_;
  Zun::Set<String> frozen_;
  Zun::Activity orderActivity_{*this, [this] { carryOutOrders(); }};
  Zun::Activity tickActivity_{*this, [this] { tick(); }};
};

}  // namespace Host
