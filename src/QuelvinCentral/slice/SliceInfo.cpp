#include "QuelvinCentral/slice/SliceInfo.h"

#include <ostream>

namespace QuelvinCentral {
namespace {

template <class T>
T readAttribute(Zun::CharRange& range, const char* attribute) {
  range.needSep(attribute);
  try {
    return range.read<T>();
  } catch (const Zun::RangeError& error) {
    Zun::rethrowFromDeserializeAttr(error, attribute);
  }
}

}  // namespace

SliceInfo::SliceInfo(String sliceId, FapId fapId, LogicalFap::LogicalFapId logicalFapId,
                     LogicalFap::CoprocessorId copId, SliceOperationalMode opMode, String chipName)
    : sliceId(std::move(sliceId)),
      fapId(fapId),
      logicalFapId(logicalFapId),
      copId(copId),
      opMode(opMode),
      chipName(std::move(chipName)) {}

// Fields are initialised in the order of their declaration, which is the order of the text.
SliceInfo::SliceInfo(Zun::CharRange& range)
    : sliceId(Zun::desAttrPre(range, zunType.name, "sliceId")),
      fapId(readAttribute<FapId>(range, "fapId")),
      logicalFapId(readAttribute<LogicalFap::LogicalFapId>(range, "logicalFapId")),
      copId(readAttribute<LogicalFap::CoprocessorId>(range, "copId")),
      opMode(readAttribute<SliceOperationalMode>(range, "opMode")),
      chipName(Zun::desAttrPost(range, "chipName")) {}

bool SliceInfo::isEq(const void* a, const void* b) {
  return a == b || *static_cast<const SliceInfo*>(a) == *static_cast<const SliceInfo*>(b);
}

std::ostream& operator<<(std::ostream& stream, const SliceInfo& info) {
  return stream << ZunDovel::Impl::valueToStrep(info);
}

Ptr<SliceInfoCol> sliceInfoColFactory() {
  return SliceInfoCol::SliceInfoColIs();
}

}  // namespace QuelvinCentral
