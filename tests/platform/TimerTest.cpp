/*
 * Checks timers, and the rate limit of log handles, by running the activity loop for set spans of
 * time. An Alarm gets its deadline through ringAt, and its timer calls back into handleTimeout,
 * which runs the test's function. Most tests use a simulated clock, so weeks pass at once and
 * times can be compared exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/Bexo.h"
#include "platform/Environment.h"

namespace Sample {
namespace {

using Dovel::Ptr;
using testing::ElementsAre;
using Zun::System::currentTime;

class Alarm : public Zun::StateMachine {
  ZUN_TYPE(Sample, Alarm)
  BEXO_TIMER(timerWheel, handleTimeout)

  Alarm(const Ptr<const Bexo::TimerWheel>& wheel, std::function<void()> ring)
      : ring_(std::move(ring)) {
    timerWheel_.notifierIs(wheel);
  }
  void ringAt(Zun::Seconds time) { timerWheel_.timeMinIs(time); }

 private:
  // Calls a copy, because the function may destroy this alarm and ring_ with it.
  void handleTimeout() { std::function<void()>{ring_}(); }

  std::function<void()> ring_;
};

class Timers : public testing::Test {
 protected:
  Timers() { useClock(Zun::simulatedClock()); }

  // Call it before making alarms: an alarm stays with the wheel it was built on.
  void useClock(const Ptr<Zun::Clock>& clock) {
    loop.config().clockIs(clock);
    wheel = Bexo::TimerWheel::TimerWheelIs(clock, 10U, 655350U, true, 1024U);
  }
  Ptr<Alarm> alarm(const std::function<void()>& ring) { return Alarm::AlarmIs(wheel, ring); }

  Zun::ActivityManager& loop = Zun::activityManager();
  Ptr<Bexo::TimerWheel> wheel;
  std::vector<Zun::Seconds> rung;
  const std::function<void()> noteTime = [this] { rung.push_back(currentTime()); };
};

// Against a sorted list, with delays from a millisecond to weeks so that every level takes part.
TEST_F(Timers, FireExactlyAtTheirLastDeadlineInOrderOfArming) {
  std::mt19937 random(1);
  // Shifting a 32-bit number by 1 to 32 spreads delays over all magnitudes, from 0 to about 24
  // days. The 64-bit type keeps a shift by 32 defined.
  const auto milliseconds = [&] { return std::uint64_t{random()} >> (random() % 32 + 1); };
  std::map<std::size_t, std::pair<std::uint64_t, int>> armed;  // Deadline and order, by alarm.
  std::uint64_t now = 0;
  int order = 0;
  int fired = 0;

  std::vector<Ptr<Alarm>> alarms;
  const auto rearmOne = [&](std::uint64_t from) {
    const std::size_t index = random() % alarms.size();
    armed[index] = {from + milliseconds(), ++order};
    alarms[index]->ringAt(static_cast<double>(armed[index].first) / 1000);
  };
  for (std::size_t index = 0; index < 40; ++index) {
    alarms.push_back(alarm([&, index] {
      // The earliest deadline is due, and the lower order wins a tie. The entry is copied because
      // it is still needed after the erase below.
      const auto first = *std::ranges::min_element(armed, {}, [](auto& a) { return a.second; });
      ASSERT_EQ(index, first.first);
      ASSERT_EQ(std::llround(currentTime() * 1000), first.second.first);
      armed.erase(index);
      // Counts from the deadline that just fired, since now is not advanced until runFor returns.
      if (++fired % 2 == 0) rearmOne(first.second.first);
    }));
  }
  for (int round = 0; round < 5000 && !HasFailure(); ++round) {
    rearmOne(now);
    const std::uint64_t pause = milliseconds() % 100'000;
    loop.runFor(static_cast<double>(pause) / 1000);
    now += pause;
    for (const auto& [index, due] : armed) ASSERT_GT(due.first, now);
  }
  EXPECT_GT(fired, 1000);
}

TEST_F(Timers, MayBeDisarmedOrDestroyedFromATickOfTheSameInstant) {
  Ptr<Alarm> killer;
  Ptr<Alarm> destroyed = alarm(noteTime);
  const Ptr<Alarm> disarmed = alarm(noteTime);
  const Ptr<Alarm> neverArmed = alarm(noteTime);
  const Ptr<Alarm> survivor = alarm(noteTime);
  // Made last but armed first, so it rings before the others due at 5 and can still stop two of
  // them.
  killer = alarm([&] {
    disarmed->ringAt(Zun::endOfTime);
    destroyed = killer = nullptr;
  });
  for (Alarm* each : {killer.get(), destroyed.get(), disarmed.get(), survivor.get()}) {
    each->ringAt(5);
  }
  loop.runFor(1e6);
  EXPECT_THAT(rung, ElementsAre(5));
}

TEST_F(Timers, SumsOfDecimalDelaysMeetExactly) {
  const Ptr<Alarm> timer = alarm(noteTime);
  loop.runFor(0.1);
  // In doubles 0.1 + 0.2 is slightly more than 0.3, yet the alarm must ring within this run and
  // report exactly 0.3.
  timer->ringAt(currentTime() + 0.2);
  loop.runFor(0.2);
  EXPECT_THAT(rung, ElementsAre(0.3));
}

TEST_F(Timers, AreNeverEarlyOnTheMonotonicClock) {
  useClock(Zun::monotonicClock());
  const Ptr<Alarm> timer = alarm(noteTime);
  timer->ringAt(0.0015);
  loop.runFor(0.002);
  EXPECT_THAT(rung, ElementsAre(testing::Ge(0.0015)));
}

TEST_F(Timers, ALogHandleLimitsEachKeyWithinItsInterval) {
  std::vector<Dovel::String> messages;
  Platform::environment().logSink = [&](auto&, const auto& text) { messages.push_back(text); };
  const Zun::LogDescriptor record{"TEST", "%s: %s", "", "", 6, 0};
  Zun::LogHandle handle(record, 10, 1.0, 1, 0);
  // The argument's own "%s" must come out as it is, not be expanded again.
  Zun::log(handle, "a", "100%s");
  Zun::log(handle, "a", "suppressed");
  Zun::log(handle, "b", "other key");
  loop.runFor(10);
  Zun::log(handle, "a", "again");
  // The sink refers to the local messages, so it must not stay installed after the test.
  Platform::environment().logSink = nullptr;
  EXPECT_THAT(messages, ElementsAre("a: 100%s", "b: other key", "a: again"));
}

}  // namespace
}  // namespace Sample
