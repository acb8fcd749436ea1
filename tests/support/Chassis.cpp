/*
 * Runs the agent inside a host on a temporary state directory and gives tests short calls to steer
 * and observe it. Setters build JSON and store it in the state database by path; getters read
 * entities back as plain values. What the host prints collects in one stream, which events() and
 * logs() empty. Replacing the host on the same directory plays a restart or a change of
 * supervisor.
 */
#include "support/Chassis.h"

#include <fstream>

#include "host/Scenario.h"
#include "platform/AgentLib.h"
#include "platform/zun/Json.h"

namespace QuelvinCentral {

using Zun::text;

Chassis::Chassis() {
  host_.emplace(Host::Options{stateDirectory()}, output_);
}

Chassis::~Chassis() {
  // The host goes first, while the environment it runs in is still set. Clearing that afterwards
  // keeps one test's hooks from reaching the next.
  host_.reset();
  Platform::environment() = {};
}

void Chassis::play(const String& scenario) {
  std::istringstream source(scenario);
  Host::playScenario(*host_, source, "test");
}

void Chassis::kill(std::uint16_t cellId) {
  // Saving must come first: emplace destroys the old host before it builds the new one from the
  // directory. The closing events() throws away what was printed so far.
  host_->save();
  host_.emplace(Host::Options{stateDirectory(), cellId}, output_);
  events();
}

void Chassis::restart() {
  kill();
  start();
}

void Chassis::standBy(bool rebooted) {
  // Read before the kill, which moves to the other cell: from 1 to 2, otherwise to 1.
  const std::uint16_t active = cell();
  kill(active == 1 ? 2 : 1);
  if (rebooted) {
    host_->remove(Cell::prefix(Cell::own));
    remove_all(stateDirectory() / Cell::prefix(Cell::own));
  }
  // Follows the removal, which would wipe this status along with the rest of the cell, and
  // precedes the start, so that the agent comes up as standby.
  redundancyModeIs("standby", active);
  start();
}

void Chassis::takeOver() {
  redundancyModeIs("switchover");
  host_->stages(Stage::switchoverClass);
}

bool Chassis::hasTakenOver() {
  const Stage::Paths paths(Stage::switchoverClass, agentName);
  return get<Stage::AgentStatus>(Cell::path(paths.agentStatus, Cell::own))
      ->completeStageHas(Stage::moduleConfigUpdate);
}

void Chassis::writeFile(const String& path, const String& content) const {
  create_directories((stateDirectory() / path).parent_path());
  std::ofstream(stateDirectory() / path) << content;
}

String Chassis::slicePath(const String& slice) {
  return text(Path::hwConfigSlice, "/", slice);
}

// With a plain card and fapId 5, logicalFapId and copId are both 5. The switchcard constant sets
// logicalFapId to 0 and leaves copId at 5.
void Chassis::addSlice(const String& slice, unsigned fapId, const Card& card) {
  const String chip = text(R"({"chipName": ")", slice, R"(/0", "fapId": )", fapId,  //
                           R"(, "model": )", card.model,                            //
                           R"(, "logicalFapId": )", card.logicalFapId.value_or(fapId),
                           R"(, "copId": )", card.copId.value_or(fapId),  //
                           R"(, "hasLinecardPorts": )", card.hasLinecardPorts, "}");
  host_->create(
      slicePath(slice), "Hardware::Quelvin::Config",
      text(R"({"cardName": ")", slice, R"(", "hasPowerControl": )", card.hasPowerControl,
           R"(, "opMode": )", card.opMode, R"(, "fruGenId": )", card.fruGenId,
           R"(, "tridentConfig": {"0": )", chip, R"(}, "complete": )", card.complete, "}"));
}

void Chassis::completeIs(const String& slice, bool complete) {
  set(slicePath(slice), text(R"({"complete": )", complete, "}"));
}

void Chassis::addFeatureAgent(const String& agent) {
  write<AgentLib::UserDefinedAgentConfigDir>(Path::userAgentConfig,
                                             text(R"({"agent": {")", agent, R"(": ""}})"));
}

// A null member deletes the entry, whereas the empty string in addFeatureAgent creates one.
void Chassis::removeFeatureAgent(const String& agent) {
  set(Path::userAgentConfig, text(R"({"agent": {")", agent, R"(": null}})"));
}

void Chassis::watchdogTimeoutIs(Zun::Seconds timeout) {
  write<QCConfig>(Path::centralConfig, text(R"({"watchdogTimeout": )", timeout, "}"));
}

void Chassis::hitlessReloadIs(bool inProgress) {
  write<Hux::HuxStatus>(Path::huxStatus, text(R"({"inProgress": )", inProgress, "}"));
}

void Chassis::redundancyModeIs(const String& mode, std::uint16_t activeCellId) {
  write<Redundancy::RedundancyStatus>(
      Cell::path(Redundancy::statusPath, Cell::own),
      text(R"({"activeCellId": )", activeCellId, R"(, "mode": ")", mode, R"("})"));
}

void Chassis::pciDeviceIs(const String& device, unsigned bus, unsigned domain) {
  write<Hardware::PciDeviceStatusDir>(
      Path::pciDeviceStatus(cell()),
      text(R"({"pciDeviceStatus": {")", device, R"(": {"pciDeviceAddr": {"domain": )", domain,
           R"(, "bus": )", bus, R"(, "device": 0, "function": 1}}}})"));
}

// Acts on the current cell, so after standBy it no longer addresses a device that was added
// before.
void Chassis::pciDeviceDel(const String& device) {
  set(Path::pciDeviceStatus(cell()), text(R"({"pciDeviceStatus": {")", device, R"(": null}})"));
}

String Chassis::requestPath(const String& name) {
  return Path::resetRoot() + "/" + name;
}

// The fields must not be empty, since a comma follows them, and come without braces, as
// moduleRequest returns them.
void Chassis::request(const String& name, const String& fields) {
  host_->create(requestPath(name), "QuelvinCentral::ResetRequest",
                "{" + fields + R"(, "initialized": true})");
}

String moduleRequest(unsigned reason, unsigned fapId, unsigned generation) {
  return text(R"("resetType": 1, "cause": "parity", "reason": )", reason, R"(, "fapId": )", fapId,
              R"(, "runningGenId": )", generation);
}

Names Chassis::events() {
  Names lines;
  for (String line; std::getline(output_, line);) {
    // Turns "[5.0] started" into the number 5 followed by " started". stod skips leading blanks
    // and stops at the bracket; it throws on a line without a number there.
    lines.push_back(text(std::stod(line.substr(1)), line.substr(line.find(']') + 1)));
  }
  // Reading to the end left the stream in a failed state, in which later output would be lost. A
  // fresh stream clears that along with the text.
  output_ = {};
  return lines;
}

Names Chassis::logs() {
  // Uses up the other lines too, so a later events() will not return them.
  Names lines = events();
  std::erase_if(lines, [](const String& line) { return line.find(" QUELVIN_") == String::npos; });
  return lines;
}

String Chassis::json(const String& path) {
  const auto entity = get<Zun::Entity>(path);
  return entity ? Zun::Json::show(*entity) : "null";
}

Ptr<ModuleConfigDir> Chassis::modConfig(const String& slice) {
  return get<ModuleConfigDir>(Path::modConfigSlice() + "/" + slice);
}

Numbers Chassis::warm() {
  Numbers fapIds;
  const auto modules = get<WarmModules>(Path::warmModules);
  for (const SchanAccel::FapId fapId : modules->fap()) fapIds.push_back(fapId.value());
  return fapIds;
}

Names Chassis::coprocessors() {
  Names names;
  const auto status = get<SchanAccel::CoprocessorStatusAttrLog>(Path::bcmaccel());
  for (const auto& [name, coprocessor] : status->coprocessor()) names.push_back(name);
  return names;
}

Names Chassis::entriesOf(const String& directory) {
  Names names;
  // A missing directory gives the same empty list as an empty one.
  if (const auto dir = get<Zun::Dir>(directory)) {
    for (const auto& [name, entity] : *dir) names.push_back(name);
  }
  return names;
}

Names Chassis::marks() {
  Names names;
  const auto status = get<ResetStatus>(Path::resetStatus());
  for (const String& name : status->handledReq()) names.push_back(name);
  return names;
}

Roles Chassis::roles() {
  Roles roles;
  const auto info = get<LogicalFap::LogicalFapInfo>(Path::logicalFapInfo);
  for (const auto& [id, group] : info->logicalFap()) {
    // Taken outside the inner loop so that a group without members still appears, with an empty
    // map.
    auto& members = roles[id];
    for (const auto& [fapId, role] : group->fapRole()) members[fapId.value()] = role;
  }
  return roles;
}

bool Chassis::rebootRequested() {
  return get<Stage::FatalError>(Path::fatalError())->requestReboot() !=
         Stage::FatalError::ResetMode::none;
}

}  // namespace QuelvinCentral
