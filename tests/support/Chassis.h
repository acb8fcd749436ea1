#pragma once

#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "host/Supervisor.h"
#include "platform/companion/CentralState.h"
#include "platform/companion/Paths.h"

namespace QuelvinCentral {

using Dovel::Ptr;
using Dovel::String;
using Names = std::vector<String>;
using Numbers = std::vector<unsigned>;
/// Logical FAP to member to role.
using Roles = std::map<unsigned, std::map<unsigned, unsigned>>;

/// What sets a card apart from a plain, complete line card.
struct Card {
  bool complete = true;
  bool hasPowerControl = true;
  bool hasLinecardPorts = true;
  unsigned opMode = 0;
  unsigned model = 7;
  unsigned fruGenId = 0;
  /// Both default to the FapId.
  std::optional<unsigned> logicalFapId{};
  std::optional<unsigned> copId{};
};

/// A redundant switchcard of logical FAP 0.
inline constexpr Card switchcard{.hasLinecardPorts = false, .opMode = 7, .logicalFapId = 0};

/// The real agent in the real host, driven through the state database and seen as other agents see
/// it. A slice's card is named after the slice, and its chip "SLICE/0".
class Chassis {
 public:
  Chassis();
  ~Chassis();

  Host::Supervisor& host() { return *host_; }
  void play(const String& scenario);
  void start() { host_->start(); }
  void wait(Zun::Seconds seconds) { host_->wait(seconds); }
  static std::uint16_t cell() { return Platform::environment().cellId; }
  /// Kills the agent. A new run begins at time 0, on the stored state, with no agent started.
  void kill(std::uint16_t cellId = cell());
  void restart();
  /// Kills the agent, and starts the other supervisor's as the standby. A supervisor that was
  /// `rebooted` has lost its cell's state.
  void standBy(bool rebooted = false);
  /// Starts the switchover stages on the standby.
  void takeOver();
  /// Whether this run has completed the last of them.
  bool hasTakenOver();

  const std::filesystem::path& stateDirectory() const { return directory_.path(); }
  /// Into the state directory.
  void writeFile(const String& path, const String& content) const;

  void set(const String& path, const String& json) { host_->set(path, json); }
  /// Like `set`, but makes the entity first if it is missing.
  template <class T>
  void write(const String& path, const String& json) {
    host_->database().ensureEntity<T>(path);
    set(path, json);
  }

  static String slicePath(const String& slice);
  void addSlice(const String& slice, unsigned fapId, const Card& card = {});
  void removeSlice(const String& slice) { host_->remove(slicePath(slice)); }
  void completeIs(const String& slice, bool complete);
  void addFeatureAgent(const String& agent);
  void removeFeatureAgent(const String& agent);
  void freeze(const String& agent) { host_->frozenIs(agent, true); }
  void thaw(const String& agent) { host_->frozenIs(agent, false); }
  void watchdogTimeoutIs(Zun::Seconds timeout);
  void hitlessReloadIs(bool inProgress);
  void redundancyModeIs(const String& mode, std::uint16_t activeCellId = cell());
  void pciDeviceIs(const String& device, unsigned bus, unsigned domain = 0);
  void pciDeviceDel(const String& device);

  /// `name` is "REQUESTER/REQUEST". The fields are JSON members; `initialized` is added.
  static String requestPath(const String& name);
  void request(const String& name, const String& fields);
  void withdraw(const String& name) { host_->remove(requestPath(name)); }

  /// What the host has printed since the last call, each line as "TIME EVENT".
  Names events();
  /// The same, without the lines of the launcher and the stages.
  Names logs();

  template <class T>
  Ptr<T> get(const String& path) {
    return host_->database().getEntity<T>(path);
  }
  String json(const String& path);
  Ptr<ModuleConfigDir> modConfig(const String& slice);
  /// The state that the slice agent is asked for.
  ModuleInitState state(const String& slice) { return modConfig(slice)->initState(); }
  Numbers warm();
  Names coprocessors();
  Names launchedSlices() { return entriesOf(Path::launcherSlice); }
  Names launchedFeatures() { return entriesOf(Path::launcherFeature); }
  Names entriesOf(const String& directory);
  Names marks();
  Roles roles();
  bool rebootRequested();
  String primary() { return get<PrimaryInfo>(Path::primaryInfo)->sliceId(); }

 private:
  Host::StateDirectory directory_{""};
  std::stringstream output_;
  std::optional<Host::Supervisor> host_;
};

inline ModuleInitState enabledAt(std::uint32_t generation) {
  return {true, generation};
}

inline ModuleInitState disabledAt(std::uint32_t generation) {
  return {false, generation};
}

inline std::ostream& operator<<(std::ostream& stream, const ModuleInitState& state) {
  return stream << state.stringValue();
}

/// The fields of a module request, and of a system reset that restarts everything.
String moduleRequest(unsigned reason, unsigned fapId, unsigned generation);
inline constexpr const char* fullSystemReset =
    R"("resetType": 2, "cause": "upgrade", "resetSlices": true, "featureAgentsReset": true)";

}  // namespace QuelvinCentral
