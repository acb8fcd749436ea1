#include <sys/wait.h>

#include <csignal>
#include <fstream>

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "platform/zun/Json.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

namespace fs = std::filesystem;

/// Records each FapId that leaves the warm modules, however briefly.
class WarmWatch : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, WarmWatch)
  ZUN_INPUT(WarmModules, modules)
  Numbers withdrawn;
};
void WarmWatch::modulesDispatch(const Dovel::Change& change) {
  const FapId* fapId = change.keyIn(WarmModules::fapAttr);
  if (fapId && !modules_->fapHas(*fapId)) withdrawn.push_back(fapId->value());
}

class Switchover : public ChassisTest {
 protected:
  /// Runs the chassis under supervisor 1, and then starts supervisor 2 as the standby.
  void bootAndStandBy() {
    start();
    wait(2);
    standBy();
  }
};

TEST_F(Switchover, TheStandbyTakesEverySliceOverWithoutDisturbingAny) {
  addSlice("Sc2", 2, switchcard);
  addSlice("Lc3", 3);
  addFeatureAgent("Routing");
  start();
  addSlice("Sc1", 1, switchcard);
  kill();
  bootAndStandBy();
  const Roles before = roles();
  wait(5);
  EXPECT_THAT(entriesOf(Path::modConfigSlice()), IsEmpty());

  takeOver();
  set("cell/2/redundancy/status", R"({"mode": "active"})");
  wait(2);
  EXPECT_THAT(events(), ElementsAre("5 stage: switchover TimeCriticalServices complete",
                                    "5 stage: switchover DmaReady complete",
                                    "5 stage: switchover ModuleConfigUpdate complete"));
  EXPECT_THAT(coprocessors(), ElementsAre("Lc3/0", "Sc1/0", "Sc2/0"));
  EXPECT_THAT(warm(), ElementsAre(1, 2, 3));
  EXPECT_EQ(roles(), before);
  EXPECT_EQ(primary(), "Sc2");
}

TEST_F(Switchover, CleansTheInvalidFapIdsAndWaitsForTheValidOnes) {
  addSlice("Redundant", 0, switchcard);
  addSlice("Ports", 5, {.complete = false});
  addSlice("High", 100);
  addSlice("Fabric", 6, {.hasLinecardPorts = false});
  bootAndStandBy();
  Numbers cleaned;
  Platform::environment().fapCleaner = [&](unsigned fapId) { cleaned.push_back(fapId); };
  takeOver();
  EXPECT_EQ(cleaned.size(), 63U);
  EXPECT_THAT(cleaned, testing::IsSupersetOf({1, 6, 64}));
  EXPECT_THAT(cleaned, Not(Contains(testing::AnyOf(0U, 5U))));

  const auto& agent = dynamic_cast<QuelvinCentralAgent&>(*host().agent());
  EXPECT_EQ(Zun::Json::show(*agent.dmaReadySm()->preprovisionedFapIds()), R"({"fapId":[5,100]})");

  EXPECT_THAT(events(), Not(Contains(HasSubstr("ModuleConfigUpdate"))));
  wait(3);
  completeIs("Ports", true);
  EXPECT_THAT(events(), Contains("3 stage: switchover ModuleConfigUpdate complete"));
}

TEST_F(Switchover, EndsWhenTheIncompleteCardThatHeldItIsPulled) {
  for (const bool chipGoesFirst : {false, true}) {
    addSlice("Lc5", 5, {.complete = false});
    standBy();
    takeOver();
    request(text("Cli/reload", cell()), fullSystemReset);
    wait(200);
    if (chipGoesFirst) set(slicePath("Lc5"), R"({"tridentConfig": {"0": null}})");
    EXPECT_FALSE(hasTakenOver());
    removeSlice("Lc5");
    EXPECT_TRUE(hasTakenOver()) << chipGoesFirst;
  }
}

