/*
 * Sends module and system resets to a running agent and checks slice generations, launched feature
 * agents, log lines and request marks. The fixture starts the chassis and moves the clock to 10
 * seconds, so the first request of a test usually appears in the log at 10. A full system reset
 * stops the feature agents at once, resets the slices after 5 seconds, and after 10 lets the
 * agents go and marks the request. The rest shows what withdrawing, replacing, overlapping or
 * holding back requests does to that course.
 */
#include "platform/companion/CardHealth.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

/// Two running slices and three feature agents, ten seconds after the start.
class Resets : public ChassisTest {
 protected:
  // "B" has no power control, which the power-off test relies on. The last call discards the
  // events of the start.
  Resets() {
    addSlice("A", 3);
    addSlice("B", 4, {.hasPowerControl = false});
    for (const String& agent : allFeatures) addFeatureAgent(agent);
    start();
    wait(10);
    events();
  }

  static String systemResetOf(const String& lists) { return text(fullSystemReset, ", ", lists); }

  const Names allFeatures = {"Acl", "Qos", "Routing"};
};

TEST_F(Resets, AModuleResetMovesOneSliceToItsNextGeneration) {
  std::uint32_t generation = 1;
  // Three resets take "A" from generation 1 to 4. Reason 4 comes last, when the generation is 3,
  // so its quick exit state is enabled at 3 + 1 = 4.
  for (const unsigned reason : {2U, 6U, 4U}) {
    request(text("Diag/reason", reason), moduleRequest(reason, 3, generation));
    EXPECT_THAT(
        logs(),
        ElementsAre(HasSubstr("QUELVIN_MODULE_RESET: Switch A/0 restarting. Cause: parity")));
    // Right after the request the chip and its coprocessor are already out of service, though the
    // state still has the old generation. One second later both the new generation and the chip
    // are there.
    EXPECT_THAT(warm(), ElementsAre(4));
    EXPECT_THAT(coprocessors(), ElementsAre("B/0"));
    // A quick exit does not wait for the feature agents; the state itself does.
    EXPECT_EQ(modConfig("A")->quickExitInitState(), reason == 4 ? enabledAt(4) : disabledAt(0));
    EXPECT_EQ(state("A"), enabledAt(generation));
    wait(1);
    EXPECT_EQ(state("A"), enabledAt(++generation));
    EXPECT_THAT(warm(), ElementsAre(3, 4));
  }
  EXPECT_EQ(state("B"), enabledAt(1));
}

TEST_F(Resets, AModuleResetLogsTheSiblingsTooAndTakesItsCauseAsItStands) {
  set(Path::modConfigSlice() + "/A", R"({"moduleConfig": {"1": {"chipName": "Sibling"}}})");
  // Added after the request's own cause, and takes its place. The percent signs must come through
  // as they are, while the line break is logged as \x0a.
  request("Diag/parity", moduleRequest(2, 3, 1) + R"(, "cause": "100%s %n\n")");
  EXPECT_THAT(logs(),
              ElementsAre(R"(10 QUELVIN_MODULE_RESET: Switch A/0 restarting. Cause: 100%s %n\x0a)",
                          "10 QUELVIN_MODULE_RESET: Switch Sibling restarting. Cause: Restarting "
                          "due to A/0 restart"));
}

TEST_F(Resets, APowerOffIgnoresTheGenerationAndNeedsPowerControl) {
  // Generation 99 is wrong for "A", yet the power-off is accepted. "B" gets no entry even with the
  // right generation, and both requests are marked.
  request("Diag/offA", moduleRequest(3, 3, 99));
  request("Diag/offB", moduleRequest(3, 4, 1));
  wait(5);
  EXPECT_EQ(json(Path::powerOffConfig),
            R"({"powerOffConfig":{"A":{"cardName":"A","time":10.0,"fruName":"A","fapId":3,)"
            R"("reason":"parity"}}})");
  EXPECT_EQ(state("A"), enabledAt(1));
  EXPECT_THAT(marks(), ElementsAre("offA", "offB"));
}

TEST_F(Resets, ABadRequestChangesNothingAndIsStillMarked) {
  // Entities of another type are neither acted on nor marked.
  play("create " + requestPath("Foreign") + " Power::SoftwareFuse");
  play("create " + requestPath("Diag/foreign") + " Zun::Dir");
  // FapId 99 belongs to no slice, generation 0 is stale, module 128 has no chip name, and neither
  // reason 5 nor type 9 causes a reset.
  request("Diag/fapId", moduleRequest(2, 99, 1));
  request("Diag/generation", moduleRequest(2, 3, 0));
  set(Path::modConfigSlice() + "/A", R"({"moduleConfig": {"128": {}}})");
  request("Diag/noChip", moduleRequest(2, 128, 1));
  request("Diag/reason", moduleRequest(5, 3, 1));
  request("Diag/type", moduleRequest(2, 3, 1) + R"(, "resetType": 9)");
  wait(5);
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_EQ(state("A"), enabledAt(1));
  EXPECT_THAT(marks(), ElementsAre("fapId", "generation", "noChip", "reason", "type"));
}

