#pragma once

#include "QuelvinCentral/Common.h"
#include "platform/Hux.h"

namespace QuelvinCentral {

/// Takes the allowed and the primary FapIds back from the accelerated upgrade's store. It only adds
/// to the two sets, and skips whatever is not a FapId.
class QuelvinCentralHuxPStoreHelper : public Hux::HuxPStoreHelper {
  ZUN_TYPE(QuelvinCentral, QuelvinCentralHuxPStoreHelper)

  explicit QuelvinCentralHuxPStoreHelper(Ptr<QCConfig> centralConfig);

  void doRestore(const rapidjson::Value& value) override;

 private:
  Ptr<QCConfig> centralConfig_;
};

Ptr<QuelvinCentralHuxPStoreHelper> quelvinCentralHuxPStoreHelperFactory(
    const Ptr<QCConfig>& centralConfig);

}  // namespace QuelvinCentral
