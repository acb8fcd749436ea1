#include <elf.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "QuelvinCentral/agent/QuelvinCentralAgent.h"
#include "platform/Features.h"
#include "platform/companion/QuelvinAttributes.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

class LifeCycle : public ChassisTest {
 protected:
  QuelvinCentralAgent& agent() { return dynamic_cast<QuelvinCentralAgent&>(*host().agent()); }
  void installPlugin() {
    writeFile("plugins/QuelvinCentralPlugin/broken.so", "not a library");
    // Opening it would wait for a writer for ever.
    ASSERT_EQ(mkfifo((stateDirectory() / "plugins/QuelvinCentralPlugin/pipe.so").c_str(), 0600), 0);
    copy_file(RECORDING_PLUGIN, stateDirectory() / "plugins/QuelvinCentralPlugin/recording.so");
  }
};

TEST_F(LifeCycle, NothingIsBuiltUntilTheMountsAreComplete) {
  Ptr<Ombrel::MountGroup> group;
  Platform::environment().mountInterceptor = [&](const auto& closed) {
    return bool(group = closed);
  };
  start();
  std::set<String> paths;
  for (const Ombrel::Mount& mount : group->mounts()) paths.insert(mount.path);
  EXPECT_EQ(group->mounts().size(), 45U);
  EXPECT_EQ(paths.size(), 44U);
  EXPECT_EQ(agent().warmupReportingInterval(), 120);
  EXPECT_FALSE(agent().timerWheel());

  EXPECT_DEATH(group->mountStatusIs(Ombrel::mountFailed_), "status == Ombrel::mountSuccess");
  group->mountStatusIs(Ombrel::mountSuccess());
  EXPECT_TRUE(agent().started());
  EXPECT_EQ(agent().pktDrv()->parent(), &agent());
  EXPECT_EQ(json(Path::platformTableSupport), R"({"tables":{"0":1}})");
  EXPECT_EQ(json(Path::eoamStatus),
            R"({"eoamSupported":true,"lfsSupported":true,"lfaultActionSupported":false})");
}

TEST_F(LifeCycle, IsBuiltOnceHoweverOftenTheRoleChanges) {
  addSlice("Linecard3", 3);
  set("cell/1/redundancy/status", R"({"mode": "standby"})");
  start();
  set("cell/1/redundancy/status", R"({"mode": "switchover"})");
  EXPECT_THAT(events(), IsEmpty());
  for (const char* mode : {"active", "standby", "active"}) {
    set("cell/1/redundancy/status", text(R"({"mode": ")", mode, R"("})"));
  }
  EXPECT_THAT(events(), ElementsAre("0 launcher: start slice Linecard3"));
  EXPECT_EQ(state("Linecard3"), enabledAt(1));
}

TEST_F(LifeCycle, ARequiredEntityThatWentMissingOnTheStandbyIsFatal) {
  set("cell/1/redundancy/status", R"({"mode": "standby"})");
  start();
  const auto takeOverWithout = [&](const String& path) {
    play("delete " + path + "\nstages switchover");
  };
  EXPECT_DEATH(takeOverWithout(Path::startupStatus()), R"(startupStatus\(\) != NULL)");
  EXPECT_DEATH(takeOverWithout(Path::centralConfig), "fatal assertion: QuelvinCentral::QCConfig");
}

TEST_F(LifeCycle, RunsOnAnotherProductOnlyInSimulation) {
  if (!inOwnProcess()) return;
  quelvinAttributes()->quelvinProductIs(false);
  quelvinAttributes()->flowTablesIs(nullptr);
  EXPECT_DEATH(start(), "quelvinProduct");
  setenv("SIMULATION_VMID", "", 1);
  start();
  EXPECT_TRUE(agent().started());
  EXPECT_EQ(json(Path::platformTableSupport), R"({"tables":{}})");
}

TEST_F(LifeCycle, PluginsLoadOnTheStandbyAndThenOnceForTheFirstSliceThatNeedsThem) {
  installPlugin();
  addSlice("A", 1, {.opMode = 5});
  addSlice("B", 2);
  addSlice("C", 3);
  set("cell/1/redundancy/status", R"({"mode": "standby"})");
  start();
  EXPECT_THAT(entriesOf("loads"), ElementsAre("standby"));
  play("stages switchover");
  EXPECT_THAT(entriesOf("loads"), ElementsAre("B", "standby"));
  EXPECT_THAT(launchedFeatures(), ElementsAre("FromPlugin"));
}

TEST_F(LifeCycle, SkipPluginLoadsNothing) {
  if (!inOwnProcess()) return;
  setenv("SKIP_PLUGIN", "", 1);
  installPlugin();
  addSlice("A", 1);
  start();
  EXPECT_THAT(entriesOf("loads"), IsEmpty());
  EXPECT_THAT(launchedSlices(), ElementsAre("A"));
}

