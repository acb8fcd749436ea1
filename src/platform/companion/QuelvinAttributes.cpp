#include "platform/companion/QuelvinAttributes.h"

namespace QuelvinCentral {

const Dovel::Ptr<QuelvinAttributes>& quelvinAttributes() {
  static const auto attributes = Dovel::make<QuelvinAttributes>();
  return attributes;
}

}  // namespace QuelvinCentral
