#pragma once

#include "QuelvinCentral/Common.h"
#include "platform/Power.h"

namespace QuelvinCentral {

/// Power-cycles a card whose slice agent has stopped counting alive. It is armed from its creation,
/// and fires once per silence: only a sign of life or a new time-out arms it again.
class QuelvinWatchdogMonitorSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, QuelvinWatchdogMonitorSm)
  ZUN_INPUT(QCConfig, config)
  BEXO_TIMER(timerWheel, handleWatchdogExpiry)
  /// Being handed a new status counts as a sign of life.
  ZUN_INPUT(ModuleStatusDir, modStatusDir, handleAliveCounter)

  QuelvinWatchdogMonitorSm(const Ptr<const QCConfig>& config,
                           const Ptr<const Bexo::TimerWheel>& timerWheel, String fruName,
                           Ptr<Power::SoftwareFuse> powerFuse);

 private:
  void handleInitialized();
  void handleWatchdogTimeout();
  void handleAliveCounter();
  void handleWatchdogExpiry();

  String fruName_;
  Ptr<Power::SoftwareFuse> powerFuse_;
  bool initialized_ = false;
};

}  // namespace QuelvinCentral
