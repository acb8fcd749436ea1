/*
 * Walks one JSON object, picks out two arrays by member name and enters their numbers in the
 * shared central configuration, where the resuming start-up then reads them.
 */
#include "QuelvinCentral/agent/QuelvinCentralHuxPStoreHelper.h"

#include <rapidjson/document.h>

#include "platform/companion/Paths.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

QuelvinCentralHuxPStoreHelper::QuelvinCentralHuxPStoreHelper(Ptr<QCConfig> centralConfig)
    : centralConfig_(std::move(centralConfig)) {
  helperNameIs(agentName);
}

void QuelvinCentralHuxPStoreHelper::doRestore(const rapidjson::Value& value) {
  TRACE(0);
  if (!value.IsObject()) return;
  for (const auto& member : value.GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    const bool allowed = name == "modIdCol";
    // An unknown name, or a known one whose value is not an array, costs only that member; the
    // loop goes on with the next.
    if ((!allowed && name != "primaryFapIdCol") || !member.value.IsArray()) continue;
    TRACE(0, " ", name);
    for (const rapidjson::Value& element : member.value.GetArray()) {
      // The range is checked on the raw number, before a FapId is built from it. An element such
      // as -1, 1.5 or "7" fails IsUint and is skipped alone.
      if (!element.IsUint() || element.GetUint() > FapId::max) continue;
      const FapId fapId(element.GetUint());
      TRACE(0, " Adding fapId: ", fapId, allowed ? " to allowedFapIds" : " to primaryFapIds");
      allowed ? centralConfig_->allowedFapIdIs(fapId) : centralConfig_->primaryFapIdIs(fapId);
    }
  }
}

Ptr<QuelvinCentralHuxPStoreHelper> quelvinCentralHuxPStoreHelperFactory(
    const Ptr<QCConfig>& centralConfig) {
  return QuelvinCentralHuxPStoreHelper::QuelvinCentralHuxPStoreHelperIs(centralConfig);
}

}  // namespace QuelvinCentral
