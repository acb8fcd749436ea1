#include "QuelvinCentral/slice/QuelvinWatchdogMonitorSm.h"

#include "QuelvinCentral/agent/LogMessages.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

QuelvinWatchdogMonitorSm::QuelvinWatchdogMonitorSm(const Ptr<const QCConfig>& config,
                                                   const Ptr<const Bexo::TimerWheel>& timerWheel,
                                                   String fruName,
                                                   Ptr<Power::SoftwareFuse> powerFuse)
    : fruName_(std::move(fruName)), powerFuse_(std::move(powerFuse)) {
  timerWheel_.notifierIs(timerWheel);
  configIs(config);
  handleInitialized();
}

void QuelvinWatchdogMonitorSm::configDispatch(const Dovel::Change& change) {
  if (change.is(QCConfig::watchdogTimeoutAttr)) handleWatchdogTimeout();
}

void QuelvinWatchdogMonitorSm::modStatusDirDispatch(const Dovel::Change& change) {
  if (change.is(ModuleStatusDir::aliveCounterAttr)) handleAliveCounter();
}

void QuelvinWatchdogMonitorSm::handleInitialized() {
  TRACE(0);
  timerWheel_.timeMinIs(Zun::endOfTime);
  initialized_ = true;
  handleWatchdogTimeout();
}

void QuelvinWatchdogMonitorSm::handleWatchdogTimeout() {
  if (!initialized_) return;
  TRACE(0, " WatchdogTimeout: ", config_->watchdogTimeout());
  handleAliveCounter();
}

void QuelvinWatchdogMonitorSm::handleAliveCounter() {
  TRACE(9, " Name: ", fruName_);
  if (!initialized_) return;
  const Zun::Seconds timeout = config_->watchdogTimeout();
  timerWheel_.timeMinIs(timeout > 0 ? Zun::System::currentTime() + timeout : Zun::endOfTime);
}

void QuelvinWatchdogMonitorSm::handleWatchdogExpiry() {
  TRACE(0, " Name: ", fruName_);
  Zun::log(QUELVIN_WATCHDOG_POWERCYCLE, fruName_);
  powerFuse_->powerCycleRequestedIs(fruName_, Zun::System::currentTime());
}

}  // namespace QuelvinCentral
