// What the platform has found in the chassis: cards, their switch chips, and PCI devices.
#pragma once

#include "platform/LogicalFap.h"
#include "platform/companion/ChipInfo.h"

namespace Fru {
/// Changes when the card in a slot is another one than before.
using GenerationId = std::uint32_t;
}  // namespace Fru

namespace Hardware {

struct PciDeviceAddr {
  ZUN_VALUE_TYPE(Hardware, PciDeviceAddr)
  ZUN_FIELD(std::uint16_t, domain)
  ZUN_FIELD(std::uint16_t, bus)
  ZUN_FIELD(std::uint8_t, device)
  ZUN_FIELD(std::uint8_t, function)
};

/// A value, so that a device that moves is a change of its directory entry.
struct PciDeviceStatus {
  ZUN_VALUE_TYPE(Hardware, PciDeviceStatus)
  ZUN_FIELD(PciDeviceAddr, pciDeviceAddr)
};

/// The devices that one cell sees, by name.
class PciDeviceStatusDir : public Zun::Entity {
  ZUN_ENTITY(Hardware, PciDeviceStatusDir)
  ZUN_MAP(Dovel::String, PciDeviceStatus, pciDeviceStatus)
};

namespace Card {
class Status : public Zun::Entity {
  ZUN_ENTITY(Hardware::Card, Status)
};
}  // namespace Card

namespace Quelvin {

/// One switch chip.
class TridentConfig : public Zun::Entity {
  ZUN_ENTITY(Hardware::Quelvin, TridentConfig)
  ZUN_VALUE(QuelvinCentral::QuelvinModel, model)
  ZUN_VALUE(Dovel::String, revision)
  /// Also the name of the chip's PCI device.
  ZUN_VALUE(Dovel::String, chipName)
  ZUN_VALUE(SchanAccel::FapId, fapId)
  ZUN_VALUE(LogicalFap::LogicalFapId, logicalFapId, LogicalFap::noLogicalFap)
  ZUN_VALUE(LogicalFap::CoprocessorId, copId)
  ZUN_VALUE(bool, hasLinecardPorts)
};

/// One slice, named after it. Its writer sets `complete` last.
class Config : public Zun::Entity {
  ZUN_ENTITY(Hardware::Quelvin, Config)
  ZUN_ENTITIES(Dovel::String, TridentConfig, tridentConfig)
  ZUN_VALUE(bool, complete)
  ZUN_VALUE(Dovel::String, cardName)
  ZUN_VALUE(bool, hasPowerControl)
  ZUN_VALUE(Fru::GenerationId, fruGenId)
  ZUN_VALUE(SliceOperationalMode, opMode)

  /// Empty when there is no chip yet.
  Dovel::Ptr<const TridentConfig> firstTridentConfig() const {
    return tridentConfig_.empty() ? nullptr : tridentConfig_.begin()->second;
  }
};

}  // namespace Quelvin
}  // namespace Hardware
