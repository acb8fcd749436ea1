// Support for hardware agents.
#pragma once

#include "platform/Hardware.h"
#include "platform/Ombrel.h"

namespace Vorn {

class PktDrv : public Zun::Entity {
  ZUN_TYPE(Vorn, PktDrv)

  PktDrv(Dovel::String name, Dovel::Ptr<Bexo::IoctlDrvInterface> driver)
      : Entity(std::move(name)), driver_(std::move(driver)) {}

  /// Drops whatever the driver still holds for a chip that is not there.
  virtual void cleanFapId(SchanAccel::FapId fapId) { driver_->cleanFap(fapId.value()); }

 private:
  Dovel::Ptr<Bexo::IoctlDrvInterface> driver_;
};

class OperationalModeMounter : public Zun::Entity {
  ZUN_TYPE(Vorn, OperationalModeMounter)

  explicit OperationalModeMounter(Dovel::Ptr<Ombrel::EntityManager> entityManager)
      : entityManager_(std::move(entityManager)) {}

 private:
  Dovel::Ptr<Ombrel::EntityManager> entityManager_;
};

namespace CardHealth {

class CardStatusDir : public Zun::Entity {
  ZUN_ENTITY(Vorn::CardHealth, CardStatusDir)
};

/// Only holds its inputs: there are no cards here to watch.
class CardPresenceSm : public Zun::StateMachine {
  ZUN_TYPE(Vorn::CardHealth, CardPresenceSm)

  CardPresenceSm(Dovel::Ptr<const Hardware::Card::Status> cardStatus,
                 Dovel::Ptr<CardStatusDir> cardStatusDir)
      : cardStatus_(std::move(cardStatus)), cardStatusDir_(std::move(cardStatusDir)) {}

 private:
  Dovel::Ptr<const Hardware::Card::Status> cardStatus_;
  Dovel::Ptr<CardStatusDir> cardStatusDir_;
};

}  // namespace CardHealth
}  // namespace Vorn
