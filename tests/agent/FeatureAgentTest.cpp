#include "platform/AgentLib.h"
#include "platform/Launcher.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

/// One running slice, whose next generation the frozen feature agent "Routing" will hold back.
class FeatureAgents : public ChassisTest {
 protected:
  FeatureAgents() {
    addSlice("A", 3);
    addFeatureAgent("Acl");
    addFeatureAgent("Routing");
    start();
    wait(2);
    freeze("Routing");
  }

  /// Resets the slice, and says whether the new generation reaches it within two seconds.
  bool resetGetsThrough() {
    const std::uint32_t generation = state("A").runningGenId;
    request(text("Diag/reset", ++resets_), moduleRequest(2, 3, generation));
    wait(2);
    return state("A") == enabledAt(generation + 1);
  }
  void shutdownConfigIs(const String& config) {
    set(Launcher::agentShutdownConfigPath, R"({"agent": {"Routing": )" + config + "}}");
  }

 private:
  int resets_ = 0;
};

TEST_F(FeatureAgents, ASilentOneHoldsASliceFor180Seconds) {
  EXPECT_FALSE(resetGetsThrough());
  wait(177.99);
  EXPECT_EQ(state("A"), enabledAt(1));
  wait(0.01);
  EXPECT_EQ(state("A"), enabledAt(2));
}

TEST_F(FeatureAgents, TheWaitIsTakenUpAgainAfterARestart) {
  EXPECT_FALSE(resetGetsThrough());
  restart();
  EXPECT_EQ(state("A"), enabledAt(1));
  play("freeze Routing\nwait 180");
  EXPECT_EQ(state("A"), enabledAt(2));
}

TEST_F(FeatureAgents, OnlyTheExactStateInTheRightEntityCounts) {
  const String path = Path::featureAgentStatus() + "/Routing";
  const auto report = [&](bool enabled, int generation) {
    host().create(path, "QuelvinCentral::FeatureAgentModStatusDir",
                  text(R"({"featureAgentModStatus": {"A": {"initState": {"enabled": )", enabled,
                       R"(, "runningGenId": )", generation, "}}}}"));
  };
  EXPECT_FALSE(resetGetsThrough());
  report(false, 2);
  report(true, 3);
  play("create " + path + " Zun::Dir");
  EXPECT_EQ(state("A"), enabledAt(1));
  report(true, 2);
  EXPECT_EQ(state("A"), enabledAt(2));
}

TEST_F(FeatureAgents, OneThatLeavesTheListOrIsShutDownLetsGoAtOnce) {
  EXPECT_FALSE(resetGetsThrough());
  shutdownConfigIs(R"({"shutdown": true})");
  EXPECT_EQ(state("A"), enabledAt(2));
  EXPECT_THAT(launchedFeatures(), ElementsAre("Acl", "Routing"));

  shutdownConfigIs("null");
  EXPECT_FALSE(resetGetsThrough());
  removeFeatureAgent("Routing");
  EXPECT_EQ(state("A"), enabledAt(3));
  EXPECT_THAT(launchedFeatures(), ElementsAre("Acl"));
}

TEST_F(FeatureAgents, AShutdownPerModeCountsByItsPresenceInTheCurrentMode) {
  shutdownConfigIs(R"({"perCellShutdown": {"switchover": false}})");
  EXPECT_FALSE(resetGetsThrough());
  set("cell/1/redundancy/status", R"({"mode": "switchover"})");
  EXPECT_EQ(state("A"), enabledAt(2));
  set("cell/1/redundancy/status", R"({"mode": "active"})");
  EXPECT_FALSE(resetGetsThrough());
  shutdownConfigIs(R"({"perCellShutdown": {"active": true}})");
  EXPECT_EQ(state("A"), enabledAt(3));
}

TEST_F(FeatureAgents, FollowTheListOfEverySourceOnceASliceIsEnabled) {
  kill();
  removeSlice("A");
  removeFeatureAgent("Acl");
  start();
  const String secondSource = text(Path::userAgentConfigRoot, "/Other");
  write<AgentLib::UserDefinedAgentConfigDir>(secondSource,
                                             R"({"agent": {"Qos": "", "Routing": ""}})");
  EXPECT_THAT(launchedFeatures(), ElementsAre("Acl", "Routing"));
  addSlice("A", 3);
  EXPECT_THAT(launchedFeatures(), ElementsAre("Qos", "Routing"));
  play("delete " + secondSource);
  EXPECT_THAT(launchedFeatures(), ElementsAre("Routing"));
}

}  // namespace
}  // namespace QuelvinCentral
