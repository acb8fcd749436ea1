#pragma once

#include "QuelvinCentral/Common.h"

namespace QuelvinCentral {

/// The slices whose slice agent has published a module status.
class ModStatusReady : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ModStatusReady)
  ZUN_SET(String, ready)
};

/// Keeps a `ModStatusReady` equal to the names that have a `ModuleStatusDir` in a directory.
class ModStatusReadySm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, ModStatusReadySm)
  ZUN_INPUT(Zun::Dir, modStatusDir)

  ModStatusReadySm(const Ptr<const Zun::Dir>& modStatusDir, Ptr<ModStatusReady> modStatusReady);

 private:
  void handleInitialized();
  void handleModStatusDir();
  void handleModStatusDir(const String& name);

  Ptr<ModStatusReady> modStatusReady_;
  bool initialized_ = false;
};

}  // namespace QuelvinCentral
