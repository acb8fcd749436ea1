/*
 * Holds the text and severity of the operator messages in one table and builds the global handles
 * through which the rest of the agent raises them. Each handle is made by handleOf, which picks
 * its record by an index from the Record enumeration. The table stands above the handles, so it is
 * initialised before they are built from it.
 */
#include "QuelvinCentral/agent/LogMessages.h"

namespace QuelvinCentral {
namespace {

// Each value is an index into records, so the two must keep the same order: lagRewrite is 1 and
// records[1] is the LAG message. A record put in the middle needs its enumerator at the same
// place, or the later handles would raise the wrong message.
enum Record { newPrimary, lagRewrite, ecmpRewrite, watchdogPowerCycle, systemReset, moduleReset };

constexpr const char* routineCode = "\x01";
constexpr const char* faultCode = "\x02";
// As with syslog severities, the lower number is the graver one.
constexpr std::uint32_t info = 6;
constexpr std::uint32_t error = 3;

// The section holds these records and nothing else, so that the catalogue of messages can be read
// out of the library without running it.
[[gnu::section(".corvane_logmsg"), gnu::used]] Zun::LogDescriptor records[] = {
    {"QUELVIN_NEW_PRIMARY", "Setting %s as the primary redundant switchcard.",
     "The primary redundant switch in the system is responsible for all of the switching "
     "decisions.",
     routineCode, info, 0},
    {"QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_LAG_FAST_REWRITE",
     "Switchcard uplink LAG member ports fast rewrite is triggered.",
     "Active supervisor hotswap or power off triggers rewrite of LAG uplink member ports on "
     "standby supervisor if any LAG has members on both SUPs, to reduce traffic loss till protocol "
     "convergence.",
     routineCode, info, 0},
    {"QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_ECMP_FAST_REWRITE",
     "Switchcard uplink ECMP next hops fast rewrite is triggered.",
     "Active supervisor hotswap or power off triggers rewrite of ecmp uplink next hops on standby "
     "supervisor if ecmp groups have members on both SUPs, to reduce traffic loss till protocol "
     "convergence.",
     routineCode, info, 0},
    {"QUELVIN_WATCHDOG_POWERCYCLE", "Power cycling %s due to watchdog timeout.",
     "A card power cycle is used to attempt recovery of a non-responsive switch.", faultCode, error,
     0},
    {"QUELVIN_SYSTEM_RESET", "All switches restarting. Cause: %s",
     "Some configuration changes require all switches to restart.", routineCode, info, 0},
    {"QUELVIN_MODULE_RESET", "Switch %s restarting. Cause: %s",
     "A switch may restart due to configuration change or software defect. Restarting one switch "
     "may cause other switches to restart. Please see cause for more information.",
     routineCode, info, 0},
};

// All handles start with the same settings and differ only in their record.
Zun::LogHandle handleOf(Record record) {
  return {records[record], 0.0, 1.0, 0, 0};
}

}  // namespace

// The order here is free, since each handle finds its record by enumerator and not by position.
Zun::LogHandle QUELVIN_NEW_PRIMARY = handleOf(newPrimary);
Zun::LogHandle QUELVIN_MODULE_RESET = handleOf(moduleReset);
Zun::LogHandle QUELVIN_SYSTEM_RESET = handleOf(systemReset);
Zun::LogHandle QUELVIN_WATCHDOG_POWERCYCLE = handleOf(watchdogPowerCycle);
Zun::LogHandle QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_ECMP_FAST_REWRITE = handleOf(ecmpRewrite);
Zun::LogHandle QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_LAG_FAST_REWRITE = handleOf(lagRewrite);

}  // namespace QuelvinCentral
