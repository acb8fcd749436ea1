// Requests to the card-health service.
#pragma once

#include "platform/Power.h"
#include "platform/Vorn.h"

namespace QuelvinCentral::CardHealth {

struct PowerOffConfig {
  ZUN_VALUE_TYPE(QuelvinCentral::CardHealth, PowerOffConfig)
  ZUN_FIELD(Dovel::String, cardName)
  ZUN_FIELD(Zun::Seconds, time)
  ZUN_FIELD(Dovel::String, fruName)
  ZUN_FIELD(SchanAccel::FapId, fapId)
  ZUN_FIELD(Dovel::String, reason)
};

class PowerOffConfigDir : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral::CardHealth, PowerOffConfigDir)
  ZUN_RECORDS(Dovel::String, PowerOffConfig, powerOffConfig, cardName)
};

class ErrDisableModStatusDir : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral::CardHealth, ErrDisableModStatusDir)
};

/// Only holds its inputs: there are no cards here to switch off.
class ActionSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral::CardHealth, ActionSm)

  ActionSm(Dovel::Ptr<const Vorn::CardHealth::CardStatusDir> cardStatusDir,
           Dovel::Ptr<const PowerOffConfigDir> powerOffConfigDir,
           Dovel::Ptr<Power::SoftwareFuse> powerFuse,
           Dovel::Ptr<ErrDisableModStatusDir> errDisableDir)
      : cardStatusDir_(std::move(cardStatusDir)),
        powerOffConfigDir_(std::move(powerOffConfigDir)),
        powerFuse_(std::move(powerFuse)),
        errDisableDir_(std::move(errDisableDir)) {}

 private:
  Dovel::Ptr<const Vorn::CardHealth::CardStatusDir> cardStatusDir_;
  Dovel::Ptr<const PowerOffConfigDir> powerOffConfigDir_;
  Dovel::Ptr<Power::SoftwareFuse> powerFuse_;
  Dovel::Ptr<ErrDisableModStatusDir> errDisableDir_;
};

}  // namespace QuelvinCentral::CardHealth
