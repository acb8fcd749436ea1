/*
 * Follows slices from their first start through loss, restart and silence, and checks their
 * generations, the launcher entries and the chips in service. A complete card gets a launcher
 * entry and an enabled state, and its chip becomes warm once the slice has reported that state.
 * Losing the card disables the slice at the next generation, and bringing it back enables it at
 * the one after. The Restart tests change cards between kill() and start(), so the agent has to
 * compare what it stored with what it finds. The Watchdog tests freeze slices and expect power
 * cycles at exact times.
 */
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

/// Two running line cards and one feature agent, two seconds after the start.
class Slices : public ChassisTest {
 protected:
  // Tests may add cards or settings first. The clock stands at 2 afterwards and the events of the
  // start are gone, so later log times count from there.
  void boot() {
    addSlice("A", 3);
    addSlice("B", 4);
    addFeatureAgent("Routing");
    start();
    wait(2);
    events();
  }
  static String statusPath(const String& slice) { return Path::modStatusSlice() + "/" + slice; }
};

TEST_F(Slices, ComeUpAndCompleteTheBootStages) {
  addSlice("A", 3, {.fruGenId = 9});
  addSlice("Incomplete", 4, {.complete = false});
  addFeatureAgent("Routing");
  start();
  // Launching alone does not make a chip warm; the slice has to report first.
  EXPECT_THAT(warm(), IsEmpty());
  play("wait 2\nstages boot");
  EXPECT_THAT(events(),
              ElementsAre("0 launcher: start feature Routing", "0 launcher: start slice A",
                          "2 stage: boot HardwareAgent complete",
                          "2 stage: boot SecondaryHardwareAgent complete"));
  // The module is keyed by its FapId, 3, and not by the chip's place in the slice.
  EXPECT_EQ(json(Path::modConfigSlice() + "/A"),
            R"({"initState":{"enabled":true,"runningGenId":1},)"
            R"("quickExitInitState":{"enabled":false,"runningGenId":0},"fruGenId":9,)"
            R"("moduleConfig":{"3":{"fapId":3,"chipName":"A/0","model":7,"revision":""}}})");
  EXPECT_THAT(warm(), ElementsAre(3));
  EXPECT_THAT(coprocessors(), ElementsAre("A/0"));
}

TEST_F(Slices, ThatAreNotAllowedWaitForTheEndOfTheBoot) {
  // "A" has FapId 3 and has to wait until the boot stages are over, while "B" starts at once.
  write<QCConfig>(Path::centralConfig, R"({"allowedFapId": [4]})");
  boot();
  EXPECT_THAT(launchedSlices(), ElementsAre("B"));
  play("stages boot");
  EXPECT_THAT(launchedSlices(), ElementsAre("A", "B"));
}

TEST_F(Slices, LeaveServiceHoweverTheirConfigurationIsLost) {
  boot();
  std::uint32_t generation = 1;
  // The card is deleted, made incomplete, robbed of its chip, replaced by an empty one and
  // replaced by an entity of another type. Each round uses two generations, so "A" goes from 1 to
  // 11.
  for (const String& loss : Names{
           "delete " + slicePath("A"),
           "set " + slicePath("A") + R"( {"complete": false})",
           "set " + slicePath("A") + R"( {"tridentConfig": {"0": null}})",
           "create " + slicePath("A") + " Hardware::Quelvin::Config",
           "create " + slicePath("A") + " Zun::Dir",
       }) {
    SCOPED_TRACE(loss);
    play(loss);
    // No time passes before this check, so the slice has to be disabled as soon as the card is
    // lost.
    EXPECT_EQ(state("A"), disabledAt(++generation));
    EXPECT_THAT(launchedSlices(), ElementsAre("B"));
    EXPECT_THAT(warm(), ElementsAre(4));
    EXPECT_THAT(coprocessors(), ElementsAre("B/0"));
    addSlice("A", 3);
    wait(2);
    EXPECT_EQ(state("A"), enabledAt(++generation));
    EXPECT_THAT(warm(), ElementsAre(3, 4));
  }
}

TEST_F(Slices, AreShutDownAlsoWhileTheyWaitForTheFeatureAgents) {
  boot();
  reEnableAndStall("A");
  reEnableAndStall("B");
  // Both wait at generation 2 to be enabled again. The loss has to move "A" to disabled at 3 and
  // cancel the wait, or the thawed agent would bring the slice back later.
  completeIs("A", false);
  removeSlice("B");
  thaw("Routing");
  wait(200);
  EXPECT_EQ(state("A"), disabledAt(3));
  EXPECT_THAT(launchedSlices(), IsEmpty());
  EXPECT_THAT(roles(), IsEmpty());
}

