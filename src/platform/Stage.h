// Staged procedures, boot and switchover, and the entities through which agents take part.
#pragma once

#include "platform/Hux.h"
#include "platform/Redundancy.h"
#include "platform/Zun.h"

namespace Stage {

inline constexpr const char* bootClass = "boot";
inline constexpr const char* switchoverClass = "switchover";

inline constexpr const char* hardwareAgent = "HardwareAgent";
inline constexpr const char* launchConfigUpdate = "LaunchConfigUpdate";
inline constexpr const char* dmaReady = "DmaReady";
inline constexpr const char* secondaryHardwareAgent = "SecondaryHardwareAgent";
inline constexpr const char* moduleConfigUpdate = "ModuleConfigUpdate";
inline constexpr const char* timeCriticalServices = "TimeCriticalServices";

struct StageInstance {
  static Dovel::String defaultName() { return "default"; }
};

/// Where the entities of one stage class and one agent live, relative to the cell.
struct Paths {
  Paths(const Dovel::String& stageClass, const Dovel::String& agentName)
      : completionStatus("stage/" + stageClass + "/completionstatus"),
        progress("stage/" + stageClass + "/progress"),
        agentConfig("stageInput/" + stageClass + "/" + agentName),
        agentStatus("stageAgentStatus/" + stageClass + "/" + agentName) {}

  Dovel::String completionStatus;
  Dovel::String progress;
  Dovel::String agentConfig;
  Dovel::String agentStatus;
};

class Status : public Zun::Entity {
  ZUN_ENTITY(Stage, Status)
};

class AgentConfig : public Zun::Entity {
  ZUN_ENTITY(Stage, AgentConfig)
};

/// Written by the framework: the stage that is under way, if any.
class ProgressDir : public Zun::Entity {
  ZUN_ENTITY(Stage, ProgressDir)
  ZUN_VALUE(Dovel::String, stage)
};

/// Written by the framework: the instances whose progression has run to its end.
class CompletionStatusDir : public Zun::Entity {
  ZUN_ENTITY(Stage, CompletionStatusDir)
  ZUN_SET(Dovel::String, completeInstance)
};

/// Written by the agent, through its stages helper.
class AgentStatus : public Zun::Entity {
  ZUN_ENTITY(Stage, AgentStatus)
  ZUN_SET(Dovel::String, joinedStage)
  ZUN_SET(Dovel::String, completeStage)
};

/// Asks the platform to reboot the system; `requestReboot` is written last.
class FatalError : public Zun::Entity {
  ZUN_ENTITY(Stage, FatalError)
  enum class ResetMode : std::uint8_t { none = 0, reboot = 2 };
  ZUN_VALUE(Dovel::String, rebootReason)
  ZUN_VALUE(Dovel::String, reloadCauseDesc)
  ZUN_VALUE(ResetMode, requestReboot)
};

/// A hitless reload lasts from the upgrade's announcement to the end of the boot progression.
class HuxCompletionDetector : public Zun::StateMachine {
  ZUN_TYPE(Stage, HuxCompletionDetector)

  HuxCompletionDetector(Dovel::Ptr<const Hux::HuxStatus> huxStatus,
                        Dovel::Ptr<const CompletionStatusDir> bootCompletion,
                        Dovel::Ptr<const Redundancy::RedundancyStatus> redundancyStatus)
      : huxStatus_(std::move(huxStatus)),
        bootCompletion_(std::move(bootCompletion)),
        redundancyStatus_(std::move(redundancyStatus)) {}

  bool isHitlessReloadInProgress() const {
    const bool booted =
        bootCompletion_ && bootCompletion_->completeInstanceHas(StageInstance::defaultName());
    return huxStatus_ && huxStatus_->inProgress() && !booted;
  }

 private:
  Dovel::Ptr<const Hux::HuxStatus> huxStatus_;
  Dovel::Ptr<const CompletionStatusDir> bootCompletion_;
  Dovel::Ptr<const Redundancy::RedundancyStatus> redundancyStatus_;
};

inline Dovel::Ptr<HuxCompletionDetector> huxCompletionDetectorFactory(
    const Dovel::Ptr<const Hux::HuxStatus>& huxStatus,
    const Dovel::Ptr<const CompletionStatusDir>& bootCompletion,
    const Dovel::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus) {
  return Dovel::make<HuxCompletionDetector>(huxStatus, bootCompletion, redundancyStatus);
}

}  // namespace Stage
