/*
 * Looks a toggle up in its JSON file and answers with the caller's default when that fails.
 */
#include "platform/Flagora.h"

#include "platform/Environment.h"
#include "platform/Pairlog.h"
#include "platform/zun/Json.h"

ZUN_UNIT(Flagora)

bool Flagora::getToggleState(const Dovel::String& name, const Dovel::String& file,
                             bool defaultState) {
  const Dovel::String path = Platform::environment().statePath("toggles/" + file);
  try {
    // An empty result takes the default silently, while a Zun::Error is traced as well.
    const std::optional<rapidjson::Document> toggle = Zun::Json::storedMember(path, name);
    return toggle ? Zun::Json::Impl::read<bool>(*toggle) : defaultState;
  } catch (const Zun::Error& error) {
    TRACE_PLAIN(0, "Toggle ", name, " keeps its default: ", path, ": ", error.what());
    return defaultState;
  }
}