TEST_F(LifeCycle, AnUnknownStageOrProgressionIsFatal) {
  start();
  EXPECT_DEATH(agent().doStage("other", "Unknown"), R"(stageSet.count\( stage \) == 1)");
  EXPECT_DEATH(agent().doBootStageReady("Unknown"), R"(stageSet.count\( stage \) == 1)");
  EXPECT_DEATH(agent().handleStageProgressionComplete("boot", "other"), "defaultName");
}

TEST(Creation, TheRegistryRefusesConstructorArguments) {
  const Zun::TypeInfo* type = Zun::findType("QuelvinCentral::QuelvinCentralAgent");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->newEntityForDir("Name", {})->name(), "Name");
  const std::any argument = 1;
  EXPECT_THROW(type->newEntityForDir("Name", {&argument, 1}), Zun::Error);
}

TEST(Destruction, ShutsTheSlicesDownAndLeavesNoObjectAlive) {
  quelvinAttributes();
  Zun::activityManager();
  const auto before = Zun::liveObjects();
  Ptr<Zun::Dir> launcher;
  Ptr<LogicalFap::LogicalFapInfo> logicalFaps;
  {
    Chassis chassis;
    chassis.addSlice("Switchcard1", 1, switchcard);
    chassis.addSlice("Switchcard2", 2, switchcard);
    chassis.addFeatureAgent("Routing");
    chassis.watchdogTimeoutIs(10);
    chassis.play(R"(set cell/1/redundancy/status {"mode": "standby"})");
    chassis.play("start\nstages switchover\nwait 2");
    chassis.request("Cli/reload", fullSystemReset);
    launcher = chassis.get<Zun::Dir>(Path::launcherSlice);
    logicalFaps = chassis.get<LogicalFap::LogicalFapInfo>(Path::logicalFapInfo);
  }
  EXPECT_FALSE(launcher->entityPtrHas("Switchcard1"));
  EXPECT_TRUE(logicalFaps->logicalFap().empty());
  launcher = nullptr;
  logicalFaps = nullptr;
  EXPECT_EQ(Zun::liveObjects(), before);

  // An agent that goes while its mounts are pending is not called back.
  quelvinCentralAgentFactory("QuelvinCentral")->run(Dovel::make<Ombrel::EntityManager>());
  Zun::activityManager().runDue();
  EXPECT_EQ(Zun::liveObjects(), before);
}

TEST(LogTable, HasASectionOfItsOwnWithExactlySixRecords) {
  const String file = (std::ostringstream() << std::ifstream(AGENT_LIBRARY).rdbuf()).str();
  const auto& header = *reinterpret_cast<const Elf64_Ehdr*>(file.data());
  const std::span sections(reinterpret_cast<const Elf64_Shdr*>(&file[header.e_shoff]),
                           header.e_shnum);
  const auto table = std::ranges::find(sections, ".corvane_logmsg", [&](const Elf64_Shdr& section) {
    return std::string_view(&file[sections[header.e_shstrndx].sh_offset + section.sh_name]);
  });
  ASSERT_NE(table, sections.end());
  EXPECT_EQ(table->sh_size, 6 * sizeof(Zun::LogDescriptor));
  EXPECT_TRUE(table->sh_flags & SHF_WRITE);
}

TEST(SliceRecords, ReadBackTheirTextFormAndNameWhatIsOutOfRange) {
  const SliceInfo info("it's, \\odd)", FapId(3), 40, 5, SliceOperationalMode::redundant, "Chip/0");
  const String written = (std::ostringstream() << info).str();
  EXPECT_EQ(Zun::strepToValue<SliceInfo>(written), info);
  EXPECT_FALSE(Zun::strepToValue<SliceInfo>(text(SliceInfo())));
  EXPECT_THROW(Zun::strepToValue<SliceInfo>(written + " "), Zun::Error);
  EXPECT_THROW(Zun::strepToValue<SliceInfo>(written.substr(0, written.size() - 3)), Zun::Error);

  for (const auto& [attribute, bad] : std::map<String, String>{
           {"fapId", "13"}, {"logicalFapId", "9999"}, {"copId", "99999"}, {"opMode", "x"}}) {
    String corrupt = written;
    corrupt.insert(corrupt.find(attribute + "=") + attribute.size() + 1, bad);
    EXPECT_THAT([&] { Zun::strepToValue<SliceInfo>(corrupt); },
                testing::ThrowsMessage<Zun::RangeError>(testing::StartsWith(attribute)));
  }
  EXPECT_EQ(stringValue(SliceUpdateEventInstance(3)), "reset");
  EXPECT_EQ(SliceUpdateEventInstance("disabled"), SliceUpdateEventInstance(2));
}

}  // namespace
}  // namespace QuelvinCentral
