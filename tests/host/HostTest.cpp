// The host as its users meet it: the real program, in a process of its own.
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/Dmamem.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

using testing::StartsWith;

class HostProgram : public testing::Test {
 protected:
  struct Outcome {
    int status;
    String output;
    String errors;
  };

  Outcome run(const String& scenario, const String& options = "--state state") {
    writeFile("scenario", scenario);
    return runWith(options + " scenario");
  }
  Outcome runWith(const String& arguments) {
    const int status = std::system(text("cd '", directory_.path().native(), "' && '", QUELVIN_HOST,
                                        "' ", arguments, " >output 2>errors")
                                       .c_str());
    return {WEXITSTATUS(status), readFile("output"), readFile("errors")};
  }
  std::filesystem::path pathOf(const String& name) const { return directory_.path() / name; }
  void writeFile(const String& name, const String& content) {
    std::ofstream(pathOf(name)) << content;
  }
  String readFile(const String& name) {
    return (std::ostringstream() << std::ifstream(pathOf(name)).rdbuf()).str();
  }
  static void expectRefusal(const Outcome& outcome, const String& start) {
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.errors, StartsWith(start));
    EXPECT_EQ(outcome.errors.find('\n') + 1, outcome.errors.size()) << outcome.errors;
  }

 private:
  Host::StateDirectory directory_{""};
};

TEST_F(HostProgram, PlaysAScenarioAndKeepsWhatItWroteForTheNextRun) {
  const Outcome first = run(R"(# A comment.
create a/b QuelvinCentral::QCConfig {"allowedFapId": [9, 128, 3],

  "watchdogTimeout": 0.1}
wait 12.5
set a/b {"allowedFapId": [10, 3]}
show a
show a/missing
)");
  const String stored =
      R"(a {"b":{"allowedFapId":[3,10],"primaryFapId":[],"watchdogTimeout":0.1}})";
  EXPECT_EQ(first.output, "[   12.500] " + stored + "\n[   12.500] a/missing null\n");
  EXPECT_EQ(first.errors, "");

  writeFile("scenario", "show a\ndelete a/b\nshow a\nshow cell/2/redundancy/status");
  EXPECT_EQ(runWith("--cell 2 --state state - <scenario").output,
            "[    0.000] " + stored + "\n[    0.000] a {}\n" +
                R"([    0.000] cell/2/redundancy/status {"mode":"active","activeCellId":2})"
                "\n");
}

TEST_F(HostProgram, MergesIntoKeyedCollections) {
  EXPECT_THAT(run(R"(set sys/config/agentShutdownConfigDir {"agent": {"A": {"shutdown": true},
  "B": {}, "C": {"perCellShutdown": {"standby": true, "active": true}}}}
set sys/config/agentShutdownConfigDir {"agent": {"A": {"perCellShutdown": {"switchover": false}},
  "B": null, "C": {"perCellShutdown": {"active": null}}}}
show sys/config/agentShutdownConfigDir)")
                  .output,
              HasSubstr(R"({"agent":{"A":{"shutdown":true,"perCellShutdown":{"switchover":false}},)"
                        R"("C":{"shutdown":false,"perCellShutdown":{"standby":true}}}})"));
}