TEST_F(Resets, MarksComeFiveSecondsAfterTheRequestersLastAndGoWithTheRequest) {
  const String harmless = moduleRequest(2, 99, 1);
  request("One/first", harmless);
  request("Two/other", harmless);
  wait(3);
  request("One/second", harmless);
  // At 7.99 seconds only "other", due at 5, is marked. The request at 3 moved both marks of "One"
  // to 8.
  wait(4.99);
  EXPECT_THAT(marks(), ElementsAre("other"));
  wait(0.01);
  EXPECT_THAT(marks(), ElementsAre("first", "other", "second"));
  withdraw("Two/other");
  EXPECT_THAT(marks(), ElementsAre("first", "second"));
  // Withdrawing a requester removes the marks of all its requests.
  withdraw("One");
  EXPECT_THAT(marks(), IsEmpty());
}

TEST_F(Resets, ASystemResetStopsAgentsThenResetsSlicesThenLetsTheAgentsGo) {
  request("Cli/reload", systemResetOf(R"("featureAgentExcludeList": ["Acl", "Qos"])"));
  // Listed in the middle of the reset, so it is held back and starts with the others at 20.
  addFeatureAgent("Late");
  // The slices stay warm until 14.99 and are cold at 15. The mark is still missing at 19.99 and
  // comes with the start of the agents at 20.
  wait(4.99);
  EXPECT_THAT(warm(), ElementsAre(3, 4));
  wait(0.01);
  EXPECT_THAT(warm(), IsEmpty());
  wait(4.99);
  EXPECT_THAT(marks(), IsEmpty());
  wait(1);
  EXPECT_THAT(events(),
              ElementsAre("10 QUELVIN_SYSTEM_RESET: All switches restarting. Cause: upgrade",
                          "10 launcher: stop feature Routing", "20 launcher: start feature Late",
                          "20 launcher: start feature Routing"));
  EXPECT_THAT(marks(), ElementsAre("reload"));
  EXPECT_THAT(warm(), ElementsAre(3, 4));

  // Its mark keeps it from running again.
  restart();
  wait(20);
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_EQ(state("B"), enabledAt(2));
}

