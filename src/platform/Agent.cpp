/*
 * Picks an agent's start-up mode from the reload flag and from what the previous start recorded.
 */
#include "platform/Agent.h"

#include "platform/Pairlog.h"

ZUN_UNIT(Agent)

Agent::StartupModeSm::StartupModeSm(const Dovel::String& agentName,
                                    const Dovel::Ptr<const StartupModeConfig>& config,
                                    const Dovel::Ptr<StartupModeStatus>& status,
                                    const Dovel::Ptr<const GlobalStartupConfig>&,
                                    const Dovel::Ptr<const StartupConfig>&,
                                    const Dovel::Ptr<StartupStatus>& startupStatus) {
  const bool reloading = config->hitlessReloadInProgress();
  // Read before it is overwritten below. During a reload the first start finds false and the
  // second finds true; a start outside a reload clears it for the next one.
  const bool firstStart = !startupStatus->startedDuringHitlessReload();
  status->modeIs(reloading && firstStart ? StartupMode::hitlessReload : StartupMode::normal);
  startupStatus->startedDuringHitlessReloadIs(reloading);
  TRACE(0, " ", agentName, " starts in mode ", status->mode());
}
