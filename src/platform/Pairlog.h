// Traces, written to both back ends by one statement, and fatal assertions.
#pragma once

#include <initializer_list>

#include "platform/Ripplog.h"
#include "platform/zun/Text.h"

namespace Zun {

/// The unit that a source file's traces and assertions carry.
struct TraceHandle {
  const char* unit;
};

/// The text trace, on standard error.
struct TraceHelper {
  static constexpr int off = -1;
  /// The most detailed level printed, from 0 to 9.
  static inline int maxLevel = off;
};

/// Prints the unit, the line, the text and the ring-buffer trace, and aborts.
[[noreturn]] void assertionFailed(TraceHandle handle, const char* file, int line, const char* text);

}  // namespace Zun

namespace Pairlog {

enum class BackEnds { both, textOnly };

constexpr bool goesToRing(int level, BackEnds backEnds) {
  return backEnds == BackEnds::both && level <= Ripplog::maxLevel;
}

/// One value of a trace statement, borrowed for the length of the statement.
class Piece {
 public:
  Piece(const char* literal)
      : value_(literal), append_([](Dovel::String& out, const void* value) {
          out += static_cast<const char*>(value);
        }) {}
  template <class T>
  Piece(const T& object)
      : value_(&object), append_([](Dovel::String& out, const void* value) {
          Zun::appendText(out, *static_cast<const T*>(value));
        }) {}

  void appendTo(Dovel::String& out) const { append_(out, value_); }

 private:
  const void* value_;
  void (*append_)(Dovel::String&, const void*);
};

void trace(Zun::TraceHandle handle, int level, BackEnds backEnds,
           std::initializer_list<Piece> pieces);

}  // namespace Pairlog

/// Names the unit of this source file. Once, in front of the first trace or assertion.
#define ZUN_UNIT(name) static constexpr Zun::TraceHandle zunUnit{#name};

// A level that is off costs one branch: its values are not even evaluated.
#define PAIRLOG_TRACE(backEnds, level, ...)                                              \
  do {                                                                                   \
    if (Pairlog::goesToRing(level, backEnds) || (level) <= Zun::TraceHelper::maxLevel) { \
      Pairlog::trace(zunUnit, level, backEnds, {__VA_ARGS__});                           \
    }                                                                                    \
  } while (false)

/// Traces the values as they stand.
#define TRACE_PLAIN(level, ...) PAIRLOG_TRACE(Pairlog::BackEnds::both, level, __VA_ARGS__)
/// Traces the values behind the class and `operation`: for a step of a longer procedure.
#define TRACE_IN(operation, level, ...) TRACE_PLAIN(level, zunClassName, operation, __VA_ARGS__)
/// Traces the values behind the class and operation name.
#define TRACE(level, ...) TRACE_IN(__func__, level, __VA_ARGS__)
/// As TRACE, but leaves the ring alone.
#define TRACE_TEXT(level, ...) \
  PAIRLOG_TRACE(Pairlog::BackEnds::textOnly, level, zunClassName, __func__, __VA_ARGS__)

/// Stops the process with `text` unless the condition holds. Checked in every build.
#define ZUN_ASSERT_AS(condition, text) \
  ((condition) ? void() : Zun::assertionFailed(zunUnit, __FILE_NAME__, __LINE__, text))
#define ZUN_ASSERT(condition) ZUN_ASSERT_AS(condition, #condition)
