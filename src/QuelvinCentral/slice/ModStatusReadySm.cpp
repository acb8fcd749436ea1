#include "QuelvinCentral/slice/ModStatusReadySm.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

ModStatusReadySm::ModStatusReadySm(const Ptr<const Zun::Dir>& modStatusDir,
                                   Ptr<ModStatusReady> modStatusReady)
    : modStatusReady_(std::move(modStatusReady)) {
  modStatusDirIs(modStatusDir);
  handleInitialized();
}

void ModStatusReadySm::modStatusDirDispatch(const Dovel::Change& change) {
  const String* name = change.keyIn(Zun::Dir::entryAttr);
  if (!name) return;
  // A replacement must leave the set and enter it again, or the slice would keep watching the dead
  // entity and its watchdog would power-cycle a healthy card.
  const bool replaced =
      change.oldValueOf(Zun::Dir::entryAttr) && modStatusDir_->entityPtrHas(*name);
  if (replaced) modStatusReady_->readyDel(*name);
  handleModStatusDir(*name);
}

void ModStatusReadySm::handleInitialized() {
  TRACE(0);
  initialized_ = true;
  handleModStatusDir();
}

void ModStatusReadySm::handleModStatusDir() {
  if (!initialized_) return;
  TRACE(0);
  for (const auto& [name, entity] : *modStatusDir_) handleModStatusDir(name);
}

void ModStatusReadySm::handleModStatusDir(const String& name) {
  if (!initialized_) return;
  TRACE(0, " Slice: ", name);
  if (modStatusDir_->entityPtr<ModuleStatusDir>(name)) {
    TRACE(0, " Adding slice: ", name);
    modStatusReady_->readyIs(name);
  } else {
    TRACE(0, " Removing slice: ", name);
    modStatusReady_->readyDel(name);
  }
}

}  // namespace QuelvinCentral
