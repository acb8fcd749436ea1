// Logical FAPs: groups of switch chips that can stand in for each other.
#pragma once

#include <array>

#include "platform/SchanAccel.h"

namespace LogicalFap {

using LogicalFapId = std::uint16_t;
using CoprocessorId = std::uint16_t;

// TridentConfig's logicalFapId starts with this value, so 512 must not be given to a real group,
// while 0 remains usable.
inline constexpr LogicalFapId noLogicalFap = 512;

enum FapRole : std::uint8_t { primary_ = 0, secondary_ = 1 };

constexpr auto zunEnumerators(FapRole) {
  return std::to_array<Zun::Enumerator<FapRole>>(
      {{primary_, "primary"}, {secondary_, "secondary"}});
}

// Roles are keyed by chip, so a chip has at most one role within a group.
class LogicalFap : public Zun::Entity {
  ZUN_ENTITY(LogicalFap, LogicalFap)
  ZUN_MAP(SchanAccel::FapId, FapRole, fapRole)
};

// Maps chips to coprocessor ids and back. The two maps are separate members, so a writer has to
// change both.
class LogicalFapInfo : public Zun::Entity {
  ZUN_ENTITY(LogicalFap, LogicalFapInfo)
  ZUN_ENTITIES(LogicalFapId, LogicalFap, logicalFap)
  ZUN_MAP(SchanAccel::FapId, CoprocessorId, fapIdToCopId)
  ZUN_MAP(CoprocessorId, SchanAccel::FapId, copIdToFapId)
};

class FapIdNotifyingSet : public Zun::Entity {
  ZUN_ENTITY(LogicalFap, FapIdNotifyingSet)
  ZUN_SET(SchanAccel::FapId, fapId)
};

inline Dovel::Ptr<FapIdNotifyingSet> fapIdNotifyingSetFactory() {
  return Dovel::make<FapIdNotifyingSet>();
}

}  // namespace LogicalFap
