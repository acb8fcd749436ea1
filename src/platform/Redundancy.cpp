#include "platform/Redundancy.h"

#include "platform/Pairlog.h"

ZUN_UNIT(Redundancy)

namespace Redundancy {

RedundancyModeActiveSm::RedundancyModeActiveSm(
    const Dovel::Ptr<const RedundancyStatus>& status, Dovel::Ptr<RedundancyModeActiveHelper> helper,
    const Dovel::Ptr<const RedundancyModeActiveConfig>& config)
    : helper_(std::move(helper)), config_(config) {
  ZUN_ASSERT_AS(status, "redundancyStatus");
  statusIs(status);
}

void RedundancyModeActiveSm::statusDispatch(const Dovel::Change& change) {
  if (change.is(RedundancyStatus::modeAttr)) handleMode();
}

void RedundancyModeActiveSm::handleMode() {
  TRACE(0, " mode: ", status_->mode());
  const bool active = status_->mode() == RedundancyMode::active;
  if (std::exchange(active_, active) == active) return;
  active ? helper_->doActive() : helper_->doStandby();
}

}  // namespace Redundancy
