// What the supervisor that takes over needs for the uplink fast rewrite.
#pragma once

#include <vector>

#include "platform/Hardware.h"

namespace QuelvinCommon {

using SupFastSwitchoverRewriteEntry = std::vector<std::uint32_t>;

/// One ECMP group or LAG that has members on both supervisors.
class SupFastSwitchoverRewriteInfo : public Zun::Entity {
  ZUN_ENTITY(QuelvinCommon, SupFastSwitchoverRewriteInfo)
  ZUN_MAP(std::uint32_t, SupFastSwitchoverRewriteEntry, rewriteEntry)
};

/// PCI addresses by device name.
class SupFastSwitchoverPciEntry : public Zun::Entity {
  ZUN_ENTITY(QuelvinCommon, SupFastSwitchoverPciEntry)
  ZUN_MAP(Dovel::String, Hardware::PciDeviceAddr, pciDeviceAddress)
};

/// The two entries of the PCI address mirror.
inline constexpr const char* activeSupPciAddrs = "activeSupPciAddrs";
inline constexpr const char* switchcardPciAddrs = "switchcardPciAddrs";

}  // namespace QuelvinCommon
