/*
 * Looks up one helper's stored value and passes it on; a failed lookup is traced rather than
 * thrown.
 */
#include "platform/Hux.h"

#include "platform/Environment.h"
#include "platform/Pairlog.h"
#include "platform/zun/Json.h"

ZUN_UNIT(Hux)

Hux::HuxPStoreRestorer::HuxPStoreRestorer(const Dovel::Ptr<HuxPStoreHelper>& helper) {
  const Dovel::String path = Platform::environment().statePath("upgrade.json");
  std::optional<rapidjson::Document> stored;
  try {
    // The helper must already have its name here.
    stored = Zun::Json::storedMember(path, helper->helperName());
  } catch (const Zun::Error& error) {
    TRACE(0, " Nothing is restored: ", path, ": ", error.what());
  }
  if (stored) helper->doRestore(*stored);
}
