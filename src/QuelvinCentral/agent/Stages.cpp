// The agent's answers to the boot and switchover stages.
#include <unordered_set>

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/agent/Toggles.h"
#include "platform/companion/Paths.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {
namespace {

// A boot stage is checked against this set when the agent joins it, and a stage of either class
// when it comes up. A stage that is handled below but missing here fails the assertion before its
// handler is reached.
const std::unordered_set<String> stageSet = {
    Stage::hardwareAgent,          Stage::launchConfigUpdate, Stage::dmaReady,
    Stage::secondaryHardwareAgent, Stage::moduleConfigUpdate, Stage::timeCriticalServices};

void assertKnown(const String& stage) {
  ZUN_ASSERT_AS(stageSet.contains(stage), "stageSet.count( stage ) == 1");
}

}  // namespace

// Boot and switchover share this code: the class picks the paths, so each helper works on its own
// progress, configuration and status entities within this cell.
void QuelvinCentralAgent::makeStagesHelper(Zun::Child<AgentBase::StagesHelper>& helper,
                                           const String& stageClass) {
  const Stage::Paths paths(stageClass, agentName);
  const auto progressDir = lookUp<Stage::ProgressDir>(inCell(paths.progress));
  const auto agentConfig = lookUp<Stage::AgentConfig>(inCell(paths.agentConfig));
  helper.is(Zun::arguments(progressDir, agentConfig), stageClass, Ptr<Stage::Status>(), progressDir,
            agentConfig, this);
  helper->setInstanceCompletionStatusDir(
      lookUp<Stage::CompletionStatusDir>(inCell(paths.completionStatus)));
  helper->agentStatusIs(lookUp<Stage::AgentStatus>(inCell(paths.agentStatus)));
}

void QuelvinCentralAgent::doBootStageReady(const String& stage) {
  TRACE(0, " stage: ", stage);
  assertKnown(stage);
  // The boot helper is made early in doStartAgent, so a stage can be joined this way only after
  // that.
  ZUN_ASSERT(bootStagesHelper());
  bootStagesHelper_->waitForStage(stage);
}

void QuelvinCentralAgent::doStage(const String& stageClass, const String& stage) {
  TRACE(0, " stageClass: ", stageClass, " stage: ", stage);
  assertKnown(stage);
  if (stageClass == Stage::bootClass) {
    doBootStage(stage);
  } else if (stageClass == Stage::switchoverClass) {
    doSwitchoverStage(stage);
  }
}

// A stage that gets a machine stays open until that machine completes it.
void QuelvinCentralAgent::doBootStage(const String& stage) {
  if (stage == Stage::launchConfigUpdate) {
    launchConfigUpdateStageSmIs();
  } else if (stage == Stage::moduleConfigUpdate) {
    moduleConfigUpdateStageSmIs();
  } else {
    // The other known stages, DmaReady among them, need no work during boot and are completed on
    // the spot.
    bootStagesHelper_->doStageComplete(stage);
  }
}

// Answers the three stages that doStandby joins. Any other known name falls through without being
// completed.
void QuelvinCentralAgent::doSwitchoverStage(const String& stage) {
  if (stage == Stage::timeCriticalServices) {
    TRACE_PLAIN(8, "switchover TimeCriticalServices started");
    if (checkIsFrellinFamily() && toggleSupUplinkFastSwitchoverEnabled()) {
      checkRewriteScriptLaunch();
    }
    // The stage is completed whether or not the rewrite check applied.
    ssoStagesHelper_->doStageComplete(stage);
    TRACE_PLAIN(8, "switchover TimeCriticalServices complete");
  } else if (stage == Stage::dmaReady) {
    populateFapId();
    dmaReadySmIs();
  } else if (stage == Stage::moduleConfigUpdate) {
    // Each step feeds the next. The FapIds are sorted again, from the hardware configuration as it
    // is now; cleaning reads the invalid set; the stage status must exist before the valid FapIds
    // are entered in it as pending; and the machine is made once that set is filled.
    populateFapId();
    cleanInvalidFapId();
    stageStatusIs();
    populatePendingModuleConfigUpdateFapId();
    moduleConfigUpdateStageSmIs();
    // If doActive has already started the agent, this call does nothing, and if this one comes
    // first, the later doActive does nothing.
    doStartAgent();
  }
}

void QuelvinCentralAgent::handleStageProgressionComplete(const String& stageClass,
                                                         const String& instanceName) {
  TRACE(0, " stageClass: ", stageClass, " instanceName: ", instanceName);
  // Start-up asks for this notice on the boot helper alone, and for the default instance, so any
  // other class or instance is a broken assumption.
  ZUN_ASSERT(stageClass == Stage::bootClass);
  ZUN_ASSERT(instanceName == Stage::StageInstance::defaultName());
  ZUN_ASSERT(centralStatus());
  // Start-up leaves this flag alone when there are allowed FapIds; the end of the boot progression
  // raises it for that case.
  centralStatus_->allSlicesAllowedIs(true);
}

bool QuelvinCentralAgent::checkIsFrellinFamily() {
  TRACE(3);
  // A chassis does not change its family, so a yes holds for the process. A no may only mean that
  // the cards have not been found yet.
  static bool isFrellin = false;
  if (isFrellin) return true;

  const Ptr<Ombrel::EntityManager>& em = entityManager();
  ZUN_ASSERT(em);
  const auto hwConfigDir = em->getEntity<Zun::Dir>(Path::hwConfigSlice);
  ZUN_ASSERT(hwConfigDir);
  for (const auto& [slice, entity] : *hwConfigDir) {
    const auto hwConfig = Dovel::cast<Hardware::Quelvin::Config>(entity);
    // An entry of another type is fatal here, whereas populateFapId passes over it.
    ZUN_ASSERT(hwConfig);
    const auto chip = hwConfig->firstTridentConfig();
    if (!chip) continue;
    TRACE_PLAIN(8, "checkIsFrellinFamily", " ", chip->model());
    if (chip->model() == QuelvinModel::frellin) {
      TRACE_IN("found a Frellin system", 0, " ", "checkIsFrellinFamily");
      isFrellin = true;
      break;
    }
  }
  return isFrellin;
}

}  // namespace QuelvinCentral
