// What kind of chip a slice has, and how it is used.
#pragma once

#include <array>

#include "platform/Zun.h"

namespace Hardware::Quelvin {
namespace QuelvinSliceOperationalMode {

enum class SliceOperationalMode : std::uint8_t {
  normal = 0,
  /// Needs neither plug-ins nor feature agents.
  featureless = 5,
  /// A switchcard that has a twin.
  redundant = 7,
};

constexpr auto zunEnumerators(SliceOperationalMode) {
  using enum SliceOperationalMode;
  return std::to_array<Zun::Enumerator<SliceOperationalMode>>(
      {{normal, "normal"}, {featureless, "featureless"}, {redundant, "redundant"}});
}

}  // namespace QuelvinSliceOperationalMode

using QuelvinSliceOperationalMode::SliceOperationalMode;

}  // namespace Hardware::Quelvin

namespace QuelvinCentral {

/// The chip model, which is also the chip-type code. Any value may occur; only those that the agent
/// treats specially are listed.
enum class QuelvinModel : std::uint8_t {
  model6 = 6,
  model7 = 7,
  frellin = 15,
  model27 = 27,
  model30 = 30,
  model43 = 43,
};

struct ChipInfo {
  ZUN_VALUE_TYPE(QuelvinCentral, ChipInfo)
  ZUN_FIELD(QuelvinModel, model)
  ZUN_FIELD(Dovel::String, revision)
  ZUN_FIELD(bool, isFabric)
  ZUN_FIELD(Hardware::Quelvin::SliceOperationalMode, opMode)
  /// The model, the fabric flag and the mode in one word; see `doInit`.
  ZUN_FIELD(std::uint32_t, variant)

  /// Derives `variant` from the other fields.
  void doInit() {
    variant = static_cast<std::uint32_t>(model) << 16 | static_cast<std::uint32_t>(isFabric) << 8 |
              static_cast<std::uint32_t>(opMode);
  }
};

}  // namespace QuelvinCentral
