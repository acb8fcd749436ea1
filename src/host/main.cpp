// quelvin-host: runs the agent through a scenario. See docs/host.md.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "host/Scenario.h"
#include "platform/Pairlog.h"

namespace {

using Dovel::String;

// The exit status for a `Zun::Error` from the options, the scenario or the output.
constexpr int badInput = 2;
constexpr const char* usage =
    "usage: quelvin-host [--state DIR] [--cell N] [--trace LEVEL] [--real-time] SCENARIO";

struct CommandLine {
  Host::Options options;
  int traceLevel = Zun::TraceHelper::off;
  // `-` means standard input. Empty means none given yet, which is how a second scenario is
  // noticed.
  String scenario;
  bool help = false;
};

// The whole word must be the number: `5x` stops at `x` and is refused. For a 16-bit type, `70000`
// fails in `from_chars` itself, before the range is compared.
template <class T>
T numberFor(std::string_view option, std::string_view word, T lowest, T highest) {
  T number{};
  const auto [stop, error] = std::from_chars(word.begin(), word.end(), number);
  if (error != std::errc{} || stop != word.end() || number < lowest || number > highest) {
    throw Zun::Error(Zun::text(option, " takes a number from ", lowest, " to ", highest));
  }
  return number;
}

CommandLine parseCommandLine(std::span<char*> words) {
  CommandLine parsed;
  for (std::size_t index = 1; index < words.size(); ++index) {
    const std::string_view word = words[index];
    // Moves the loop's own `index`, so the value is not read again as an option. An empty value is
    // refused too; for `--state` it would otherwise ask for a temporary directory.
    const auto value = [&]() -> std::string_view {
      if (++index < words.size() && *words[index]) return words[index];
      throw Zun::Error(Zun::text(word, " needs a value"));
    };
    if (word == "--help") {
      // Returns at once, so no scenario is needed and later words go unread.
      parsed.help = true;
      return parsed;
    } else if (word == "--state") {
      parsed.options.stateDirectory = value();
    } else if (word == "--cell") {
      parsed.options.cellId = numberFor<std::uint16_t>(word, value(), 1, UINT16_MAX);
    } else if (word == "--trace") {
      parsed.traceLevel = numberFor(word, value(), 0, 9);
    } else if (word == "--real-time") {
      parsed.options.realTime = true;
    } else if ((word.starts_with('-') && word != "-") || !parsed.scenario.empty()) {
      throw Zun::Error(Zun::text("unexpected '", word, "'; ", usage));
    } else {
      parsed.scenario = word;
    }
  }
  if (parsed.scenario.empty()) throw Zun::Error(usage);
  return parsed;
}

void run(const CommandLine& commandLine) {
  const bool fromFile = commandLine.scenario != "-";
  std::ifstream file;
  if (fromFile) file.open(commandLine.scenario);
  // For `-` the file is never opened and its stream stays good, so one test serves both cases.
  if (!file) throw Zun::Error(commandLine.scenario + ": " + std::strerror(errno));

  // Set before the supervisor is made, so that opening the database is traced at this level.
  Zun::TraceHelper::maxLevel = commandLine.traceLevel;
  Host::Supervisor supervisor(commandLine.options, std::cout);
  Host::playScenario(supervisor, fromFile ? file : std::cin, commandLine.scenario);
  if (!std::cout) throw Zun::Error("the output cannot be written");
  // Comes last, so a scenario that throws or output that fails leaves the stored state as it was.
  supervisor.save();
}

}  // namespace

int main(int argc, char** argv) {
  // In step with stdio, std::cin would take a read error for the end of the scenario.
  std::ios::sync_with_stdio(false);
  try {
    const CommandLine commandLine = parseCommandLine({argv, static_cast<std::size_t>(argc)});
    if (commandLine.help) {
      std::cout << usage << '\n';
    } else {
      run(commandLine);
    }
    return 0;
  } catch (const Zun::Error& error) {
    std::cerr << Zun::singleLine(error.what()) << '\n';
    return badInput;
  }
}