TEST_F(Slices, WithOddConfigurationsDisturbNobody) {
  // Both places where the agent would write for "Blocked" are already taken by directories. The
  // launcher's one is still there after the removal and is therefore listed below.
  play("create " + Path::modConfigSlice() + "/Blocked Zun::Dir");
  play(text("create ", Path::launcherSlice, "/Blocked Zun::Dir"));
  addSlice("Blocked", 5);
  play("create " + slicePath("Foreign") + " Power::SoftwareFuse");
  play("create " + statusPath("Foreign") + " Zun::Dir");
  // Neither a complete card without a chip nor one with two chips is launched.
  play("create " + slicePath("NoChip") + R"( Hardware::Quelvin::Config {"complete": true})");
  play("create " + slicePath("TwoChips") + R"( Hardware::Quelvin::Config
    {"tridentConfig": {"0": {"fapId": 6}, "1": {"fapId": 7}}, "complete": true})");
  boot();
  // The reset has to pass over the odd slices as well.
  request("Cli/reload", fullSystemReset);
  wait(12);
  removeSlice("Blocked");
  EXPECT_THAT(launchedSlices(), ElementsAre("A", "B", "Blocked"));
  EXPECT_THAT(warm(), ElementsAre(3, 4));
  EXPECT_EQ(roles().size(), 2U);
}

TEST_F(Slices, DoNothingBeforeTheirMountCompletes) {
  holdSliceMounts();
  boot();
  // Gone before the mounts complete, so "B" must never be launched.
  removeSlice("B");
  EXPECT_THAT(launchedSlices(), IsEmpty());
  // The death happens in a child process, so the mounts here are still held and can complete
  // normally afterwards.
  EXPECT_DEATH(completeSliceMounts(Ombrel::mountFailed_), "!= Ombrel::mountFailed_");
  completeSliceMounts();
  EXPECT_THAT(launchedSlices(), ElementsAre("A"));
}

TEST_F(Slices, RunOnlyOnTheExactStateAndWarmOnlyTheModulesReported) {
  boot();
  // Keeps the slice from overwriting the reports written by hand.
  freeze("A");
  const auto report = [&](const String& modules, bool enabled, int generation) {
    set(statusPath("A"), text(R"({"moduleStatus": {)", modules, R"(}, "initState": {"enabled": )",
                              enabled, R"(, "runningGenId": )", generation, "}}"));
    return warm();
  };
  // Module 9 is reported, but the state is not the configured one, so it is not warmed yet. The
  // next report is enabled at generation 1 and warms it.
  EXPECT_THAT(report(R"("9": {})", false, 1), ElementsAre(3, 4));
  EXPECT_THAT(report("", true, 1), ElementsAre(3, 4, 9));
  report("", false, 1);
  EXPECT_THAT(report(R"("9": null)", true, 1), ElementsAre(3, 4));
  // Generation 7 was not asked for, so the chip of "A" leaves service, though its coprocessor
  // stays.
  EXPECT_THAT(report("", true, 7), ElementsAre(4));
  EXPECT_THAT(coprocessors(), ElementsAre("A/0", "B/0"));
  EXPECT_THAT(report("", true, 1), ElementsAre(3, 4));
  play("delete " + statusPath("A"));
  EXPECT_THAT(warm(), ElementsAre(3, 4));
}

TEST_F(Slices, KeepACoprocessorThatReachesOutsideThem) {
  boot();
  // The mask of B's coprocessor also covers FapId 3 of "A". Removing "A" must not take that
  // coprocessor away.
  freeze("B");
  set(statusPath("B"), R"({"copStatus": {"B/0": {"fapmask": [3, 4]}},
      "initState": {"enabled": false}, "initState": {"enabled": true}})");
  removeSlice("A");
  EXPECT_THAT(coprocessors(), ElementsAre("B/0"));
}

TEST(RedundancySupport, FollowsTheChipOfTheFirstSliceThatLoadsThePlugins) {
  const std::map<unsigned, std::pair<bool, bool>> expected = {
      {6, {true, false}}, {7, {true, false}},  {27, {true, false}}, {30, {true, false}},
      {15, {true, true}}, {43, {true, false}}, {20, {false, false}}};
  for (const auto& [model, support] : expected) {
    Chassis chassis;
    // "A" has another opMode and must not count, or model 15 would give both kinds of support each
    // time. "C" comes after "B" and must not count either: with model 20 in "B" the result is
    // false twice.
    chassis.addSlice("A", 1, {.opMode = 5, .model = 15});
    chassis.addSlice("B", 2, {.model = model});
    chassis.addSlice("C", 3, {.model = 15});
    chassis.start();
    EXPECT_EQ(chassis.json(Path::redundancySupportStatus()),
              text(R"({"ssoSupported":)", support.first, R"(,"uplinkFastTransitionSupported":)",
                   support.second, "}"))
        << model;
  }
}

