// When the active supervisor is pulled, the uplinks that led through it are dead until the
// protocols converge. The supervisor that takes over rewrites them at once, but only when it is
// sure that the old one is gone: every doubt counts as "still there".
#include <sys/wait.h>

#include <set>
#include <sstream>
#include <vector>

#include "QuelvinCentral/agent/LogMessages.h"
#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "QuelvinCentral/agent/ScratchFile.h"
#include "QuelvinCentral/agent/Toggles.h"
#include "platform/companion/QuelvinCommon.h"

ZUN_UNIT(QuelvinCentralAgent)

namespace QuelvinCentral {
namespace {

const String listingPath = "/tmp/lspci.txt";
const String dataFilePath = "/var/tmp/schanRewriteInfoFile.txt";
const String scriptPath = "/usr/bin/schan_sup_sso_rewrite";

// Returns a wait status, not an exit code, so callers have to decode it with the macros of
// sys/wait.h.
int runCommand(const String& command) {
  return Bexo::run(command, -1, -1, -1);
}

// Both tests are needed. A command killed by signal 9 has a wait status of 9, whose exit-code bits
// are 0, so WEXITSTATUS alone would take it for a success.
bool succeeded(int waitStatus) {
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

/// The addresses in one entry of the PCI address mirror; none if it is absent.
std::vector<String> mirroredAddresses(const Ptr<Zun::Dir>& mirror, const String& entryName) {
  std::vector<String> addresses;
  const auto entry =
      mirror ? mirror->entityPtr<QuelvinCommon::SupFastSwitchoverPciEntry>(entryName) : nullptr;
  if (!entry) return addresses;
  for (const auto& [device, address] : entry->pciDeviceAddress()) {
    // The comparison with the listing is textual, so the digits must be padded and lower-case as
    // lspci prints them: domain 0, bus 4, device 0, function 1 becomes "0000:04:00.1".
    addresses.push_back(Zun::_fmt("%04x:%02x:%02x.%01x", address.domain, address.bus,
                                  address.device, address.function));
  }
  return addresses;
}

/// The listing may leave out a domain of 0.
String withoutDefaultDomain(String address) {
  // "0000:04:00.1" becomes "04:00.1", while "0001:04:00.1" stays whole. The short form is found in
  // a listing line with or without the domain, because listsAnyOf looks for a substring.
  constexpr std::string_view defaultDomain = "0000:";
  TRACE_PLAIN(0, " original string ", address);
  if (address.starts_with(defaultDomain)) {
    TRACE_PLAIN(0, "found a prefix match for ", address);
    address.erase(0, defaultDomain.size());
    TRACE_PLAIN(0, "after prefix removal ", address);
  }
  return address;
}

/// One line for each PCI device that is present; nothing if the listing failed.
std::optional<String> listPciDevices() {
  ScratchFile file(listingPath, 0600);
  if (file.good()) {
    // The cut keeps the first column, the address, so that no text from a device's description can
    // be mistaken for one.
    const String command = "/bin/sh -c \"lspci | cut -f1 -d ' ' > " + listingPath + " \"";
    const int status = runCommand(command);
    TRACE_PLAIN(1, "Ran the cmd ", command);
    std::optional<String> listing = file.read();
    // The status is that of cut, so an lspci that is missing or fails shows as an empty listing.
    const bool empty = listing && listing->find_first_not_of('\n') == String::npos;
    // Without the test for an empty listing, no address would be found in it and the old
    // supervisor would pass for gone.
    if (!succeeded(status) || empty) {
      TRACE_PLAIN(1, "Failed to run lspci. Rewrite script cannot launch retcode:", status);
      return std::nullopt;
    }
    // A command that succeeded but whose output could not be read falls through to the failure
    // below.
    if (listing) return listing;
  }
  TRACE_PLAIN(0, "Unable to open file: ", listingPath);
  return std::nullopt;
}

// A match anywhere in a line counts, and the first one settles the answer. "04:00.1" also matches
// "0001:04:00.1", a device in another domain, which errs towards "still there".
bool listsAnyOf(const String& listing, const std::set<String>& addresses) {
  std::istringstream lines(listing);
  for (String line; std::getline(lines, line);) {
    for (const String& address : addresses) {
      if (line.find(address) == String::npos) continue;
      TRACE_PLAIN(0, "Old active sup pci device ", address, " still detected in line ", line,
                  " Will not launch rewrite script");
      return true;
    }
  }
  return false;
}

void removeListing() {
  // Runs after the listing has been copied into memory and searched, so a failed removal is traced
  // but cannot change the verdict.
  const String command = "rm -f " + listingPath;
  if (WEXITSTATUS(runCommand(command)) != 0)
    TRACE_PLAIN(1, "Failed to remove temp lspci output file");
  TRACE_PLAIN(1, "Ran the cmd ", command);
}

/// Returns whether the directory had any line to write.
bool writeEntriesToTmpfile(const Ptr<Zun::Dir>& directory, ScratchFile& file) {
  // Dereferences the directory unchecked, so the caller must have made sure that it exists. Of
  // each entry only the first number is written: key K with the numbers 5 and 7 gives the line "K
  // 5", and a key with no numbers gives none.
  bool wroteLine = false;
  for (const auto& [name, entity] : *directory) {
    TRACE_PLAIN(1, " group entity key ", name);
    const auto rewriteInfo = Dovel::cast<QuelvinCommon::SupFastSwitchoverRewriteInfo>(entity);
    ZUN_ASSERT(rewriteInfo);
    for (const auto& [key, numbers] : rewriteInfo->rewriteEntry()) {
      if (numbers.empty()) continue;
      TRACE_PLAIN(1, "iterate coll", " ", key, " ", numbers.front());
      file.write(Zun::text(key, " ", numbers.front(), "\n"));
      wroteLine = true;
    }
  }
  return wroteLine;
}

}  // namespace

bool QuelvinCentralAgent::checkPciDevicesOfOldActiveGone() {
  std::set<String> oldActive;
  for (const String& address :
       mirroredAddresses(supFastSwitchoverPciDirPath_, QuelvinCommon::activeSupPciAddrs)) {
    oldActive.insert(withoutDefaultDomain(address));
  }
  const std::optional<String> listing = listPciDevices();
  // No listing means no proof, so the answer is no and the rewrite is not launched.
  if (!listing) return false;
  const bool stillThere = listsAnyOf(*listing, oldActive);
  removeListing();
  if (stillThere) return false;
  TRACE_PLAIN(0, "No pci device of old active sup detected");
  return true;
}

void QuelvinCentralAgent::checkRewriteScriptLaunch() {
  TRACE(0);
  ZUN_ASSERT(rewriteBasePathEcmp());
  // Read once, so that the assertion and the later write act on the same answer. The LAG directory
  // is required only when this is on, the ECMP directory in either case.
  const bool withLag = toggleSupUplinkFastSwitchoverLagEnabled();
  if (withLag) ZUN_ASSERT(rewriteBasePathLag());
  if (!checkPciDevicesOfOldActiveGone()) {
    TRACE_PLAIN(1, " not a active SUP hotswap type switchover. Not launching rewrite script");
    return;
  }

  ScratchFile dataFile(dataFilePath, 0644);
  // Both kinds of entry go into one file, ECMP first. The two results are kept apart so that an
  // operator message is raised only for a kind that had lines. With the toggle off, the && leaves
  // the LAG directory untouched.
  const bool wroteEcmp = writeEntriesToTmpfile(rewriteBasePathEcmp_, dataFile);
  const bool wroteLag = withLag && writeEntriesToTmpfile(rewriteBasePathLag_, dataFile);
  // Closed before the check and before the script starts: the script opens the file by name in a
  // process of its own, and must find every line there.
  dataFile.close();
  if (!dataFile.good()) {
    TRACE(0, " Unable to write file: ", dataFilePath, ". Not launching rewrite script");
    return;
  }

  if (wroteEcmp) {
    TRACE_PLAIN(1, "wrote ecmp NH rewrite entries to temp file");
    Zun::log(QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_ECMP_FAST_REWRITE);
  } else {
    TRACE_PLAIN(1, " no ecmp rewrite data present. Not launching rewrite script for ecmp");
  }
  if (wroteLag) {
    TRACE_PLAIN(1, "wrote LAG ModPort rewrite entries to temp file");
    Zun::log(QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_LAG_FAST_REWRITE);
  } else {
    TRACE_PLAIN(1, " no lag rewrite data present. Not launching rewrite script for lag");
  }
  // One run serves both kinds. With no lines at all the script is not started, although the data
  // file has been made.
  if (wroteEcmp || wroteLag) runRewriteScript();
}

void QuelvinCentralAgent::runRewriteScript() {
  TRACE_PLAIN(1, " launching rewrite script ");
  // Each switchcard address gets its own flag, as in "--scaddrs 0000:04:00.0 --scaddrs
  // 0000:05:00.0". Unlike the addresses compared with the listing, these keep a domain of 0.
  String command = scriptPath + " --datafile " + dataFilePath;
  for (const String& address :
       mirroredAddresses(supFastSwitchoverPciDirPath_, QuelvinCommon::switchcardPciAddrs)) {
    command += " --scaddrs " + address;
  }
  TRACE_PLAIN(1, " script cmd=", command);
  TRACE_PLAIN(1, " before system() call =");
  const int status = runCommand(command);
  // The outcome is only traced: a failed script is neither retried nor passed on to the caller.
  TRACE_IN("checkRewriteScriptLaunch", 1, " ",
           succeeded(status) ? "table rewrite script successful. ret val:"
                             : "table rewrite script failed with ret val:",
           WEXITSTATUS(status));
  TRACE_PLAIN(1, " time after system() call =");
}

}  // namespace QuelvinCentral
