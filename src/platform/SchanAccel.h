// Switch chips (FAPs) and their coprocessors.
#pragma once

#include <compare>
#include <vector>

#include "platform/Bexo.h"
#include "platform/Zun.h"

namespace SchanAccel {

/// Names one switch chip. The default, 128, names none; anything above is a range error.
class FapId {
 public:
  static constexpr unsigned max = 128;
  static constexpr FapId none() { return {}; }

  constexpr FapId() = default;
  explicit FapId(unsigned value) : value_(static_cast<std::uint8_t>(value)) {
    if (value > max) throw Zun::RangeError(Zun::text("FapId ", value, " is above ", max));
  }

  constexpr unsigned value() const { return value_; }
  auto operator<=>(const FapId&) const = default;

 private:
  std::uint8_t value_ = max;
};

class Fapmask : public Bexo::ChipSet {
 public:
  using Element = FapId;

  void insert(FapId fapId) { chips_.set(fapId.value()); }
  /// In ascending order.
  std::vector<FapId> fapIds() const;
  friend std::vector<FapId> elementsOf(const Fapmask& mask) { return mask.fapIds(); }
};

struct Coprocessor {
  ZUN_VALUE_TYPE(SchanAccel, Coprocessor)
  ZUN_FIELD(std::uint32_t, unit)
  ZUN_FIELD(Fapmask, fapmask)
  ZUN_FIELD(std::uint64_t, runningGenId)
  /// Means something only inside this process, and so is neither shown nor stored.
  Dovel::Ptr<Dovel::Node> driver;
  ZUN_FIELD(bool, ready)
};

class CoprocessorStatus : public Zun::Entity {
  ZUN_ENTITY(SchanAccel, CoprocessorStatus)
  ZUN_MAP(Dovel::String, Coprocessor, coprocessor)
};

/// The state database's copy of a `CoprocessorStatus`.
class CoprocessorStatusAttrLog : public Zun::Entity {
  ZUN_ENTITY(SchanAccel, CoprocessorStatusAttrLog)
  ZUN_MAP(Dovel::String, Coprocessor, coprocessor)
};

/// Keeps the attribute log equal to the status. Inert without both.
class CoprocessorStatusAdapterSm : public Zun::StateMachine {
  ZUN_TYPE(SchanAccel, CoprocessorStatusAdapterSm)
  ZUN_INPUT(CoprocessorStatus, status, handleCoprocessor)

  CoprocessorStatusAdapterSm(const Dovel::Ptr<const CoprocessorStatus>& status,
                             Dovel::Ptr<CoprocessorStatusAttrLog> attrLog);

 private:
  void handleCoprocessor();
  void handleCoprocessor(const Dovel::String& name);

  Dovel::Ptr<CoprocessorStatusAttrLog> attrLog_;
};

}  // namespace SchanAccel
