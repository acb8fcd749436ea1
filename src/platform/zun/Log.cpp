/*
 * Limits and formats messages: the header's log function hashes the leading values, asks okToLog,
 * and only then has the text built and passed to the environment's sink.
 */
#include "platform/zun/Log.h"

#include "platform/Environment.h"

namespace Zun {

LogHandle::LogHandle(const LogDescriptor& descriptor, Seconds interval, double burst,
                     unsigned keyValues, unsigned maxKeys)
    : descriptor_(descriptor),
      interval_(interval),
      burst_(burst),
      keyValues_(keyValues),
      maxKeys_(maxKeys) {}

std::size_t LogHandle::idHash() const {
  return std::hash<std::string_view>{}(descriptor_.id);
}

bool LogHandle::okToLog(std::size_t hash) {
  if (interval_ <= 0) return true;
  // Emptying the full map bounds its size, but gives every combination a fresh burst.
  if (maxKeys_ != 0 && windows_.size() >= maxKeys_ && !windows_.contains(hash)) windows_.clear();
  Window& window = windows_[hash];
  const Seconds now = System::currentTime();
  // With interval 10 and burst 2, a first call at 100 opens a window until 110; a third call
  // before then is refused, and one at 110 opens the next.
  if (now >= window.end) window = {now + interval_, 0};
  return ++window.count <= burst_;
}

void LogHandle::log(LogValues values) const {
  constexpr std::string_view placeholder = "%s";
  Dovel::String message;
  std::string_view rest = descriptor_.format;
  for (const std::string_view value : values) {
    const std::size_t position = rest.find(placeholder);
    // Surplus values are dropped, and surplus placeholders stay in the text.
    if (position == rest.npos) break;
    message.append(rest.substr(0, position)).append(value);
    rest.remove_prefix(position + placeholder.size());
  }
  message += rest;
  if (const auto& sink = Platform::environment().logSink) sink(descriptor_, message);
}

std::size_t logArgsHash(LogValues values, unsigned count) {
  std::size_t hash = 0;
  for (const std::string_view value : values) {
    if (count-- == 0) break;
    hash = hash * 31 + std::hash<std::string_view>{}(value);
  }
  return hash;
}

}  // namespace Zun
