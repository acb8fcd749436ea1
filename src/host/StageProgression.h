#pragma once

#include <vector>

#include "host/Console.h"
#include "platform/Ombrel.h"
#include "platform/Stage.h"

namespace Host {

/// The stage framework for one stage class. It starts the stages one after the other, passes over
/// those that the agent has not joined by their turn, and waits for the others to complete.
class StageProgression : public Zun::Owner {
 public:
  using Self = StageProgression;

  ZUN_INPUT(Stage::AgentStatus, agentStatus)

  /// Forgets what an earlier run left under way: its agent's registrations died with it.
  StageProgression(Ombrel::EntityManager& database, Console& console, String stageClass,
                   std::vector<String> stages);

  const String& stageClass() const { return stageClass_; }
  /// From the first stage, also if the progression has run before.
  void start();
  /// As the progression's end does, without running a stage.
  void markComplete();

 private:
  void advance();
  void announce(const String& stage);

  Ombrel::EntityManager& database_;
  Console& console_;
  String stageClass_;
  Stage::Paths paths_;
  std::vector<String> stages_;
  std::size_t current_ = 0;
  Zun::Activity advanceActivity_{*this, [this] { advance(); }};
};

}  // namespace Host
