// Supervisor redundancy: which supervisor is active, and telling an agent its role.
#pragma once

#include <array>
#include <optional>

#include "platform/Zun.h"

namespace Redundancy {

/// Relative to the cell.
inline constexpr const char* statusPath = "redundancy/status";

enum class RedundancyMode : std::uint8_t { active, standby, switchover };

constexpr auto zunEnumerators(RedundancyMode) {
  using enum RedundancyMode;
  return std::to_array<Zun::Enumerator<RedundancyMode>>(
      {{active, "active"}, {standby, "standby"}, {switchover, "switchover"}});
}
void zunJsonByName(RedundancyMode);

class RedundancyStatus : public Zun::Entity {
  ZUN_ENTITY(Redundancy, RedundancyStatus)
  ZUN_VALUE(RedundancyMode, mode, RedundancyMode::active)
  ZUN_VALUE(std::uint32_t, activeCellId)
};

class RedundancySupportStatus : public Zun::Entity {
  ZUN_ENTITY(Redundancy, RedundancySupportStatus)
  ZUN_VALUE(bool, ssoSupported)
  ZUN_VALUE(bool, uplinkFastTransitionSupported)
};

class RedundancyModeActiveHelper : public Dovel::Node {
 public:
  virtual void doStandby() = 0;
  virtual void doActive() = 0;
};

class RedundancyModeActiveConfig : public Dovel::Node {
  ZUN_TYPE(Redundancy, RedundancyModeActiveConfig)
};

inline Dovel::Ptr<RedundancyModeActiveConfig> redundancyModeActiveConfigFactory() {
  return Dovel::make<RedundancyModeActiveConfig>();
}

/// Tells the helper the role, at once and then on each change. A supervisor in the middle of a
/// switchover is still the standby: its agents take over through the switchover stages.
class RedundancyModeActiveSm : public Zun::StateMachine {
  ZUN_TYPE(Redundancy, RedundancyModeActiveSm)
  ZUN_INPUT(RedundancyStatus, status, handleMode)

  RedundancyModeActiveSm(const Dovel::Ptr<const RedundancyStatus>& status,
                         Dovel::Ptr<RedundancyModeActiveHelper> helper,
                         const Dovel::Ptr<const RedundancyModeActiveConfig>& config);

 private:
  void handleMode();

  Dovel::Ptr<RedundancyModeActiveHelper> helper_;
  Dovel::Ptr<const RedundancyModeActiveConfig> config_;
  std::optional<bool> active_;
};

}  // namespace Redundancy
