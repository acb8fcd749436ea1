// What the agents around the central agent do each second. They keep no state of their own.
#pragma once

#include <vector>

#include "host/Console.h"
#include "platform/Ombrel.h"
#include "platform/companion/Paths.h"

namespace Host {

struct AgentKind {
  const char* name;
  /// The directory with one entry for each agent to run.
  const char* launcherPath;
  /// The directory in which each agent keeps a status entity under its own name.
  QuelvinCentral::Path::InCell statusPath;
  void (*act)(Ombrel::EntityManager& database, const std::vector<String>& agents);
};

/// Copies each module's requested state into its own status.
extern const AgentKind featureAgents;
/// Reports its configured modules, copies the requested state and counts alive.
extern const AgentKind sliceAgents;

}  // namespace Host
