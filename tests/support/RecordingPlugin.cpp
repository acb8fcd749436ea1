// A plug-in that records each load under "loads" and, when active, asks for a feature agent.
#include "platform/companion/PluginContext.h"

void pluginInit(Dovel::Node* node) {
  const auto& context = dynamic_cast<QuelvinCentral::PluginContext&>(*node);
  const Dovel::String load = context.standby() ? "standby" : context.hwConfig()->name();
  context.entityManager()->ensureEntity<Zun::Dir>("loads/" + load);
  if (const auto& agents = context.userDefinedAgentConfigDir()) agents->agentIs("FromPlugin", "");
}
