// What the central agent's plug-ins are told when they are loaded.
#pragma once

#include "platform/AgentLib.h"
#include "platform/Hardware.h"
#include "platform/Ombrel.h"
#include "platform/Plugin.h"

namespace QuelvinCentral {

class PluginContext : public Dovel::Node {
  ZUN_TYPE(QuelvinCentral, PluginContext)
  ZUN_VALUE(Dovel::Ptr<Ombrel::EntityManager>, entityManager)
  /// The slice whose enabling caused the load; empty on a supervisor that has not been active.
  ZUN_VALUE(Dovel::Ptr<const Hardware::Quelvin::Config>, hwConfig)
  /// Where a plug-in lists the feature agents that it wants run.
  ZUN_VALUE(Dovel::Ptr<AgentLib::UserDefinedAgentConfigDir>, userDefinedAgentConfigDir)
  ZUN_VALUE(bool, standby)
};

inline Dovel::Ptr<PluginContext> pluginContextFactory() {
  return Dovel::make<PluginContext>();
}

inline Plugin::Impl::LoaderImpl* DefaultPluginLoader() {
  static Plugin::Impl::LoaderImpl loader;
  return &loader;
}

}  // namespace QuelvinCentral
