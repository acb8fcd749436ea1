/*
 * Checks which chip of a logical FAP is primary, and what the agent logs and records when that
 * changes. Most tests call boot(), which leaves "Sc1" primary and "Sc2" secondary, then remove,
 * reset or unplug a card and read back roles(), primary() and the log. Reading the log also
 * empties it, so each expectation covers only what happened since the last reading. Others change
 * the cards between kill() and start(), to show that the agent catches up with what it did not
 * see.
 */
#include "platform/companion/QuelvinCommon.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

constexpr unsigned P = LogicalFap::primary_;
constexpr unsigned S = LogicalFap::secondary_;

// Matches a log of exactly one line, so a second switchover in the same stretch fails too.
auto newPrimary(const String& slice) {
  return ElementsAre(
      HasSubstr("QUELVIN_NEW_PRIMARY: Setting " + slice + " as the primary redundant switchcard."));
}

class ChipRedundancy : public ChassisTest {
 protected:
  /// Two running switchcards, of which "Sc1" is primary.
  void boot() {
    // Both cards are there before the start, and the lower FapId becomes primary.
    addSlice("Sc1", 1, switchcard);
    addSlice("Sc2", 2, switchcard);
    pciDeviceIs("Sc1/0", 1);
    pciDeviceIs("Sc2/0", 2);
    start();
    wait(2);
    // This also empties the log for the test that follows.
    EXPECT_THAT(logs(), newPrimary("Sc1"));
  }
  // Takes the current generation, since a module reset with a stale one is ignored. The counter
  // gives each request a new name, so that no earlier mark applies to it.
  void resetModule(const String& slice, unsigned fapId) {
    request(text("Diag/reset", ++resets_), moduleRequest(2, fapId, state(slice).runningGenId));
  }
  /// The log without the module resets.
  Names switchovers() {
    // The reset lines are dropped for good; a later logs() does not bring them back.
    Names lines = logs();
    std::erase_if(lines, [](const String& line) { return line.find("_RESET") != String::npos; });
    return lines;
  }
  static String rebootRequest(const String& cause) {
    return R"({"rebootReason":"TWX occured during VRU","reloadCauseDesc":"Primary switchcard Sc1 )"
           "was " +
           cause + R"( which lead to a TWX occuring during VRU.","requestReboot":2})";
  }

  const Roles firstIsPrimary = {{0, {{1, P}, {2, S}}}};
  const Roles secondIsPrimary = {{0, {{1, S}, {2, P}}}};

 private:
  int resets_ = 0;
};

TEST_F(ChipRedundancy, TheLowestRemainingChipTakesOverFromARemovedPrimaryForGood) {
  boot();
  // The name sorts before "Sc2" but the FapId is higher, which shows that the lowest FapId decides
  // and not the name.
  addSlice("Sc0", 9, switchcard);
  removeSlice("Sc1");
  EXPECT_THAT(logs(), newPrimary("Sc2"));
  EXPECT_EQ(json(Path::primaryInfo), R"({"sliceId":"Sc2","fapId":2,"chipName":"Sc2/0"})");
  // In this record role 0 is primary and role 1 secondary.
  EXPECT_EQ(json(Path::logicalFapInfo),
            R"({"logicalFap":{"0":{"fapRole":{"2":0,"9":1}}},)"
            R"("fapIdToCopId":{"2":2,"9":9},"copIdToFapId":{"2":2,"9":9}})");

  // The former primary returns as a secondary, although its FapId 1 is the lowest.
  addSlice("Sc1", 1, switchcard);
  removeSlice("Sc0");
  EXPECT_EQ(roles(), secondIsPrimary);
  removeSlice("Sc1");
  // The last chip has no successor, so nothing is logged and the primary record keeps its old
  // entry.
  removeSlice("Sc2");
  EXPECT_THAT(logs(), IsEmpty());
  EXPECT_THAT(roles(), IsEmpty());
  EXPECT_EQ(primary(), "Sc2");
}

TEST_F(ChipRedundancy, OnlyARedundantSliceEntersThePrimaryRecord) {
  addSlice("Sc1", 1, switchcard);
  // Shares logical FAP 0 without being a switchcard. It becomes primary there when "Sc1" goes, but
  // gets neither a log line nor the primary record.
  addSlice("Twin", 2, {.logicalFapId = 0});
  addSlice("Lone", 3);
  start();
  removeSlice("Sc1");
  EXPECT_THAT(logs(), newPrimary("Sc1"));
  EXPECT_EQ(roles(), (Roles{{0, {{2, P}}}, {3, {{3, P}}}}));
}

