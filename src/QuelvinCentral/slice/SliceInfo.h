#pragma once

#include <iosfwd>

#include "QuelvinCentral/Common.h"

namespace QuelvinCentral {

/// A slice's chip, as chip redundancy needs to know it. The default value stands for no slice.
struct SliceInfo {
  ZUN_VALUE_TYPE(QuelvinCentral, SliceInfo)
  ZUN_FIELD(String, sliceId)
  ZUN_FIELD(FapId, fapId)
  ZUN_FIELD(LogicalFap::LogicalFapId, logicalFapId, LogicalFap::noLogicalFap)
  ZUN_FIELD(LogicalFap::CoprocessorId, copId)
  ZUN_FIELD(SliceOperationalMode, opMode)
  ZUN_FIELD(String, chipName)

  SliceInfo() = default;
  SliceInfo(String sliceId, FapId fapId, LogicalFap::LogicalFapId logicalFapId,
            LogicalFap::CoprocessorId copId, SliceOperationalMode opMode, String chipName);
  /// Reads the text form that `operator<<` writes. A range error names the attribute at fault.
  explicit SliceInfo(Zun::CharRange& range);

  static bool isEq(const void* a, const void* b);
  explicit operator bool() const { return !isEq(*this, SliceInfo()); }
};

std::ostream& operator<<(std::ostream& stream, const SliceInfo& info);

/// Written by the slices and read by chip redundancy; it notifies nobody. Nothing but their writer
/// keeps the two collections in step.
class SliceInfoCol : public Dovel::Node {
  ZUN_TYPE(QuelvinCentral, SliceInfoCol)
  ZUN_RECORDS(String, SliceInfo, slice, sliceId)
  ZUN_MAP(FapId, String, fapIdToSlice)
};

Ptr<SliceInfoCol> sliceInfoColFactory();

}  // namespace QuelvinCentral
