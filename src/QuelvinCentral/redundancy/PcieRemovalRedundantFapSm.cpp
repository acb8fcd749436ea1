/*
 * Turns changes in a directory of PCI devices into two effects: an updated address mirror and,
 * when the device of the primary chip disappears, a reset event for its slice. The constructor
 * attaches the directory and then checks the inputs, and if they are complete it builds the mirror
 * once from scratch. After that each change names one device, and handlePciDeviceStatus looks up
 * that device's present state instead of relying on the change itself. The mirror is kept only
 * while its toggle is on and its directory was supplied; the reset events do not depend on either.
 */
#include "QuelvinCentral/redundancy/PcieRemovalRedundantFapSm.h"

#include <cstdlib>

#include "QuelvinCentral/agent/Toggles.h"
#include "platform/companion/QuelvinCommon.h"

ZUN_UNIT(PcieRemovalRedundantFapSm)

namespace QuelvinCentral {
namespace {

using QuelvinCommon::activeSupPciAddrs;
using QuelvinCommon::SupFastSwitchoverPciEntry;
using QuelvinCommon::switchcardPciAddrs;

/// "Linecard<N>..." is in the cell that the low eight bits of N name, any other device in cell 0.
/// Nothing if N is missing or is no 32-bit integer.
std::optional<std::uint8_t> cellNumberOf(const String& deviceName) {
  constexpr std::string_view prefix = "Linecard";
  if (!deviceName.starts_with(prefix)) return 0;
  const char* digits = deviceName.c_str() + prefix.size();
  char* end = nullptr;
  // Parsing stops at the first character that is no digit, so text after the number does no harm.
  const long long number = std::strtoll(digits, &end, 10);
  // An unmoved end pointer means that there were no digits. A number too long for strtoll comes
  // back as the limit of long long, which the range check refuses too.
  if (end == digits || !std::in_range<std::int32_t>(number)) return std::nullopt;
  // Keeps the low eight bits: 258 becomes cell 2, and 256 becomes cell 0.
  return static_cast<std::uint8_t>(number);
}

}  // namespace

PcieRemovalRedundantFapSm::PcieRemovalRedundantFapSm(Inputs inputs) : inputs_(std::move(inputs)) {
  // Attached before handleInitialized, whose mirror rebuild reads the directory through this
  // input.
  pciDeviceStatusDirIs(inputs_.pciDeviceStatusDir);
  handleInitialized();
}

void PcieRemovalRedundantFapSm::pciDeviceStatusDirDispatch(const Dovel::Change& change) {
  if (const String* name = change.keyIn(Hardware::PciDeviceStatusDir::pciDeviceStatusAttr)) {
    handlePciDeviceStatus(*name);
  }
}

void PcieRemovalRedundantFapSm::handleInitialized() {
  TRACE_TEXT(8);
  // After this return initialized_ stays false for good, and handlePciDeviceStatus ignores every
  // change. That check is what allows it to use the pointers without testing them.
  if (!inputs_.primaryInfo || !inputs_.pciDeviceStatusDir || !inputs_.modConfigDirDir ||
      !inputs_.modStatusDirDir || !inputs_.sliceUpdateEventCol) {
    TRACE_TEXT(0, " An input is missing. Staying inert.");
    return;
  }
  initialized_ = true;
  if (keepsMirror()) pciAddressRewrite();
}

void PcieRemovalRedundantFapSm::handlePciDeviceStatus(const String& name) {
  if (!initialized_) return;
  // The mirror is updated first, because the returns below would skip it for devices that were
  // added or that are not the primary's.
  if (keepsMirror()) pciAddressRewrite(name);
  const bool present = pciDeviceStatusDir_->pciDeviceStatusHas(name);
  TRACE_TEXT(9, " Pci device for chip:", name, present ? " was added." : " was deleted.");
  if (present || name != inputs_.primaryInfo->chipName()) return;

  const String sliceId = inputs_.primaryInfo->sliceId();
  const auto config = inputs_.modConfigDirDir->entityPtr<ModuleConfigDir>(sliceId);
  const auto status = inputs_.modStatusDirDir->entityPtr<ModuleStatusDir>(sliceId);
  // Without both sides there is no way to tell whether the chip had finished starting, so no event
  // is posted.
  if (!config || !status) {
    TRACE_TEXT(1, " Primary chip: ", name, " does not have a valid config or ",
               "status. Not preemptively creating a reset event.");
    return;
  }
  // A chip that is being brought up or reset is expected to drop off the bus.
  if (!ModuleInitState::isEq(config->initState(), status->initState())) {
    TRACE_TEXT(1, " Primary chip: ", name, " is not initialized. ",
               "Not preemptively creating a reset event.");
    return;
  }
  TRACE_TEXT(1, " Preemptively creating a reset event for primary chip: ", name);
  inputs_.sliceUpdateEventCol->eventIs(sliceId, SliceUpdateEvent::reset);
}

bool PcieRemovalRedundantFapSm::keepsMirror() const {
  return toggleSupUplinkFastSwitchoverEnabled() && inputs_.supFastSwitchoverPciDirPath;
}

// Both entries are made anew, so addresses of devices that vanished unobserved do not survive.
// They must exist before the loop, since the overload for one device asserts that its entry is
// there.
void PcieRemovalRedundantFapSm::pciAddressRewrite() {
  TRACE_PLAIN(3, "QuelvinCentralAgent::", __func__, " activeCellId: ", inputs_.activeCellId);
  Zun::Dir& mirror = *inputs_.supFastSwitchoverPciDirPath;
  mirror.deleteEntity(activeSupPciAddrs);
  mirror.deleteEntity(switchcardPciAddrs);
  mirror.createEntity<SupFastSwitchoverPciEntry>(activeSupPciAddrs);
  mirror.createEntity<SupFastSwitchoverPciEntry>(switchcardPciAddrs);
  for (const auto& [name, device] : pciDeviceStatusDir_->pciDeviceStatus()) pciAddressRewrite(name);
}

void PcieRemovalRedundantFapSm::pciAddressRewrite(const String& deviceName) {
  TRACE_PLAIN(3, "QuelvinCentralAgent::", __func__, " deviceName: ", deviceName);
  const char* entryName = mirrorEntryOf(deviceName);
  if (!entryName) return;
  const auto mirrorEntry =
      inputs_.supFastSwitchoverPciDirPath->entityPtr<SupFastSwitchoverPciEntry>(entryName);
  ZUN_ASSERT(mirrorEntry);
  // One path serves arrivals and removals: a device that is still listed has its address written,
  // and one that is not has its address taken out.
  if (const auto* device = pciDeviceStatusDir_->pciDeviceStatus().find(deviceName)) {
    TRACE_PLAIN(3, __func__, " deviceName : ", deviceName);
    mirrorEntry->pciDeviceAddressIs(deviceName, device->pciDeviceAddr);
  } else {
    TRACE_PLAIN(3, __func__, " delete, deviceName : ", deviceName);
    mirrorEntry->pciDeviceAddressDel(deviceName);
  }
}

// The active cell is tested first. With activeCellId 1, "Linecard1" goes to the active
// supervisor's entry, "Linecard2" goes nowhere, and "SwitchcardCes1" counts as cell 0 and so goes
// to the switchcard entry.
const char* PcieRemovalRedundantFapSm::mirrorEntryOf(const String& deviceName) const {
  const std::optional<std::uint8_t> cell = cellNumberOf(deviceName);
  if (!cell) {
    TRACE(0, " Leaving out ", deviceName, ": its cell number is malformed");
    return nullptr;
  }
  if (*cell == inputs_.activeCellId) return activeSupPciAddrs;
  return deviceName.starts_with("SwitchcardCes") ? switchcardPciAddrs : nullptr;
}

Ptr<PcieRemovalRedundantFapSm> pcieRemovalRedundantFapSmFactory(
    const PcieRemovalRedundantFapSm::Inputs& inputs) {
  return PcieRemovalRedundantFapSm::PcieRemovalRedundantFapSmIs(inputs);
}

}  // namespace QuelvinCentral
