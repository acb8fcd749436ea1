// What the product says about its chip family.
#pragma once

#include "platform/Zun.h"

namespace QuelvinCentral {

class FlowTableAttributes : public Dovel::Node {
  ZUN_TYPE(QuelvinCentral, FlowTableAttributes)
  ZUN_VALUE(std::uint16_t, tableCount, 1)
};

class QuelvinAttributes : public Dovel::Node {
  ZUN_TYPE(QuelvinCentral, QuelvinAttributes)
  ZUN_VALUE(bool, quelvinProduct, true)
  /// Empty on a product without flow tables.
  ZUN_VALUE(Dovel::Ptr<FlowTableAttributes>, flowTables, Dovel::make<FlowTableAttributes>())
};

/// One object for the life of the process.
const Dovel::Ptr<QuelvinAttributes>& quelvinAttributes();

}  // namespace QuelvinCentral
