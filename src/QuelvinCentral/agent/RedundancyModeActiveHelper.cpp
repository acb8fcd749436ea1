/*
 * Forwards both role callbacks straight to the agent's methods of the same names, adding a trace
 * and keeping no state beyond the agent pointer.
 */
#include "QuelvinCentral/agent/RedundancyModeActiveHelper.h"

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

void RedundancyModeActiveHelper::doStandby() {
  TRACE(0);
  agent_->doStandby();
}

void RedundancyModeActiveHelper::doActive() {
  TRACE(0);
  agent_->doActive();
}

Ptr<RedundancyModeActiveHelper> redundancyModeActiveHelperFactory(QuelvinCentralAgent* agent) {
  return RedundancyModeActiveHelper::RedundancyModeActiveHelperIs(agent);
}

}  // namespace QuelvinCentral