TEST_F(Resets, ASystemResetLeavesAloneWhatItIsNotAskedToRestart) {
  // "Qos" is in both lists and is stopped all the same, so the reset list outweighs the exclusion.
  request("Cli/agentsOnly", systemResetOf(R"("resetSlices": false,
    "featureAgentResetList": ["Qos"], "featureAgentExcludeList": ["Qos"])"));
  EXPECT_THAT(launchedFeatures(), ElementsAre("Acl", "Routing"));
  wait(12);
  EXPECT_EQ(state("A"), enabledAt(1));

  request("Cli/slicesOnly", systemResetOf(R"("featureAgentsReset": false)"));
  EXPECT_EQ(launchedFeatures(), allFeatures);
  wait(7);
  EXPECT_EQ(state("A"), enabledAt(2));
}

TEST_F(Resets, AWithdrawnSystemResetLetsTheFeatureAgentsGo) {
  // A request can be deleted, alone or with its requester, or be replaced by a new entity at
  // either level.
  for (const String& withdrawal : Names{
           "delete " + requestPath("Cli/reload"),
           "delete " + requestPath("Cli"),
           "create " + requestPath("Cli/reload") + " QuelvinCentral::ResetRequest",
           "create " + requestPath("Cli") + " Zun::Dir",
       }) {
    SCOPED_TRACE(withdrawal);
    request("Cli/reload", fullSystemReset);
    request("Other/harmless", moduleRequest(2, 99, 1));
    // Another requester's withdrawal must not let the agents go.
    withdraw("Other");
    wait(2);
    EXPECT_THAT(launchedFeatures(), IsEmpty());
    play(withdrawal);
    EXPECT_EQ(launchedFeatures(), allFeatures);
    wait(20);
    // Twenty seconds are enough for a reset that was still under way to show as generation 2.
    EXPECT_EQ(state("A"), enabledAt(1));
    EXPECT_THAT(marks(), IsEmpty());
  }
}

TEST_F(Resets, OfTwoSystemResetsOnlyTheLastWithdrawalLetsTheFeatureAgentsGo) {
  struct Case {
    String second;
    String withdrawnFirst;
    String withdrawnLast;
  };
  // Stands through all the cases. It stops no feature agent, so it must not hold any back either.
  request("Other/slicesOnly", systemResetOf(R"("featureAgentsReset": false)"));
  for (const bool restarted : {false, true}) {
    // After the first withdrawal the agents must still be stopped; after the last they must all
    // run.
    for (const Case& each :
         {Case{"Cli/second", "Cli/first", "Cli/second"},
          Case{"Cli/second", "Cli/second", "Cli/first"}, Case{"Diag/second", "Cli/first", "Diag"},
          Case{"Diag/second", "Cli", "Diag/second"},
          Case{"Cli/second", "Other/unfinished", "Cli"}}) {
      SCOPED_TRACE(text(each.withdrawnFirst, ", ", each.withdrawnLast, ", restarted: ", restarted));
      // Never initialised, so it does not count as a reset, and withdrawing it first changes
      // nothing for the two that do.
      host().create(requestPath("Other/unfinished"), "QuelvinCentral::ResetRequest",
                    text("{", fullSystemReset, "}"));
      request("Cli/first", fullSystemReset);
      request(each.second, fullSystemReset);
      // A restarted agent has to work out from the stored requests which of them still hold the
      // feature agents.
      if (restarted) restart();
      withdraw(each.withdrawnFirst);
      EXPECT_THAT(launchedFeatures(), IsEmpty());
      withdraw(each.withdrawnLast);
      EXPECT_EQ(launchedFeatures(), allFeatures);
    }
  }
}

TEST_F(Resets, ASecondSystemResetStopsItsOwnAgentsTooAndStartsNone) {
  request("Cli/first", systemResetOf(R"("featureAgentResetList": ["Acl"])"));
  wait(1);
  events();
  request("Cli/second", systemResetOf(R"("featureAgentResetList": ["Qos"])"));
  wait(12);
  // Both agents start at 21, ten seconds after the second request, and not "Acl" at 20. "A" ends
  // at generation 2, so the slices were reset once.
  EXPECT_THAT(events(),
              ElementsAre(HasSubstr("QUELVIN_SYSTEM_RESET"), "11 launcher: stop feature Qos",
                          "21 launcher: start feature Acl", "21 launcher: start feature Qos"));
  EXPECT_EQ(state("A"), enabledAt(2));
}

TEST_F(Resets, ARequestWrittenAgainOrReplacedStartsAfresh) {
  for (const bool deletedFirst : {true, false}) {
    request("Diag/again", moduleRequest(2, 99, 1));
    // Less than the five seconds to the mark, so the first request is replaced while its mark is
    // still due.
    wait(3);
    if (deletedFirst) withdraw("Diag/again");
    host().create(requestPath("Diag/again"), "QuelvinCentral::ResetRequest",
                  "{" + moduleRequest(2, 3, state("A").runningGenId) + "}");
    // The new entity is not initialised yet. For ten seconds nothing may happen, not even the mark
    // of the request it replaced.
    wait(10);
    EXPECT_THAT(marks(), IsEmpty());
    EXPECT_THAT(logs(), IsEmpty());
    set(requestPath("Diag/again"), R"({"initialized": true})");
    wait(5);
    EXPECT_THAT(logs(), ElementsAre(HasSubstr("Switch A/0")));
    EXPECT_THAT(marks(), ElementsAre("again"));
    withdraw("Diag/again");
  }
}

TEST_F(Resets, DoNotDisableASliceThatWaitsForTheFeatureAgents) {
  reEnableAndStall("A");
  // "A" is already disabled at 2 and waits to be enabled. Another disabling would use up
  // generation 3, and "A" would not end enabled at 3.
  request("Diag/parity", moduleRequest(2, 3, 2));
  EXPECT_EQ(state("A"), disabledAt(2));
  request("Cli/reload", fullSystemReset);
  // Passes the point at five seconds where the system reset comes to the slices, while "A" is
  // still waiting.
  wait(6);
  thaw("Routing");
  wait(6);
  EXPECT_EQ(state("A"), enabledAt(3));
  EXPECT_THAT(warm(), ElementsAre(3, 4));
}

TEST_F(Resets, AnUninitialisedSliceHoldsRequestsBackAndIsSkippedAtTheExpiry) {
  request("Cli/accepted", fullSystemReset);
  holdSliceMounts();
  // Sorts before "A" and "B", so skipping it must not end the pass over the slices.
  addSlice("0", 9);
  events();
  request("Cli/system", fullSystemReset);
  request("Cli/module", moduleRequest(3, 3, 0));
  wait(12);
  // Completing the mounts does not bring the held requests back: they stay unmarked until they are
  // initialised again, as the module request is below.
  completeSliceMounts();
  wait(12);
  EXPECT_THAT(logs(), IsEmpty());
  EXPECT_THAT(marks(), ElementsAre("accepted"));
  EXPECT_EQ(state("A"), enabledAt(2));

  set(requestPath("Cli/module"), R"({"initialized": false, "initialized": true})");
  wait(5);
  EXPECT_THAT(marks(), ElementsAre("accepted", "module"));
}

}  // namespace
}  // namespace QuelvinCentral
