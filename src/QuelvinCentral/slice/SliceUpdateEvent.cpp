#include "QuelvinCentral/slice/SliceUpdateEvent.h"

#include <ostream>

namespace QuelvinCentral {

SliceUpdateEvent SliceUpdateEventInstance(unsigned number) {
  return static_cast<SliceUpdateEvent>(number);
}

SliceUpdateEvent SliceUpdateEventInstance(const String& name) {
  return Zun::strepToValue<SliceUpdateEvent>(name);
}

String stringValue(SliceUpdateEvent event) {
  return Zun::text(event);
}

std::ostream& operator<<(std::ostream& stream, SliceUpdateEvent event) {
  return stream << stringValue(event);
}

Ptr<SliceUpdateEventCol> sliceUpdateEventColFactory() {
  return SliceUpdateEventCol::SliceUpdateEventColIs();
}

}  // namespace QuelvinCentral
