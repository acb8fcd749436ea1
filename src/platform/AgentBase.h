// The base of every agent, and its way into the staged procedures.
#pragma once

#include "platform/Ombrel.h"
#include "platform/Redundancy.h"
#include "platform/Stage.h"

namespace AgentBase {

class CAgent : public Ombrel::Mounter {
 public:
  explicit CAgent(Dovel::String name);

  /// The agent process's one call: `doPreInit`, then `doInit`. `doMountsComplete` follows when the
  /// mount group that `doInit` closed has completed.
  void run(const Dovel::Ptr<Ombrel::EntityManager>& entityManager);

  virtual void doMountsComplete(Ombrel::MountStatus status,
                                const Dovel::Ptr<Ombrel::EntityManager>& entityManager) = 0;
  virtual void doPreInit() = 0;
  virtual void doInit() = 0;
  virtual void handleStageProgressionComplete(const Dovel::String& stageClass,
                                              const Dovel::String& instanceName) = 0;
  virtual void doStage(const Dovel::String& stageClass, const Dovel::String& stage) = 0;

  const Dovel::Ptr<Ombrel::EntityManager>& entityManager() const { return entityManager_; }
  const Dovel::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus() const {
    return redundancyStatus_;
  }
  std::uint16_t cellId() const { return cellId_; }
  /// The prefix, "/" and a relative path name the same entity as `Cell::path(path, 0)`.
  const Dovel::String& cellPrefix() const { return cellPrefix_; }

  Zun::Seconds warmupReportingInterval() const { return warmupReportingInterval_; }
  void warmupReportingIntervalIs(Zun::Seconds interval) { warmupReportingInterval_ = interval; }

 private:
  void handleMountStatus(Ombrel::MountStatus status) override;

  Dovel::Ptr<Ombrel::EntityManager> entityManager_;
  Dovel::Ptr<const Redundancy::RedundancyStatus> redundancyStatus_;
  std::uint16_t cellId_;
  Dovel::String cellPrefix_;
  Zun::Seconds warmupReportingInterval_ = 0;
};

/// Joins an agent to the stages of one class, and calls it when the framework starts one of them.
class StagesHelper : public Zun::StateMachine {
  ZUN_TYPE(AgentBase, StagesHelper)
  ZUN_INPUT(Stage::ProgressDir, progressDir)
  ZUN_INPUT(Stage::CompletionStatusDir, completionStatusDir)
  ZUN_VALUE(Dovel::Ptr<Stage::AgentStatus>, agentStatus)

  /// `agent` is not counted. It owns the helper, and turns it off before it goes.
  StagesHelper(Dovel::String stageClass, Dovel::Ptr<const Stage::Status> stageStatus,
               const Dovel::Ptr<const Stage::ProgressDir>& progressDir,
               Dovel::Ptr<const Stage::AgentConfig> agentConfig, CAgent* agent);

  void setInstanceCompletionStatusDir(const Dovel::Ptr<const Stage::CompletionStatusDir>& dir) {
    completionStatusDirIs(dir);
  }

  /// Joining twice is joining once. Joining a stage that has had its turn changes nothing.
  void waitForStage(const Dovel::String& stage);
  void doStageComplete(const Dovel::String& stage);
  /// The agent hears of the completion from the activity loop, also if it has happened already.
  void waitForStageProgressionCompleteInstance(const Dovel::String& instance);

 private:
  void reportProgressions();

  Dovel::String stageClass_;
  Dovel::Ptr<const Stage::Status> stageStatus_;
  Dovel::Ptr<const Stage::AgentConfig> agentConfig_;
  CAgent* agent_;
  Zun::Set<Dovel::String> awaitedInstances_;
  Zun::Activity progressionCheck_{*this, [this] { reportProgressions(); }};
};

}  // namespace AgentBase
