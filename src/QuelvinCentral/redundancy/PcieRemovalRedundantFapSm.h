#pragma once

#include "QuelvinCentral/slice/SliceUpdateEvent.h"

namespace QuelvinCentral {

/// Watches this cell's PCI devices. A primary chip's device vanishes well before its card is
/// reported gone, so that is posted as a reset of the primary. It also mirrors the addresses that
/// the other supervisor will need for the uplink fast rewrite.
class PcieRemovalRedundantFapSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, PcieRemovalRedundantFapSm)

  /// With a pointer missing the machine stays inert; only the mirror's directory is optional.
  struct Inputs {
    Ptr<const Hardware::PciDeviceStatusDir> pciDeviceStatusDir;
    Ptr<const PrimaryInfo> primaryInfo;
    Ptr<const Zun::Dir> modConfigDirDir;
    Ptr<const Zun::Dir> modStatusDirDir;
    Ptr<Zun::Dir> supFastSwitchoverPciDirPath;
    std::uint32_t activeCellId;
    Ptr<SliceUpdateEventCol> sliceUpdateEventCol;
  };

  ZUN_INPUT(Hardware::PciDeviceStatusDir, pciDeviceStatusDir)

  explicit PcieRemovalRedundantFapSm(Inputs inputs);

 private:
  void handleInitialized();
  void handlePciDeviceStatus(const String& name);
  bool keepsMirror() const;
  void pciAddressRewrite();
  void pciAddressRewrite(const String& deviceName);
  /// The mirror entry that the device belongs in, or null.
  const char* mirrorEntryOf(const String& deviceName) const;

  const Inputs inputs_;
  bool initialized_ = false;
};

Ptr<PcieRemovalRedundantFapSm> pcieRemovalRedundantFapSmFactory(
    const PcieRemovalRedundantFapSm::Inputs& inputs);

}  // namespace QuelvinCentral
