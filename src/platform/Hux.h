// The accelerated upgrade: its status, and the store that survives it.
#pragma once

#include <rapidjson/fwd.h>

#include "platform/Zun.h"

namespace Hux {

class HuxStatus : public Zun::Entity {
  ZUN_ENTITY(Hux, HuxStatus)
  ZUN_VALUE(bool, inProgress)
};

/// Takes back the value that is stored under its name.
class HuxPStoreHelper : public Dovel::Node {
 public:
  virtual void doRestore(const rapidjson::Value& value) = 0;

  const Dovel::String& helperName() const { return helperName_; }

 protected:
  void helperNameIs(Dovel::String name) { helperName_ = std::move(name); }

 private:
  Dovel::String helperName_;
};

/// Its construction is the whole restore: the helper gets its member of `upgrade.json` in the state
/// directory. A store that is missing or unreadable restores nothing.
class HuxPStoreRestorer : public Dovel::Node {
  ZUN_TYPE(Hux, HuxPStoreRestorer)

  explicit HuxPStoreRestorer(const Dovel::Ptr<HuxPStoreHelper>& helper);
};

}  // namespace Hux
