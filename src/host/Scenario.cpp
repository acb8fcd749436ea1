#include "host/Scenario.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace Host {
namespace {

constexpr std::string_view whiteSpace = " \t\r\f\v";

std::string_view skipSpace(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(whiteSpace), text.size()));
}

/// The text of one step, taken apart from the front.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(skipSpace(text)) {}

  std::string_view next(const char* what) {
    const std::string_view word = rest_.substr(0, rest_.find_first_of(whiteSpace));
    if (word.empty()) throw Zun::Error(Zun::text("expected ", what));
    rest_ = skipSpace(rest_.substr(word.size()));
    return word;
  }
  std::string_view last(const char* what) {
    const std::string_view word = next(what);
    end();
    return word;
  }
  void end() const {
    if (!rest_.empty()) throw Zun::Error(Zun::text("unexpected '", rest_, "'"));
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

Zun::Seconds secondsOf(std::string_view word) {
  Zun::Seconds seconds = 0;
  const auto [stop, error] = std::from_chars(word.begin(), word.end(), seconds);
  if (error != std::errc{} || stop != word.end()) {
    throw Zun::Error(Zun::text("'", word, "' is not a number of seconds"));
  }
  return seconds;
}

void playStep(Supervisor& supervisor, Words words) {
  const std::string_view verb = words.next("a step");
  if (verb == "create") {
    const std::string_view path = words.next("a path");
    const std::string_view typeName = words.next("a type");
    supervisor.create(path, typeName, words.rest());
  } else if (verb == "set") {
    const std::string_view path = words.next("a path");
    supervisor.set(path, words.rest());
  } else if (verb == "delete") {
    supervisor.remove(words.last("a path"));
  } else if (verb == "start") {
    words.end();
    supervisor.start();
  } else if (verb == "stages") {
    supervisor.stages(words.last("a stage class"));
  } else if (verb == "wait") {
    supervisor.wait(secondsOf(words.last("a number of seconds")));
  } else if (verb == "freeze" || verb == "thaw") {
    supervisor.frozenIs(String(words.last("an agent name")), verb == "freeze");
  } else if (verb == "show") {
    supervisor.show(words.last("a path"));
  } else {
    throw Zun::Error(Zun::text("unknown step '", verb, "'"));
  }
}

}  // namespace

void playScenario(Supervisor& supervisor, std::istream& source, const String& name) {
  String step;
  std::size_t stepLine = 0;
  const auto playPending = [&] {
    try {
      if (!step.empty()) playStep(supervisor, Words(step));
    } catch (const Zun::Error& error) {
      throw Zun::Error(Zun::text(name, ":", stepLine, ": ", error.what()));
    }
  };

  String line;
  for (std::size_t number = 1; std::getline(source, line); ++number) {
    const std::string_view content = skipSpace(line);
    if (content.empty() || content.starts_with('#')) continue;
    if (content.size() == line.size()) {
      playPending();
      step = line;
      stepLine = number;
    } else if (step.empty()) {
      throw Zun::Error(Zun::text(name, ":", number, ": there is no step to continue"));
    } else {
      step += line;
    }
  }
  if (source.bad()) throw Zun::Error(name + ": cannot be read: " + std::strerror(errno));
  playPending();
}

}  // namespace Host
