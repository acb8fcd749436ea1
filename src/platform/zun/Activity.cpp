#include "platform/zun/Activity.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Zun {
namespace {

class SimulatedClock final : public Clock {
  ZUN_TYPE(Zun, SimulatedClock)

  Nanoseconds now() const override { return now_; }
  void waitUntil(Nanoseconds time) override { now_ = std::max(now_, time); }

 private:
  Nanoseconds now_ = 0;
};

class MonotonicClock final : public Clock {
  ZUN_TYPE(Zun, MonotonicClock)

  Nanoseconds now() const override {
    return std::chrono::nanoseconds(std::chrono::steady_clock::now() - origin_).count();
  }
  void waitUntil(Nanoseconds time) override {
    while (now() < time) std::this_thread::sleep_for(std::chrono::nanoseconds(time - now()));
  }

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace

Dovel::Ptr<Clock> simulatedClock() {
  return Dovel::make<SimulatedClock>();
}

Dovel::Ptr<Clock> monotonicClock() {
  return Dovel::make<MonotonicClock>();
}

void Activity::dueIs(Due due) {
  due_ = due;
  handleOwnerReacting(owner().isReacting());
}

void Activity::runSoon() {
  if (due_.time != 0) dueIs(activityManager().dueAt(0));
}

void Activity::handleOwnerReacting(bool reacting) {
  Link<Activity>::unlink();
  if (reacting && due_.time != never) activityManager().queue_.insertByDue(*this);
}

void ActivityManager::runFor(Seconds delay) {
  const Nanoseconds start = now();
  if (toNanoseconds(toSeconds(start) + delay) == never) {
    throw RangeError("the clock does not reach that far");
  }
  const Nanoseconds end = start + toNanoseconds(delay);
  for (Activity* next = queue_.first(); next && next->due().time <= end; next = queue_.first()) {
    config_.clock()->waitUntil(next->due().time);
    next->dueIs({});
    // A copy, because the work may destroy its own activity.
    const std::function<void()> work = next->work_;
    work();
  }
  config_.clock()->waitUntil(end);
}

}  // namespace Zun
