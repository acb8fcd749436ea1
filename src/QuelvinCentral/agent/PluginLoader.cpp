/*
 * Keeps one plug-in context for the loader's whole life and sets it to the active or standby role
 * before each load, which both roles do through load().
 */
#include "QuelvinCentral/agent/PluginLoader.h"

#include <cstdlib>

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {

PluginLoader::PluginLoader(Ptr<Ombrel::EntityManager> em) : em_(std::move(em)) {
  handleInitialized();
}

void PluginLoader::handleInitialized() {
  // The context is made once, from the constructor; a second call would replace one already in
  // use.
  ZUN_ASSERT(!ctx());
  TRACE(6);
  ctx_ = pluginContextFactory();
  ctx_->entityManagerIs(em_);
}

void PluginLoader::doLoadPlugins(
    const Ptr<const Hardware::Quelvin::Config>& hwConfig,
    const Ptr<AgentLib::UserDefinedAgentConfigDir>& userDefinedAgentConfigDir) {
  TRACE(6);
  ctx_->standbyIs(false);
  ctx_->hwConfigIs(hwConfig);
  ctx_->userDefinedAgentConfigDirIs(userDefinedAgentConfigDir);
  load();
}

void PluginLoader::doLoadStandbyPlugins() {
  TRACE(6);
  // Changes only the role. After an earlier active load the context still holds that load's
  // hardware config and agent config directory.
  ctx_->standbyIs(true);
  load();
}

void PluginLoader::load() {
  if (std::getenv("SKIP_PLUGIN")) return;
  Plugin::Impl::LoaderImpl* loader = DefaultPluginLoader();
  loader->contextIs(ctx_.get());
  loader->namePrefixIs("");
  loader->loadPlugins("QuelvinCentralPlugin", "", "", "", "");
  loader->namePrefixIs("");
}

Ptr<PluginLoader> pluginLoaderFactory(const Ptr<Ombrel::EntityManager>& em) {
  return PluginLoader::PluginLoaderIs(em);
}

}  // namespace QuelvinCentral