TEST_F(Slices, ATogglesFileIsReadOnceAndAnUnreadableOneLeavesTheDefaults) {
  if (!inOwnProcess()) return;
  writeFile("toggles/QuelvinLib.json", R"({"FrellinSso": false})");
  // The closing brace is missing, so the file cannot be read and the default, true, holds.
  writeFile("toggles/QuelvinL3.json", R"({"SupUplinkFastSwitchover": false)");
  addSlice("A", 1, {.model = 15});
  start();
  // Written after the first reading. A restart stays in the same process, so the toggle remains
  // false.
  writeFile("toggles/QuelvinLib.json", R"({"FrellinSso": true})");
  restart();
  EXPECT_EQ(json(Path::redundancySupportStatus()),
            R"({"ssoSupported":false,"uplinkFastTransitionSupported":true})");
}

using Restart = Slices;

TEST_F(Restart, OfASettledChassisChangesNothingAndNewSlicesNumberOn) {
  boot();
  // Takes "A" to generation 2, so the stored states are no longer those of a first start.
  request("Diag/parity", moduleRequest(2, 3, 1));
  wait(10);
  const String shared = json("hardware");
  const String modules = json(Path::modConfigSlice());
  restart();
  EXPECT_EQ(json("hardware"), shared);
  wait(200);
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_EQ(json(Path::modConfigSlice()), modules);
  EXPECT_THAT(coprocessors(), ElementsAre("A/0", "B/0"));
  addSlice("New", 5);
  // The highest stored generation is 2, so the new slice gets 3 and does not begin again at 1.
  EXPECT_EQ(state("New"), enabledAt(3));
}

TEST_F(Restart, ResetsASliceWhoseHardwareIsNoLongerTheStoredOne) {
  boot();
  std::uint32_t generation = 1;
  // The FRU generation, the chip name and the FapId are changed in turn, and each alone has to
  // cause a reset. The last change explains why 9 is warm below and 3 is not.
  for (const char* change : {R"({"fruGenId": 1})", R"({"tridentConfig": {"0": {"chipName": "X"}}})",
                             R"({"tridentConfig": {"0": {"fapId": 9}}})"}) {
    kill();
    set(slicePath("A"), change);
    start();
    wait(2);
    EXPECT_EQ(state("A"), enabledAt(++generation)) << change;
  }
  EXPECT_EQ(state("B"), enabledAt(1));
  EXPECT_THAT(warm(), ElementsAre(4, 9));
}

TEST_F(Restart, KeepsBothWarmWhenTwoSlicesHaveSwappedChips) {
  boot();
  kill();
  // FapIds 3 and 4 change places. Clearing the old chip of one slice must not remove what the
  // other has just brought into service.
  addSlice("A", 4);
  addSlice("B", 3);
  start();
  wait(2);
  EXPECT_THAT(warm(), ElementsAre(3, 4));
}

TEST_F(Restart, KeepsMovedChipsWarmWhenTheirOldSlicesGoOrRunAgain) {
  boot();
  kill();
  // Chips 3 and 4 now belong to "FromA" and "FromB", while their old slices have 8 and 9.
  addSlice("A", 8);
  addSlice("B", 9);
  addSlice("FromA", 3);
  addSlice("FromB", 4);
  // "A" cannot run on 8, and "FromB" cannot report 4. Even so, 4 must stay warm until its new
  // slice is removed.
  play("freeze A\nfreeze FromB\nstart\nwait 2");
  removeSlice("A");
  EXPECT_THAT(warm(), ElementsAre(3, 4, 9));
  removeSlice("FromA");
  removeSlice("FromB");
  EXPECT_THAT(warm(), ElementsAre(9));
}

TEST_F(Restart, AResetOfASliceThatGainedASecondChipInventsNoModule) {
  boot();
  kill();
  set(slicePath("A"), R"({"fruGenId": 1, "tridentConfig": {"1": {"fapId": 9}}})");
  start();
  request("Cli/reload", fullSystemReset);
  wait(12);
  // The stored configuration stays as it was, with the old fruGenId and only module 3; FapId 9 is
  // not taken in.
  EXPECT_THAT(json(Path::modConfigSlice() + "/A"),
              HasSubstr(R"("fruGenId":0,"moduleConfig":{"3":{"fapId":3,"chipName":"A/0",)"));
  EXPECT_THAT(warm(), ElementsAre(3, 4));
}

TEST_F(Restart, ClearsUpAfterCardsThatWentWhileTheAgentWasDown) {
  addSlice("Incomplete", 5);
  addSlice("Foreign", 6);
  boot();
  kill();
  removeSlice("A");
  completeIs("Incomplete", false);
  play("create " + slicePath("Foreign") + " Zun::Dir");
  play(text("create ", Path::launcherSlice, "/Orphan Zun::Dir"));
  start();
  // The second start finds everything cleared already and must not raise the generations beyond 2.
  restart();
  for (const char* slice : {"A", "Incomplete", "Foreign"}) EXPECT_EQ(state(slice), disabledAt(2));
  EXPECT_THAT(launchedSlices(), ElementsAre("B"));
  EXPECT_THAT(warm(), ElementsAre(4));
  EXPECT_THAT(coprocessors(), ElementsAre("B/0"));
}

