// Log messages: the events that an operator must see.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>

#include "platform/zun/Activity.h"

namespace Zun {

struct LogDescriptor {
  const char* id;
  /// Each "%s" takes the next value, as it stands.
  const char* format;
  const char* explanation;
  const char* code;
  std::uint32_t severity;
  std::uint32_t reserved;
};

using LogValues = std::initializer_list<std::string_view>;

/// Raises one message, at most `burst` times per `interval` for each combination of its first
/// `keyValues` values. An interval of 0 limits nothing. Beyond `maxKeys` combinations (0: no
/// bound) the handle forgets what it has seen.
class LogHandle {
 public:
  LogHandle(const LogDescriptor& descriptor, Seconds interval, double burst, unsigned keyValues,
            unsigned maxKeys);

  unsigned rateLimitArgsMask() const { return keyValues_; }
  std::size_t idHash() const;
  bool okToLog(std::size_t hash);
  void log(LogValues values) const;

 private:
  struct Window {
    Seconds end = 0;
    double count = 0;
  };

  const LogDescriptor& descriptor_;
  Seconds interval_;
  double burst_;
  unsigned keyValues_;
  unsigned maxKeys_;
  std::map<std::size_t, Window> windows_;
};

/// The hash of the first `count` values.
std::size_t logArgsHash(LogValues values, unsigned count);

template <class... Values>
void log(LogHandle& handle, const Values&... values) {
  const std::size_t hash = logArgsHash({values...}, handle.rateLimitArgsMask());
  if (handle.okToLog(hash ^ handle.idHash())) handle.log({values...});
}

}  // namespace Zun
