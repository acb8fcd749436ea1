#pragma once

#include "QuelvinCentral/Common.h"
#include "platform/Redundancy.h"

namespace QuelvinCentral {

class QuelvinCentralAgent;

/// Passes the supervisor's role on to the agent. The agent owns it through its redundancy state
/// machine, and so outlives it.
class RedundancyModeActiveHelper : public Redundancy::RedundancyModeActiveHelper {
  ZUN_TYPE(QuelvinCentral, RedundancyModeActiveHelper)

  explicit RedundancyModeActiveHelper(QuelvinCentralAgent* agent) : agent_(agent) {}

  void doStandby() override;
  void doActive() override;

 private:
  QuelvinCentralAgent* agent_;
};

Ptr<RedundancyModeActiveHelper> redundancyModeActiveHelperFactory(QuelvinCentralAgent* agent);

}  // namespace QuelvinCentral