TEST_F(ChipRedundancy, AResetOrVanishedPrimarySwapsRolesAndASecondaryDoesNot) {
  boot();
  // None of these may switch over: a reset secondary, a secondary's device that vanishes, and a
  // primary's device that only changes its address.
  resetModule("Sc2", 2);
  wait(2);
  pciDeviceDel("Sc2/0");
  pciDeviceIs("Sc2/0", 2);
  pciDeviceIs("Sc1/0", 7);
  EXPECT_THAT(switchovers(), IsEmpty());

  resetModule("Sc1", 1);
  EXPECT_THAT(switchovers(), newPrimary("Sc2"));
  EXPECT_EQ(roles(), secondIsPrimary);
  pciDeviceDel("Sc2/0");
  EXPECT_THAT(switchovers(), newPrimary("Sc1"));
  EXPECT_EQ(roles(), firstIsPrimary);
}

TEST_F(ChipRedundancy, TheDeviceOfAPrimaryThatIsNotAtItsStateMayVanish) {
  boot();
  // Frozen, the slice does not overwrite the status written by hand. Its generation 0 differs from
  // the configured one, and later the status is missing altogether.
  freeze("Sc1");
  set(Path::modStatusSlice() + "/Sc1", R"({"initState": {"runningGenId": 0}})");
  pciDeviceDel("Sc1/0");
  // The device has to come back before it can vanish a second time.
  pciDeviceIs("Sc1/0", 1);
  play("delete " + Path::modStatusSlice() + "/Sc1");
  pciDeviceDel("Sc1/0");
  EXPECT_EQ(roles(), firstIsPrimary);
}

TEST_F(ChipRedundancy, WithTheTogglesOffOnlyARemovalSwitchesOverAndNothingIsMirrored) {
  // Toggles are read once in a process, so the rest needs one of its own and writes the files
  // before boot().
  if (!inOwnProcess()) return;
  writeFile("toggles/QuelvinLib.json", R"({"FrellinSwitchoverOnHitfulReset": false})");
  writeFile("toggles/QuelvinL3.json", R"({"SupUplinkFastSwitchover": false})");
  boot();
  pciDeviceDel("Sc1/0");
  resetModule("Sc1", 1);
  EXPECT_EQ(roles(), firstIsPrimary);
  removeSlice("Sc1");
  EXPECT_THAT(switchovers(), newPrimary("Sc2"));
  EXPECT_EQ(json(Path::rewritePciDevice), "{}");
}

TEST_F(ChipRedundancy, ARestartKeepsEveryRoleButReplacesAPrimaryThatVanished) {
  boot();
  // Makes "Sc2" primary, so the restart has to keep a role that the lowest FapId alone would not
  // give.
  resetModule("Sc1", 1);
  wait(10);
  restart();
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_EQ(roles(), secondIsPrimary);

  kill();
  removeSlice("Sc2");
  start();
  EXPECT_THAT(logs(), newPrimary("Sc1"));
  EXPECT_EQ(json(Path::logicalFapInfo), R"({"logicalFap":{"0":{"fapRole":{"1":0}}},)"
                                        R"("fapIdToCopId":{"1":1},"copIdToFapId":{"1":1}})");
}

TEST_F(ChipRedundancy, ACardSwappedWhileTheAgentWasDownJoinsAndCanTakeOver) {
  boot();
  kill();
  // The same slice with another chip: FapId 2 has to leave the group and 9 has to join it.
  addSlice("Sc2", 9, switchcard);
  start();
  EXPECT_EQ(roles(), (Roles{{0, {{1, P}, {9, S}}}}));
  removeSlice("Sc1");
  EXPECT_THAT(logs(), newPrimary("Sc2"));
}

TEST_F(ChipRedundancy, ASwappedPrimaryJoinsAlsoWhenAStoredRequestResetsItAtOnce) {
  boot();
  addSlice("Sc3", 3, switchcard);
  addFeatureAgent("Routing");
  kill();
  // The primary's chip 1 is replaced by 9 while a request for 9 is already stored. Chip 2 is then
  // the lowest that remains, and 9 joins as a secondary.
  addSlice("Sc1", 9, switchcard);
  resetModule("Sc1", 9);
  start();
  EXPECT_THAT(logs(), Contains(HasSubstr("Switch Sc1/0 restarting")));
  EXPECT_EQ(roles(), (Roles{{0, {{2, P}, {3, S}, {9, S}}}}));
}

TEST_F(ChipRedundancy, ADepartingChipLeavesACoprocessorIdThatAnotherHasTaken) {
  start();
  // All three claim coprocessor 7, and the last one added, FapId 3, holds the reverse entry. It
  // has to survive the departure of 1 while the agent runs and of 2 while it is down.
  for (unsigned fapId = 1; fapId <= 3; ++fapId) addSlice(text("Lc", fapId), fapId, {.copId = 7});
  removeSlice("Lc1");
  kill();
  removeSlice("Lc2");
  start();
  EXPECT_THAT(json(Path::logicalFapInfo),
              HasSubstr(R"("fapIdToCopId":{"3":7},"copIdToFapId":{"7":3})"));
}

