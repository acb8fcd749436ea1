// Paths that belong to one supervisor.
#pragma once

#include <string_view>

#include "platform/Environment.h"
#include "platform/zun/Text.h"

namespace Cell {

/// Cell ids start at 1, which leaves 0 to mean this supervisor's own cell.
inline constexpr unsigned own = 0;

inline Dovel::String prefix(unsigned cell) {
  return Zun::text("cell/", cell == own ? Platform::environment().cellId : cell);
}

inline Dovel::String path(std::string_view relativePath, unsigned cell) {
  return Zun::text(prefix(cell), "/", relativePath);
}

}  // namespace Cell
