#include "platform/SchanAccel.h"

namespace SchanAccel {

static_assert(FapId::max < Bexo::ChipSet::capacity);

std::vector<FapId> Fapmask::fapIds() const {
  std::vector<FapId> members;
  for (unsigned value = 0; value <= FapId::max; ++value) {
    if (chips_.test(value)) members.emplace_back(value);
  }
  return members;
}

CoprocessorStatusAdapterSm::CoprocessorStatusAdapterSm(
    const Dovel::Ptr<const CoprocessorStatus>& status, Dovel::Ptr<CoprocessorStatusAttrLog> attrLog)
    : attrLog_(std::move(attrLog)) {
  if (attrLog_) statusIs(status);
}

void CoprocessorStatusAdapterSm::statusDispatch(const Dovel::Change& change) {
  if (const auto* name = change.keyIn(CoprocessorStatus::coprocessorAttr)) handleCoprocessor(*name);
}

void CoprocessorStatusAdapterSm::handleCoprocessor() {
  for (const auto& [name, coprocessor] : attrLog_->coprocessor()) handleCoprocessor(name);
  for (const auto& [name, coprocessor] : status_->coprocessor()) handleCoprocessor(name);
}

void CoprocessorStatusAdapterSm::handleCoprocessor(const Dovel::String& name) {
  if (status_->coprocessorHas(name)) {
    attrLog_->coprocessorIs(name, status_->coprocessor(name));
  } else {
    attrLog_->coprocessorDel(name);
  }
}

}  // namespace SchanAccel