TEST_F(Switchover, EndsWhenACardWhoseChipWasRewrittenInPlaceRuns) {
  addSlice("Lc3", 3);
  addSlice("Lc4", 4);
  bootAndStandBy();
  completeIs("Lc4", false);
  takeOver();
  set(slicePath("Lc4"),
      R"({"tridentConfig": {"0": {"fapId": 14, "copId": 14, "logicalFapId": 14}}})");
  wait(2);
  EXPECT_FALSE(hasTakenOver());
  completeIs("Lc4", true);
  wait(2);
  EXPECT_TRUE(hasTakenOver());
  EXPECT_THAT(warm(), ElementsAre(3, 14));
}

TEST_F(Switchover, EndsAlsoWhenTheAgentIsKilledDuringIt) {
  addSlice("Lc3", 3);
  addSlice("Lc5", 5, {.complete = false});
  bootAndStandBy();
  takeOver();
  restart();
  takeOver();
  EXPECT_FALSE(hasTakenOver());
  completeIs("Lc5", true);
  EXPECT_TRUE(hasTakenOver());
  EXPECT_EQ(state("Lc3"), enabledAt(1));
}

TEST_F(Switchover, BackToStoredStateWaitsOnlyForARequestThatWasLeftWaiting) {
  addSlice("Lc3", 3);
  addSlice("Lc4", 4);
  addFeatureAgent("Routing");
  play("start\nwait 2\nfreeze Routing");
  request("Diag/parity", moduleRequest(2, 4, 1));
  withdraw("Diag");
  for (int turn = 0; turn < 2; ++turn) {
    standBy();
    takeOver();
  }
  EXPECT_FALSE(hasTakenOver());
  wait(1);
  EXPECT_TRUE(hasTakenOver());
  EXPECT_EQ(state("Lc3"), enabledAt(1));
  EXPECT_EQ(state("Lc4"), enabledAt(2));
}