TEST_F(HostProgram, RefusesABadStepInOneLineAndLeavesTheStateAsItWas) {
  ASSERT_EQ(run("create c QuelvinCentral::QCConfig\ncreate i LogicalFap::LogicalFapInfo").status,
            0);
  const String stored = readFile("state/state.json");
  String deepPath = "a";
  for (int depth = 0; depth < 1000; ++depth) deepPath += "/a";

  for (const String& step : Names{
           "launch",
           "start",
           "stages reboot",
           "show c c",
           "freeze",
           "wait -1",
           "wait nan",
           "wait 1e30",
           "wait 1s",
           "delete missing",
           "set missing {}",
           "show a//b",
           "create c/below Zun::Dir",
           "create " + deepPath + " Zun::Dir",
           "create x No::SuchType",
           "create x QuelvinCentral::QuelvinCentralAgent",
           "set c",
           "set c []",
           "set c {} {}",
           "set c {" + String(1, '\0') + "}",
           "set c " + String(100'000, '['),
           R"(set c {"no\nsuch": 1})",
           R"(set c {"watchdogTimeout": "10"})",
           R"(set c {"watchdogTimeout": 1e999})",
           R"(set c {"allowedFapId": [129]})",
           R"(set c {"allowedFapId": [-1]})",
           R"(set c {"allowedFapId": [1.5]})",
           R"(set i {"fapIdToCopId": {"129": 1}})",
           R"(set i {"fapIdToCopId": {"x": 1}})",
           R"(set i {"fapIdToCopId": {"1": 65536}})",
           R"(set cell/1/redundancy/status {"mode": "0"})",
       }) {
    SCOPED_TRACE(step.substr(0, 60));
    expectRefusal(run("start\n\n" + step + "\n"), "scenario:3: ");
    EXPECT_EQ(readFile("state/state.json"), stored);
  }
}

TEST_F(HostProgram, RefusesBadOptionsAndStateFiles) {
  for (const char* options :
       {"--cell 0", "--cell 65536", "--trace 10", "--what", "second", "--state scenario"}) {
    SCOPED_TRACE(options);
    expectRefusal(run("start", options), "");
  }
  expectRefusal(runWith("missing"), "missing: ");
  expectRefusal(runWith("- <."), "-: cannot be read: Is a directory");
  expectRefusal(runWith("--cell"), "--cell ");

  ASSERT_EQ(run("start").status, 0);
  const String whole = readFile("state/state.json");
  for (const String& torn : Names{"", "{}", whole.substr(0, whole.size() / 2), String(9999, '[')}) {
    writeFile("state/state.json", torn);
    expectRefusal(run("start"), "state/state.json: ");
    EXPECT_EQ(readFile("state/state.json"), torn);
  }
}

TEST_F(HostProgram, PrintsItsUsageWhenAsked) {
  const Outcome outcome = runWith("--help");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_THAT(outcome.output, StartsWith("usage: quelvin-host "));
  EXPECT_EQ(outcome.errors, "");
}

TEST_F(HostProgram, RefusesASecondHostUntilTheFirstIsKilled) {
  // Its first line shows that it holds the directory.
  writeFile("first", "show a\nwait 60");
  std::FILE* first = popen(text("cd '", pathOf("").native(), "' && echo $$ && exec '", QUELVIN_HOST,
                                "' --real-time --state state first")
                               .c_str(),
                           "r");
  pid_t pid = 0;
  char opening = 0;
  ASSERT_EQ(std::fscanf(first, "%d %c", &pid, &opening), 2);
  expectRefusal(run("start"), "state: is in use");
  EXPECT_TRUE(is_empty(pathOf("state")));

  kill(pid, SIGKILL);
  pclose(first);
  writeFile("state/state.json.draft", "torn");
  EXPECT_EQ(run("start").status, 0);
  EXPECT_THAT(
      std::vector<std::filesystem::path>(std::filesystem::directory_iterator(pathOf("state")), {}),
      ElementsAre(pathOf("state/state.json")));
}

TEST_F(HostProgram, SaysWhyTheDmaCellCannotBeMade) {
  create_directories(pathOf("state/cell/1/dma/QuelvinCentral"));
  const Outcome outcome =
      run(text("create ", Chassis::slicePath("A"), " Hardware::Quelvin::Config\nstart"));
  EXPECT_EQ(outcome.status, 128 + SIGABRT);
  EXPECT_THAT(outcome.errors, HasSubstr("assertion: dmaAddr\n"));
  EXPECT_THAT(outcome.errors, HasSubstr("state/cell/1/dma/QuelvinCentral"));
  EXPECT_THAT(outcome.errors, HasSubstr(std::strerror(EISDIR)));
}

TEST(DmaCell, HasItsSpaceBeforeTheFirstStore) {
  const Chassis chassis;
  ASSERT_NE(dmamem_alloc_func("Cell", 4, "test", 0), 0U);
  struct stat file {};
  ASSERT_EQ(stat((chassis.stateDirectory() / "cell/1/dma/Cell").c_str(), &file), 0);
  EXPECT_EQ(file.st_size, 4);
  EXPECT_GT(file.st_blocks, 0);
}

TEST_F(HostProgram, AFailedMountAbortsWithTheAssertionAndTheLatestTraces) {
  const Outcome outcome = run("create hardware/quelvin/primaryInfo Zun::Dir\nstart");
  EXPECT_EQ(outcome.status, 128 + SIGABRT);
  EXPECT_THAT(outcome.errors, StartsWith("QuelvinCentralAgent"));
  EXPECT_THAT(outcome.errors, HasSubstr("status == Ombrel::mountSuccess()"));
  EXPECT_THAT(outcome.errors, HasSubstr("hardware/quelvin/primaryInfo"));
}

TEST_F(HostProgram, TracesGoToStandardErrorUpToTheirLevel) {
  const Outcome terse = run("start", "--trace 0");
  const Outcome verbose = run("start", "--trace 9");
  EXPECT_EQ(verbose.output, "");
  EXPECT_THAT(terse.errors, Not(IsEmpty()));
  EXPECT_GT(verbose.errors.size(), terse.errors.size());
}

using StandIns = ChassisTest;

TEST_F(StandIns, ActOnWholeSecondsUnlessFrozenAndLoseTheirStatusWhenStopped) {
  const auto alive = [&] {
    const auto status = get<ModuleStatusDir>(Path::modStatusSlice() + "/Linecard3");
    return status ? status->aliveCounter() : 0;
  };
  wait(0.5);
  addSlice("Linecard3", 3);
  start();
  wait(0.4);
  EXPECT_EQ(alive(), 0U);
  wait(2.1);
  EXPECT_EQ(alive(), 3U);
  play("freeze Linecard3\nwait 5\nthaw Linecard3\nwait 1");
  EXPECT_EQ(alive(), 4U);
  removeSlice("Linecard3");
  EXPECT_THAT(entriesOf(Path::modStatusSlice()), IsEmpty());
}

}  // namespace
}  // namespace QuelvinCentral
