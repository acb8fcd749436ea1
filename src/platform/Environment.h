// The one seam between the platform and the world around the process.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Dovel.h"

namespace Zun {
struct LogDescriptor;
}
namespace Ombrel {
class MountGroup;
}

namespace Platform {

/// The host fills this in before it loads an agent. The clock is the activity manager's.
struct Environment {
  /// Holds what outlives the process: DMA cells, toggles, plug-ins and the upgrade store.
  Dovel::String stateDirectory = ".";
  std::uint16_t cellId = 1;

  /// Receives every log message.
  std::function<void(const Zun::LogDescriptor&, const Dovel::String& message)> logSink;
  /// Takes the place of the shell; returns a wait status.
  std::function<int(const Dovel::String& command)> commandRunner;
  /// The fabric driver's clean-up of one FapId.
  std::function<void(unsigned fapId)> fapCleaner;
  /// Sees each mount group as it is closed. Returning true takes over its completion.
  std::function<bool(const Dovel::Ptr<Ombrel::MountGroup>&)> mountInterceptor;

  Dovel::String statePath(const Dovel::String& relative) const {
    return stateDirectory + '/' + relative;
  }
};

Environment& environment();

}  // namespace Platform
