// The agent's speed and memory, each figure against its limit. Times are compared only within one
// run, so the ratios travel between machines better than the times do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "support/Chassis.h"

namespace {
std::size_t heapAllocations = 0;
}

// Not inlined, so that the compiler sees no free() of what new returned.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++heapAllocations;
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace QuelvinCentral {

using Zun::text;

// Outside the unnamed namespace, where the compiler could see that nothing overrides it.
struct Callee {
  virtual ~Callee() = default;
  virtual void call();
  std::uint64_t calls = 0;
};
[[gnu::noinline]] void Callee::call() {
  ++calls;
}

namespace {

constexpr unsigned fullChassis = 128;

class Counter : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, Counter)
  ZUN_INPUT(ModuleStatusDir, status)
  std::uint64_t calls = 0;
};
void Counter::statusDispatch(const Dovel::Change& change) {
  if (change.is(ModuleStatusDir::aliveCounterAttr)) ++calls;
}

/// Slice N has FapId N. The first two are redundant switchcards.
void populate(Chassis& chassis, std::int64_t slices, unsigned featureAgents) {
  for (unsigned fapId = 0; fapId < slices; ++fapId) {
    chassis.addSlice(text("Slice", fapId), fapId, fapId < 2 ? switchcard : Card{});
  }
  for (unsigned agent = 0; agent < featureAgents; ++agent) {
    chassis.addFeatureAgent(text("Feature", agent));
  }
  chassis.watchdogTimeoutIs(10);
  Platform::environment().logSink = nullptr;
}

const String bootAndReset =
    text("start\nwait 2\nstages boot\ncreate cell/1/", Path::resetRoot.relative,
         "/Cli/reload QuelvinCentral::ResetRequest {", fullSystemReset, R"(, "initialized": true})",
         "\nwait 12\n");

template <class Work>
double secondsFor(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void virtualCall(benchmark::State& state) {
  Callee callee;
  Callee* target = &callee;
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(target);
    target->call();
  }
}

void notification(benchmark::State& state) {
  const auto status = Dovel::make<ModuleStatusDir>();
  const auto counter = Dovel::make<Counter>();
  counter->statusIs(status);
  std::uint64_t count = 0;
  for ([[maybe_unused]] auto iteration : state) status->aliveCounterIs(++count);
  if (counter->calls != count) state.SkipWithError("changes were lost");
}

// The benchmark counts in place of the slice agents. After each round of all slices a tick passes,
// so the wheel's own work is part of the figure.
void aliveCount(benchmark::State& state) {
  Chassis chassis;
  populate(chassis, fullChassis, 0);
  // Until the slices' waits for the feature agents have run out, and only watchdogs are armed.
  chassis.play("start\nwait 200");
  std::vector<Ptr<ModuleStatusDir>> statuses;
  for (const String& slice : chassis.launchedSlices()) {
    chassis.freeze(slice);
    statuses.push_back(chassis.get<ModuleStatusDir>(Path::modStatusSlice() + "/" + slice));
  }
  std::uint64_t count = fullChassis;
  const std::size_t allocationsBefore = heapAllocations;
  for ([[maybe_unused]] auto iteration : state) {
    statuses[count % fullChassis]->aliveCounterIs(count);
    if (++count % fullChassis == 0) chassis.wait(0.01);
  }
  const auto allocations = static_cast<double>(heapAllocations - allocationsBefore);
  state.counters["allocations"] = allocations;
  if (chassis.json(Path::powerFuse).find("Slice") != String::npos) {
    state.SkipWithError("a card was power-cycled");
  }
}

/// `lose` takes the primary away and is timed; `restore` brings it back as the secondary.
template <class Lose, class Restore>
void switchovers(benchmark::State& state, const Lose& lose, const Restore& restore) {
  Chassis chassis;
  populate(chassis, state.range(0), 0);
  chassis.play("start\nwait 2");
  for ([[maybe_unused]] auto iteration : state) {
    const String primary = chassis.primary();
    restore(chassis, primary);
    state.SetIterationTime(lose(chassis, primary));
    if (chassis.primary() == primary) state.SkipWithError("no switchover");
    restore(chassis, primary);
  }
}

void switchoverOnPciLoss(benchmark::State& state) {
  const auto devices = [](Chassis& chassis) {
    return chassis.get<Hardware::PciDeviceStatusDir>(Path::pciDeviceStatus(1));
  };
  switchovers(
      state,
      [&](Chassis& chassis, const String& slice) {
        return secondsFor(
            [dir = devices(chassis), chip = slice + "/0"] { dir->pciDeviceStatusDel(chip); });
      },
      [&](Chassis& chassis, const String& slice) {
        devices(chassis)->pciDeviceStatusIs(slice + "/0", {});
      });
}

// Includes the whole shutdown of the slice.
void switchoverOnCardLoss(benchmark::State& state) {
  const auto config = [](Chassis& chassis, const String& slice) {
    return chassis.get<Hardware::Quelvin::Config>(Chassis::slicePath(slice));
  };
  switchovers(
      state,
      [&](Chassis& chassis, const String& slice) {
        return secondsFor([card = config(chassis, slice)] { card->completeIs(false); });
      },
      [&](Chassis& chassis, const String& slice) {
        config(chassis, slice)->completeIs(true);
        chassis.wait(1);
        chassis.events();
      });
}

