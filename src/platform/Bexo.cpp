#include "platform/Bexo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "platform/Environment.h"
#include "platform/Pairlog.h"

ZUN_UNIT(Bexo)

namespace Bexo {

bool TimerWheel::NotifieeConst::notifierIs(Dovel::Ptr<const TimerWheel> wheel) {
  if (wheel == wheel_) return false;
  std::swap(wheel_, wheel);
  relink();
  return true;
}

void TimerWheel::NotifieeConst::relink() {
  Link<NotifieeConst>::unlink();
  slotStart_ = Zun::never;
  if (!wheel_ || !owner().isReacting() || due_.time == Zun::never) return;
  // A read-only wheel is one that its holder cannot reconfigure; it still takes timers.
  auto& wheel = const_cast<TimerWheel&>(*wheel_);
  wheel.place(*this);
  wheel.scheduleWake();
}

TimerWheel::TimerWheel(Dovel::Ptr<Zun::Clock> clock, unsigned tickMsecs, unsigned, bool, unsigned)
    : clock_(std::move(clock)), tickLength_(Zun::Nanoseconds{tickMsecs} * 1'000'000) {
  ZUN_ASSERT(clock_ == Zun::activityManager().config().clock());
  ZUN_ASSERT(tickMsecs > 0);
}

void TimerWheel::place(NotifieeConst& timer) {
  const auto tick = static_cast<std::uint64_t>(timer.due_.time / tickLength_);
  if (tick <= currentTick_) {
    timer.slotStart_ = Zun::never;
    imminent_.insertByDue(timer);
    return;
  }
  // The level is that of the highest digit in which the tick differs from the current one.
  const auto level = static_cast<unsigned>(std::bit_width(tick ^ currentTick_) - 1) / slotBits;
  const auto index = static_cast<unsigned>(tick >> (level * slotBits)) % slotsPerLevel;
  timer.slotStart_ = startOf({level, index});
  levels_[level].slots[index].append(timer);
  levels_[level].used |= std::uint64_t{1} << index;
}

std::optional<TimerWheel::Slot> TimerWheel::nextSlot() const {
  for (unsigned level = 0; level < levelCount; ++level) {
    if (const std::uint64_t used = levels_[level].used) {
      return Slot{level, static_cast<unsigned>(std::countr_zero(used))};
    }
  }
  return std::nullopt;
}

std::uint64_t TimerWheel::firstTickOf(Slot slot) const {
  const unsigned shift = slot.level * slotBits;
  const std::uint64_t higherDigits = currentTick_ >> (shift + slotBits);
  return (higherDigits << slotBits | slot.index) << shift;
}

Zun::Nanoseconds TimerWheel::startOf(Slot slot) const {
  return static_cast<Zun::Nanoseconds>(firstTickOf(slot)) * tickLength_;
}

void TimerWheel::cascade(Slot slot) {
  currentTick_ = firstTickOf(slot);
  Level& level = levels_[slot.level];
  level.used &= ~(std::uint64_t{1} << slot.index);
  while (NotifieeConst* timer = level.slots[slot.index].first()) {
    timer->Dovel::Link<NotifieeConst>::unlink();
    place(*timer);
  }
}

void TimerWheel::scheduleWake() {
  if (const NotifieeConst* timer = imminent_.first()) {
    wake_.dueIs(timer->due());
  } else if (const std::optional<Slot> slot = nextSlot()) {
    // First in line for that instant, so that the slot's timers keep their own places.
    wake_.dueIs({startOf(*slot), 0});
  }
  scheduled_ = wake_.due();
}

// One step per wake, so that timers and other activities interleave in the order they are due. A
// timer that has left since the wake was scheduled only makes it a wake without work.
void TimerWheel::handleWake() {
  NotifieeConst* timer = imminent_.first();
  if (timer && timer->due() == scheduled_) {
    timer->timeMinIs(Zun::endOfTime);
    scheduleWake();
    timer->onAttribute();
    return;
  }
  if (const std::optional<Slot> slot = nextSlot(); slot && !timer) {
    if (startOf(*slot) <= clock_->now()) cascade(*slot);
  }
  scheduleWake();
}

int run(const Dovel::String& command, int input, int output, int error) {
  // A copy, so that a runner may step aside and hand a command on to the shell.
  if (const auto runner = Platform::environment().commandRunner) return runner(command);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  int stream = STDIN_FILENO;
  for (const int descriptor : {input, output, error}) {
    if (descriptor < 0) {
      posix_spawn_file_actions_addopen(&actions, stream++, "/dev/null", O_RDWR, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, descriptor, stream++);
    }
  }
  const char* const words[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  const int failure =
      posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(words), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) return -1;

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

void IoctlDrvInterface::cleanFap(unsigned fapId) const {
  TRACE(9, " fapId: ", fapId);
  if (const auto& cleaner = Platform::environment().fapCleaner) cleaner(fapId);
}

Dovel::Ptr<IoctlDrvInterface> ioctlDrvFabFactory() {
  return Dovel::make<IoctlDrvInterface>();
}

}  // namespace Bexo