TEST_F(Restart, DoesNotLetAnOldRequestEnableASliceWhoseCardIsNotThere) {
  boot();
  // Leaves an enabling that waits for the feature agents. The restarted agent must not carry it
  // out, neither without a card nor with an incomplete one.
  reEnableAndStall("A");
  reEnableAndStall("B");
  kill();
  removeSlice("A");
  completeIs("B", false);
  start();
  addSlice("A", 3, {.complete = false});
  wait(2);
  EXPECT_FALSE(state("A").enabled);
  EXPECT_FALSE(state("B").enabled);
  EXPECT_THAT(launchedSlices(), IsEmpty());
}

class Watchdog : public Slices {
 protected:
  // Set before boot(), so the watchdogs have the timeout from the start.
  Watchdog() { watchdogTimeoutIs(10); }

  static String powerCycle(int time, const String& card) {
    return text(time, " QUELVIN_WATCHDOG_POWERCYCLE: Power cycling ", card,
                " due to watchdog timeout.");
  }
};

// A slice silent from the start is cycled at 10. "A" freezes at 2 and is cycled at 12, then thaws
// at 100, freezes again at 101 and is cycled at 111. One silence gives one cycle however long it
// lasts.
TEST_F(Watchdog, PowerCyclesOncePerSilence) {
  addSlice("NeverReports", 5);
  addSlice("NoPowerControl", 6, {.hasPowerControl = false});
  play("freeze NeverReports\nfreeze NoPowerControl");
  boot();
  play("freeze A\nwait 98\nthaw A\nwait 1\nfreeze A\nwait 100");
  EXPECT_THAT(logs(), ElementsAre(powerCycle(10, "NeverReports"), powerCycle(12, "A"),
                                  powerCycle(111, "A")));
  // Only the latest time of each card is kept, so 111 has replaced 12. The card without power
  // control does not appear.
  EXPECT_EQ(json(Path::powerFuse), R"({"powerCycleRequested":{"A":111.0,"NeverReports":10.0}})");
}

TEST_F(Watchdog, RestartsFromANewTimeoutAndIsOffWithoutOne) {
  boot();
  freeze("A");
  // Each round stops one second before the ten are up, then spends 40 seconds with the watchdog
  // off. The two rounds take the clock from 2 to 100, and the timeout of 1 then fires at 101.
  for (const double off : {0.0, -1.0}) {
    watchdogTimeoutIs(10);
    wait(9);
    watchdogTimeoutIs(off);
    wait(40);
  }
  watchdogTimeoutIs(1);
  wait(50);
  EXPECT_THAT(logs(), ElementsAre(powerCycle(101, "A")));
}

TEST_F(Watchdog, GoesWithTheShutdownAndComesBackWithTheEnabling) {
  boot();
  completeIs("A", false);
  // A disabled slice is not watched. It is enabled again at 100, and its ten seconds count from
  // there.
  wait(98);
  freeze("A");
  completeIs("A", true);
  wait(50);
  EXPECT_THAT(logs(), ElementsAre(powerCycle(110, "A")));
}

TEST_F(Watchdog, FollowsAStatusEntityThatIsReplaced) {
  boot();
  // The slice goes on reporting into the new entity for five timeouts. A watchdog still tied to
  // the old one would fire.
  play("create " + statusPath("A") + " QuelvinCentral::ModuleStatusDir\nwait 50");
  EXPECT_THAT(logs(), IsEmpty());
  EXPECT_THAT(warm(), ElementsAre(3, 4));
}

TEST_F(Watchdog, IsAlsoMadeForASliceThatWasResetBeforeItWasAllowed) {
  boot();
  kill();
  set(Path::centralConfig, R"({"allowedFapId": [4]})");
  set(Path::centralStatus, R"({"allSlicesAllowed": false})");
  start();
  // "A" is not allowed yet when it is reset. It still has to get a watchdog once the boot stages
  // let it run.
  request("Diag/parity", moduleRequest(2, 3, 1));
  play("stages boot\nfreeze A\nwait 20");
  EXPECT_THAT(logs(), Contains(powerCycle(10, "A")));
}

TEST_F(Watchdog, IsNotKeptByAnAggregationMember) {
  // The file has to exist before the agent starts. After that, 50 seconds of silence cause no
  // power cycle.
  writeFile("aggregation-member", "");
  boot();
  play("freeze A\nwait 50");
  EXPECT_THAT(logs(), IsEmpty());
}

}  // namespace
}  // namespace QuelvinCentral