void bootAndSystemReset(benchmark::State& state) {
  for ([[maybe_unused]] auto iteration : state) {
    Chassis chassis;
    populate(chassis, state.range(0), 32);
    state.SetIterationTime(secondsFor([&] { chassis.play(bootAndReset); }));
    if (std::ssize(chassis.warm()) != state.range(0)) state.SkipWithError("a slice is not warm");
  }
}

BENCHMARK(virtualCall);
BENCHMARK(notification);
BENCHMARK(aliveCount);
BENCHMARK(switchoverOnPciLoss)->Arg(2)->Arg(fullChassis)->UseManualTime();
BENCHMARK(switchoverOnCardLoss)
    ->Arg(2)
    ->Arg(16)
    ->Arg(fullChassis)
    ->UseManualTime()
    ->Iterations(2000);
BENCHMARK(bootAndSystemReset)->Arg(16)->Arg(fullChassis)->UseManualTime();

/// A child starts with its parent's peak, so this must run while the benchmark is still small.
double peakMebibytesOfHost() {
  Chassis chassis;
  populate(chassis, fullChassis, 32);
  chassis.host().save();
  chassis.writeFile("scenario", bootAndReset);
  // A copy, because the chassis holds its own directory.
  const Host::StateDirectory state("");
  copy(chassis.stateDirectory(), state.path());
  const std::filesystem::path scenario = state.path() / "scenario";
  const pid_t child = fork();
  if (child == 0) {
    close(STDOUT_FILENO);
    open("/dev/null", O_WRONLY);
    execl(QUELVIN_HOST, QUELVIN_HOST, "--state", state.path().c_str(), scenario.c_str(), nullptr);
    _exit(EXIT_FAILURE);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0) return NAN;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

double objectsAliveAfter(unsigned moduleResets) {
  Chassis chassis;
  populate(chassis, 4, 2);
  chassis.play("start\nwait 2");
  for (unsigned reset = 1; reset <= moduleResets; ++reset) {
    const String name = text("Diag/reset", reset);
    chassis.request(name, moduleRequest(2, 3, reset));
    chassis.wait(5);
    chassis.withdraw(name);
  }
  if (chassis.state("Slice3") != enabledAt(moduleResets + 1)) return NAN;
  double alive = 0;
  for (const auto& [type, count] : Zun::liveObjects()) alive += static_cast<double>(count);
  return alive;
}

/// Keeps each benchmark's best time: whatever else the machine does only ever adds to one.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const String name = run.run_name.function_name + run.run_name.args;
      best_[name] = std::fmin(time(name), run.GetAdjustedRealTime());
      if (run.counters.contains("allocations")) {
        allocations = std::fmax(allocations, run.counters.at("allocations"));
      }
    }
  }
  /// Not a number for a benchmark that failed or did not run.
  double time(const String& name) const { return best_.contains(name) ? best_.at(name) : NAN; }
  double scaling(const String& name, unsigned small) const {
    return time(text(name, fullChassis)) / time(text(name, small));
  }

  double allocations = NAN;

 private:
  std::map<String, double> best_;
};

void report(const char* figure, double value, double limit) {
  const char* verdict = std::isnan(value) ? "not measured" : value <= limit ? "met" : "MISSED";
  std::printf("%-58s %7.2f  limit %4.1f  %s\n", figure, value, limit, verdict);
}

/// A figure that the machine sways too much for a limit.
void show(const String& figure, double value) {
  std::printf("%-58s %7.2f\n", figure.c_str(), value);
}

void measure() {
  const double peakMebibytes = peakMebibytesOfHost();
  Collector times;
  benchmark::RunSpecifiedBenchmarks(&times);
  const double call = times.time("virtualCall");

  std::puts("");
  report("one notification, in virtual calls", times.time("notification") / call, 6);
  report("one alive count, in virtual calls", times.time("aliveCount") / call, 20);
  report("heap allocations of all alive counts", times.allocations, 0);
  report("switchover on PCI loss, 128 slices over 2", times.scaling("switchoverOnPciLoss", 2), 1.5);
  show("switchover on card loss, 128 slices over 2", times.scaling("switchoverOnCardLoss", 2));
  for (const unsigned slices : {2U, 16U, fullChassis}) {
    show(text("switchover on card loss, ", slices, " slices, in microseconds"),
         times.time(text("switchoverOnCardLoss", slices)) / 1000);
  }
  report("boot and system reset, 128 slices over 16", times.scaling("bootAndSystemReset", 16), 10);
  report("the host's peak resident memory for that, in MiB", peakMebibytes, 20);
  const double afterFew = objectsAliveAfter(10);
  report("objects alive after 10,000 module resets, less after 10",
         objectsAliveAfter(10'000) - afterFew, 0);
}

}  // namespace
}  // namespace QuelvinCentral

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  QuelvinCentral::measure();
  benchmark::Shutdown();
}
