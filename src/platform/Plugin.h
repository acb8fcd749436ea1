// Loading plug-ins into the agent process.
#pragma once

#include "platform/Dovel.h"

/// What a plug-in exports if it wants the loader's context. Called on every load.
extern "C" void pluginInit(Dovel::Node* context);

namespace Plugin::Impl {

class LoaderImpl {
 public:
  /// Not counted: the caller keeps the context alive while it loads.
  void contextIs(Dovel::Node* context) { context_ = context; }
  /// Only plug-ins whose file name starts with this are loaded.
  void namePrefixIs(Dovel::String prefix) { namePrefix_ = std::move(prefix); }

  /// Loads `plugins/KIND/*.so` of the state directory in name order, for the life of the process.
  /// One that cannot be loaded is traced and skipped. The other four arguments are unused here.
  void loadPlugins(const Dovel::String& kind, const Dovel::String&, const Dovel::String&,
                   const Dovel::String&, const Dovel::String&);

 private:
  Dovel::Node* context_ = nullptr;
  Dovel::String namePrefix_;
};

}  // namespace Plugin::Impl
