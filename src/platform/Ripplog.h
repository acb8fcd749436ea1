// The ring-buffer trace: always on, and read only after the fact.
#pragma once

#include <cstdio>

#include "platform/zun/Activity.h"

namespace Ripplog {

/// Level 9 belongs to hot paths and would sweep everything else out of the ring.
inline constexpr int maxLevel = 8;

struct Record {
  Zun::Seconds time = 0;
  const char* unit = nullptr;
  int level = 0;
  Dovel::String text;

  void print(std::FILE* stream) const;
};

/// The slot of the oldest record, to be overwritten. Its text keeps its capacity, so a warm ring
/// allocates nothing.
Record& nextRecord();

/// Prints the ring, oldest record first.
void dump(std::FILE* stream);

}  // namespace Ripplog
