// Time, and the activity loop that runs all the work of a process on one thread.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/zun/StateMachine.h"

namespace Zun {

using Seconds = double;
inline constexpr Seconds endOfTime = std::numeric_limits<Seconds>::infinity();

/// Clocks count whole nanoseconds, so that sums of decimal delays meet exactly.
using Nanoseconds = std::int64_t;
inline constexpr Nanoseconds never = std::numeric_limits<Nanoseconds>::max();

constexpr Seconds toSeconds(Nanoseconds time) {
  return static_cast<Seconds>(time) / 1e9;
}

/// Rounds to the nearest nanosecond. What no clock can reach, and not-a-number, is `never`.
constexpr Nanoseconds toNanoseconds(Seconds time) {
  if (!(time < 9e9)) return never;
  return time > 0 ? static_cast<Nanoseconds>(time * 1e9 + 0.5) : 0;
}

/// A clock starts at 0 and never goes back.
class Clock : public Dovel::Node {
 public:
  virtual Nanoseconds now() const = 0;
  virtual void waitUntil(Nanoseconds time) = 0;
};

/// Stands still until it is waited on, and then jumps.
Dovel::Ptr<Clock> simulatedClock();
Dovel::Ptr<Clock> monotonicClock();

/// When a piece of work is due. Work for the same instant runs in the order it was asked for.
struct Due {
  Nanoseconds time = never;
  std::uint64_t sequence = 0;

  auto operator<=>(const Due&) const = default;
};

/// Work that the loop runs once each time it is scheduled, and only while its owner reacts.
class Activity final : public Attachment, public Dovel::Link<Activity> {
 public:
  Activity(Owner& owner, std::function<void()> work) : Attachment(owner), work_(std::move(work)) {}

  const Due& due() const { return due_; }
  /// Replaces the earlier schedule; a time of `never` cancels it.
  void dueIs(Due due);
  /// Schedules the work ahead of all timed work, unless it is scheduled already.
  void runSoon();

 private:
  friend class ActivityManager;

  void handleOwnerReacting(bool reacting) override;

  std::function<void()> work_;
  Due due_;
};

class ActivityManager {
 public:
  class Config {
   public:
    const Dovel::Ptr<Clock>& clock() const { return clock_; }
    /// Only while nothing is scheduled.
    void clockIs(Dovel::Ptr<Clock> clock) { clock_ = std::move(clock); }

   private:
    Dovel::Ptr<Clock> clock_ = simulatedClock();
  };

  Config& config() { return config_; }
  Nanoseconds now() const { return config_.clock()->now(); }
  /// A place in line behind everything asked for so far.
  Due dueAt(Nanoseconds time) { return {time, ++lastSequence_}; }

  /// Lets `delay` pass, running all the work that falls due, its last instant included.
  void runFor(Seconds delay);
  void runDue() { runFor(0); }

 private:
  friend class Activity;

  Config config_;
  Dovel::List<Activity> queue_;
  std::uint64_t lastSequence_ = 0;
};

inline ActivityManager& activityManager() {
  static ActivityManager manager;
  return manager;
}

namespace System {
inline Seconds currentTime() {
  return toSeconds(activityManager().now());
}
}  // namespace System

}  // namespace Zun
