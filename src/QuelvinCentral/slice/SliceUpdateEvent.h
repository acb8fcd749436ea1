#pragma once

#include <array>
#include <iosfwd>

#include "QuelvinCentral/Common.h"

namespace QuelvinCentral {

/// What has happened to a slice. 0 names no event.
enum class SliceUpdateEvent : std::uint32_t { enabled = 1, disabled = 2, reset = 3 };

constexpr auto zunEnumerators(SliceUpdateEvent) {
  using enum SliceUpdateEvent;
  return std::to_array<Zun::Enumerator<SliceUpdateEvent>>(
      {{enabled, "enabled"}, {disabled, "disabled"}, {reset, "reset"}});
}

SliceUpdateEvent SliceUpdateEventInstance(unsigned number);
/// Throws `Zun::RangeError` for a name that no event has.
SliceUpdateEvent SliceUpdateEventInstance(const String& name);
using Zun::sequenceToValue;
String stringValue(SliceUpdateEvent event);
std::ostream& operator<<(std::ostream& stream, SliceUpdateEvent event);

/// The queue from the slices to chip redundancy, which deletes each event that it has handled. A
/// slice has at most one pending event: a newer one replaces it.
class SliceUpdateEventCol : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, SliceUpdateEventCol)
  ZUN_MAP(String, SliceUpdateEvent, event)
};

Ptr<SliceUpdateEventCol> sliceUpdateEventColFactory();

}  // namespace QuelvinCentral
