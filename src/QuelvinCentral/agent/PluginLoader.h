#pragma once

#include "QuelvinCentral/Common.h"
#include "platform/companion/PluginContext.h"

namespace QuelvinCentral {

/// Loads the agent's plug-ins and owns the context that tells them where they run. With
/// "SKIP_PLUGIN" in the environment a load updates the context and loads nothing.
class PluginLoader : public Dovel::Node {
  ZUN_TYPE(QuelvinCentral, PluginLoader)
  ZUN_REFERENCE(Ombrel::EntityManager, em)
  ZUN_REFERENCE(PluginContext, ctx)

  explicit PluginLoader(Ptr<Ombrel::EntityManager> em);

  void doLoadPlugins(const Ptr<const Hardware::Quelvin::Config>& hwConfig,
                     const Ptr<AgentLib::UserDefinedAgentConfigDir>& userDefinedAgentConfigDir);
  void doLoadStandbyPlugins();

 private:
  void handleInitialized();
  void load();
};

Ptr<PluginLoader> pluginLoaderFactory(const Ptr<Ombrel::EntityManager>& em);

}  // namespace QuelvinCentral