TEST_F(ChipRedundancy, ADepartingSliceLeavesAFapIdThatAnotherHasTaken) {
  boot();
  completeIs("Sc2", false);
  // Takes over FapId 2 from the incomplete "Sc2", whose later removal must not take it out of
  // service.
  addSlice("Moved", 2, switchcard);
  wait(2);
  removeSlice("Sc2");
  EXPECT_THAT(warm(), ElementsAre(1, 2));
  removeSlice("Sc1");
  EXPECT_THAT(logs(), newPrimary("Moved"));
}

TEST_F(ChipRedundancy, APrimaryLostDuringAHitlessReloadAsksForARebootInstead) {
  boot();
  hitlessReloadIs(true);
  resetModule("Sc1", 1);
  EXPECT_EQ(json(Path::fatalError()), rebootRequest("hitfully reset"));
  EXPECT_EQ(roles(), firstIsPrimary);
  removeSlice("Sc1");
  EXPECT_EQ(json(Path::fatalError()), rebootRequest("removed or powered off"));
  // The removed primary leaves the group, but the secondary is not promoted.
  EXPECT_EQ(roles(), (Roles{{0, {{2, S}}}}));
  EXPECT_THAT(switchovers(), IsEmpty());
}

// With nothing stored, the lowest FapId becomes primary. Otherwise the list is not corrected: [1,
// 2] gives two primaries and [9] gives none.
TEST(HitlessJoin, TakesTheStoredPrimariesAtTheirWord) {
  const std::map<String, Roles::mapped_type> expected = {{"[]", {{1, P}, {2, S}}},
                                                         {"[2]", {{1, S}, {2, P}}},
                                                         {"[1, 2]", {{1, P}, {2, P}}},
                                                         {"[9]", {{1, S}, {2, S}}}};
  for (const auto& [stored, members] : expected) {
    Chassis chassis;
    chassis.write<QCConfig>(Path::centralConfig, R"({"primaryFapId": )" + stored + "}");
    chassis.hitlessReloadIs(true);
    chassis.addSlice("Sc1", 1, switchcard);
    chassis.addSlice("Sc2", 2, switchcard);
    chassis.start();
    EXPECT_EQ(chassis.roles()[0], members) << stored;
  }
}

TEST_F(ChipRedundancy, WithoutThePrimaryRecordBothMachinesAreInertAndSlicesStillRun) {
  addSlice("Sc1", 1, switchcard);
  set("cell/1/redundancy/status", R"({"mode": "standby"})");
  // The record has to be gone before the switchover. The later reset and the new device then cause
  // neither roles nor a mirror entry, while FapId 1 still becomes warm.
  play(text("start\ndelete ", Path::primaryInfo, "\nstages switchover\nwait 2"));
  resetModule("Sc1", 1);
  pciDeviceIs("SwitchcardCes1", 1);
  wait(2);
  EXPECT_THAT(warm(), ElementsAre(1));
  EXPECT_THAT(roles(), IsEmpty());
  EXPECT_EQ(json(Path::rewritePciDevice), "{}");
}

TEST_F(ChipRedundancy, TheAddressMirrorFollowsTheDevices) {
  const auto mirrored = [&](const char* entry) {
    Names devices;
    const auto mirror =
        get<QuelvinCommon::SupFastSwitchoverPciEntry>(text(Path::rewritePciDevice, "/", entry));
    for (const auto& [name, address] : mirror->pciDeviceAddress()) {
      devices.push_back(text(name, "@", address.bus));
    }
    return devices;
  };
  // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. Neither its device nor that of
  // Linecard2 may appear in the list below.
  for (const char* device : {"Linecard1/a", "Linecard257/b", "Linecard1", "Linecard2/c",
                             "Linecard/d", "Linecard4294967297/e", "SwitchcardCes1", "Other"}) {
    pciDeviceIs(device, 5);
  }
  start();
  pciDeviceIs("SwitchcardCes2", 6);
  pciDeviceIs("Linecard1/a", 7);
  pciDeviceDel("Linecard1");
  pciDeviceDel("Linecard/d");
  EXPECT_THAT(mirrored("activeSupPciAddrs"), ElementsAre("Linecard1/a@7", "Linecard257/b@5"));

  kill();
  // Vanishes unseen, so the next start has to remove the stale entry.
  pciDeviceDel("SwitchcardCes1");
  start();
  EXPECT_THAT(mirrored("switchcardPciAddrs"), ElementsAre("SwitchcardCes2@6"));
}

}  // namespace
}  // namespace QuelvinCentral
