// The vocabulary of the whole agent.
#pragma once

#include "platform/Bexo.h"
#include "platform/Pairlog.h"
#include "platform/Zun.h"
#include "platform/companion/CentralState.h"

namespace QuelvinCentral {

using Dovel::Ptr;
using Dovel::String;
using Hardware::Quelvin::SliceOperationalMode;
using SchanAccel::FapId;

}  // namespace QuelvinCentral