TEST_F(Switchover, LeavesWarmOnlyTheCardsThatStayAndThoseWithoutAGap) {
  unsigned fapId = 0;
  for (const char* slice : {"Pulled", "Incomplete", "PulledLate", "Reset", "Stays", "Silent"}) {
    addSlice(slice, ++fapId);
  }
  addFeatureAgent("Routing");
  bootAndStandBy();
  const auto watch = Dovel::make<WarmWatch>();
  watch->modulesIs(get<WarmModules>(Path::warmModules));
  removeSlice("Pulled");
  completeIs("Incomplete", false);
  takeOver();
  EXPECT_THAT(warm(), ElementsAre(3, 4, 5, 6));
  EXPECT_THAT(launchedSlices(), Contains("Incomplete"));

  // No slice agent has reported to this supervisor yet.
  removeSlice("PulledLate");
  request("Diag/parity", moduleRequest(2, 4, 1));
  freeze("Silent");
  wait(2);
  EXPECT_THAT(watch->withdrawn, ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(warm(), ElementsAre(4, 5, 6));
  request("Cli/reload", fullSystemReset);
  wait(12);
  EXPECT_THAT(warm(), ElementsAre(4, 5));
}

TEST_F(Switchover, BackToStoredStateRejoinsAChipThatLeftItsLogicalFapMeanwhile) {
  addSlice("Sc1", 1, switchcard);
  addSlice("Sc2", 2, switchcard);
  bootAndStandBy();
  takeOver();
  removeSlice("Sc2");
  standBy();
  addSlice("Sc2", 2, switchcard);
  takeOver();
  EXPECT_EQ(state("Sc2"), enabledAt(1));
  removeSlice("Sc1");
  EXPECT_EQ(primary(), "Sc2");
}

TEST_F(Switchover, WithoutTheFastToggleSkipsTheTimeCriticalStageAndForeignEntries) {
  if (!inOwnProcess()) return;
  writeFile("toggles/QuelvinL3.json", R"({"SupUplinkFastSwitchover": false})");
  play("create " + slicePath("Foreign") + " Zun::Dir");
  bootAndStandBy();
  takeOver();
  EXPECT_THAT(events(), ElementsAre("0 stage: switchover DmaReady complete",
                                    "0 stage: switchover ModuleConfigUpdate complete"));
}

/// Uses the two fixed files, so no two of these tests may run at a time. The listing really runs,
/// with an lspci of the test's own; the script's command line is only recorded.
class FastRewrite : public Switchover {
 protected:
  FastRewrite() {
    removeFixedFiles();
    setenv("PATH", text(stateDirectory().native(), "/bin:", path_).c_str(), 1);
    lspciIs("echo '00:00.0 Host bridge 3b:00.1'; echo '0000:3c:00.1 Ethernet'");
    catchCommands();
    pciDeviceIs("Linecard1/uplink", 0x3b);
    pciDeviceIs("Linecard1/far", 0x3c, 1);
    pciDeviceIs("SwitchcardCes1", 0x0a);
    pciDeviceIs("SwitchcardCes2", 0xab, 2);
    addGroup(Path::rewriteEcmp, "g1", R"("5": [7, 9], "10": [4294967295], "6": [])");
    addGroup(Path::rewriteEcmp, "g2", R"("5": [8])");
    addGroup(Path::rewriteLag, "lag", R"("1": [2])");
  }
  ~FastRewrite() override {
    setenv("PATH", path_.c_str(), 1);
    removeFixedFiles();
  }

  void lspciIs(const String& script) {
    writeFile("bin/lspci", "#!/bin/sh\n" + script + "\n");
    permissions(stateDirectory() / "bin/lspci", fs::perms::owner_all);
  }
  void addGroup(const String& directory, const String& name, const String& entries) {
    host().create(directory + "/" + name, "QuelvinCommon::SupFastSwitchoverRewriteInfo",
                  R"({"rewriteEntry": {)" + entries + "}}");
  }
  void catchCommands() {
    Platform::environment().commandRunner = [this](const String& command) {
      commands.push_back(command);
      if (command.starts_with("/usr/")) return W_EXITCODE(3, 0);
      Platform::environment().commandRunner = nullptr;
      const int status = Bexo::run(command, -1, -1, -1);
      catchCommands();
      return forcedStatus.value_or(status);
    };
  }
  /// Returns what was logged. The stage completes whatever happens.
  Names switchOver(unsigned model = 15) {
    addSlice("Lc3", 3, {.model = model});
    bootAndStandBy();
    takeOver();
    Names lines = events();
    EXPECT_THAT(lines, Contains("0 stage: switchover TimeCriticalServices complete"));
    std::erase_if(lines, [](const String& line) { return !line.starts_with("0 QUELVIN"); });
    return lines;
  }
  void expectNoRewrite() {
    EXPECT_THAT(switchOver(), IsEmpty());
    EXPECT_THAT(commands, Not(Contains(HasSubstr("schan_sup_sso_rewrite"))));
  }
  static String contentOf(const fs::path& file) {
    return (std::ostringstream() << std::ifstream(file).rdbuf()).str();
  }

  const fs::path listingFile = "/tmp/lspci.txt";
  const fs::path dataFile = "/var/tmp/schanRewriteInfoFile.txt";
  Names commands;
  std::optional<int> forcedStatus;

 private:
  void removeFixedFiles() const {
    fs::remove(listingFile);
    fs::remove(dataFile);
  }

  const String path_ = std::getenv("PATH");
};

TEST_F(FastRewrite, WritesTheDataFileAndRunsTheScriptWhenTheOldSupervisorIsGone) {
  EXPECT_THAT(
      switchOver(),
      ElementsAre("0 QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_ECMP_FAST_REWRITE: Switchcard uplink "
                  "ECMP next hops fast rewrite is triggered.",
                  "0 QUELVIN_ACTIVE_SUPERVISOR_HOTSWAP_LAG_FAST_REWRITE: Switchcard uplink "
                  "LAG member ports fast rewrite is triggered."));
  EXPECT_EQ(contentOf(dataFile), "5 7\n10 4294967295\n5 8\n1 2\n");
  EXPECT_THAT(commands, ElementsAre(R"(/bin/sh -c "lspci | cut -f1 -d ' ' > /tmp/lspci.txt ")",
                                    "rm -f /tmp/lspci.txt",
                                    "/usr/bin/schan_sup_sso_rewrite --datafile "
                                    "/var/tmp/schanRewriteInfoFile.txt --scaddrs 0000:0a:00.1 "
                                    "--scaddrs 0002:ab:00.1"));
  EXPECT_FALSE(exists(listingFile));
}

class FastRewriteListing : public FastRewrite, public testing::WithParamInterface<const char*> {};

TEST_P(FastRewriteListing, ThatDoesNotProveTheOldSupervisorGoneRewritesNothing) {
  lspciIs(GetParam());
  expectNoRewrite();
  EXPECT_FALSE(exists(dataFile));
}

INSTANTIATE_TEST_SUITE_P(Lspci, FastRewriteListing,
                         testing::Values("echo 3b:00.1 Ethernet", "echo 0000:3b:00.1 Ethernet",
                                         "echo 0001:3c:00.1 Ethernet", "exit 1"));

TEST_F(FastRewrite, AListingEndedByASignalHasFailed) {
  forcedStatus = W_EXITCODE(0, SIGKILL);
  expectNoRewrite();
}

TEST_F(FastRewrite, AListingFileThatCannotBeMadeRunsNothing) {
  create_directory(listingFile);
  expectNoRewrite();
  EXPECT_THAT(commands, IsEmpty());
}

TEST_F(FastRewrite, ADataFileThatCannotBeMadeIsNoRewrite) {
  create_directory(dataFile);
  expectNoRewrite();
}

TEST_F(FastRewrite, NeverWritesThroughAPlantedLink) {
  writeFile("victim", "precious");
  create_symlink(stateDirectory() / "victim", listingFile);
  create_symlink(stateDirectory() / "victim", dataFile);
  EXPECT_EQ(switchOver().size(), 2U);
  EXPECT_EQ(contentOf(stateDirectory() / "victim"), "precious");
  EXPECT_FALSE(is_symlink(dataFile));
}

TEST_F(FastRewrite, WithTheLagToggleOffAndNoEcmpEntryHasNothingToDo) {
  if (!inOwnProcess()) return;
  writeFile("toggles/QuelvinL3.json", R"({"SupUplinkFastSwitchoverLag": false})");
  set(Path::rewriteEcmp, R"({"g1": {"rewriteEntry": {"5": [], "10": null}}, "g2": null})");
  std::ofstream(dataFile) << "old";
  expectNoRewrite();
  EXPECT_EQ(file_size(dataFile), 0U);
}

TEST_F(FastRewrite, IsOnlyForTheFrellinFamily) {
  if (!inOwnProcess()) return;
  EXPECT_THAT(switchOver(43), IsEmpty());
  EXPECT_THAT(commands, IsEmpty());
}

TEST_F(FastRewrite, AForeignEntryIsFatal) {
  if (!inOwnProcess()) return;
  play(
      text("create ", Path::rewriteLag, "/foreign Zun::Dir\ncreate ", slicePath("A"), " Zun::Dir"));
  addSlice("Lc3", 3, {.model = 15});
  bootAndStandBy();
  EXPECT_DEATH(takeOver(), "assertion: hwConfig\n");
  removeSlice("A");
  EXPECT_DEATH(takeOver(), "assertion: rewriteInfo\n");
}

class Upgrade : public ChassisTest {
 protected:
  Upgrade() { hitlessReloadIs(true); }

  void storeIs(const String& value) {
    writeFile("upgrade.json", R"({"Other": 1, "QuelvinCentral": )" + value + "}");
  }
};

TEST_F(Upgrade, RestoredChipsComeUpFirstWithTheirRolesAndHoldTheBoot) {
  storeIs(R"({"modIdCol": [1, 2], "primaryFapIdCol": [2]})");
  addSlice("Sc1", 1, switchcard);
  addSlice("Lc3", 3);
  play("start\nstages boot\nwait 3");
  EXPECT_THAT(events(), ElementsAre("0 launcher: start slice Sc1"));
  addSlice("Sc2", 2, switchcard);
  EXPECT_THAT(events(), ElementsAre(HasSubstr("Setting Sc2"), "3 launcher: start slice Sc2",
                                    "3 stage: boot LaunchConfigUpdate complete",
                                    "3 stage: boot HardwareAgent complete",
                                    "3 stage: boot ModuleConfigUpdate complete",
                                    "3 stage: boot SecondaryHardwareAgent complete",
                                    "3 launcher: start slice Lc3"));

  // The reload is over with the boot, also for the next run.
  restart();
  removeSlice("Sc2");
  EXPECT_EQ(primary(), "Sc1");
}

TEST_F(Upgrade, IsOverForBothSupervisorsWhenTheBootCompletesAndNoSooner) {
  addSlice("Sc1", 1, switchcard);
  addSlice("Sc2", 2, switchcard);
  play("start\nstages switchover");
  EXPECT_EQ(json(Path::huxStatus), R"({"inProgress":true})");
  play("stages boot");
  standBy();
  takeOver();
  removeSlice("Sc1");
  EXPECT_FALSE(rebootRequested());
  EXPECT_EQ(primary(), "Sc2");
}

// The standby booted long before, so the upgrade is not its own.
TEST_F(Upgrade, CutShortByATakeoverEndsAndLeavesAPrimaryThatCanBeSwitchedOver) {
  storeIs(R"({"modIdCol": [1, 2], "primaryFapIdCol": [2]})");
  addSlice("Sc1", 1, switchcard);
  addSlice("Sc2", 2, switchcard);
  addSlice("Lc3", 3);
  start();
  wait(2);
  standBy();
  takeOver();
  redundancyModeIs("active");
  wait(2);
  EXPECT_TRUE(hasTakenOver());
  EXPECT_THAT(launchedSlices(), ElementsAre("Lc3", "Sc1", "Sc2"));
  EXPECT_THAT(warm(), ElementsAre(1, 2, 3));
  EXPECT_EQ(json(Path::huxStatus), R"({"inProgress":true})");

  removeSlice("Sc2");
  EXPECT_FALSE(rebootRequested());
  EXPECT_EQ(primary(), "Sc1");
}

TEST_F(Upgrade, ARestartedAgentDoesNotWaitForChipsThatAreUpAlready) {
  storeIs(R"({"modIdCol": [1]})");
  addSlice("Lc1", 1);
  addSlice("Lc3", 3);
  start();
  restart();
  play("stages boot");
  EXPECT_THAT(events(),
              ElementsAre("0 stage: boot HardwareAgent complete", "0 launcher: start slice Lc3"));
}

TEST_F(Upgrade, TheRestoreOnlyAddsAndSkipsWhatIsNoFapId) {
  write<QCConfig>(Path::centralConfig, R"({"allowedFapId": [1]})");
  storeIs(R"({"modIdCol": [0, 128, 129, -1, 2.0, "7", 4294967299, [4]], "MODIDCOL": [5],
              "primaryFapIdCol": 6, "modIdCol": [8], "primaryFapIdCol": [8]})");
  start();
  EXPECT_THAT(json(Path::centralConfig),
              HasSubstr(R"("allowedFapId":[0,1,8,128],"primaryFapId":[8])"));
}

TEST(UpgradeStore, ThatIsUnreadableOrNotAskedForRestoresNothing) {
  const std::map<String, bool> reloadByStore = {
      {R"({"QuelvinCentral": {"modIdCol": [1]})", true},
      {R"({"QuelvinCentral": [1]})", true},
      {String(100'000, '['), true},
      {R"({"QuelvinCentral": {"modIdCol": [1]}})", false}};
  for (const auto& [store, reload] : reloadByStore) {
    Chassis chassis;
    chassis.writeFile("upgrade.json", store);
    chassis.hitlessReloadIs(reload);
    chassis.addSlice("Lc3", 3);
    chassis.start();
    EXPECT_THAT(chassis.launchedSlices(), ElementsAre("Lc3")) << store.substr(0, 50);
  }
}

}  // namespace
}  // namespace QuelvinCentral
