// Base utilities: the timer wheel, the command runner, chip sets and the fabric driver interface.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/Zun.h"

namespace Bexo {

/// A hierarchical timer wheel. Each level has 64 slots and is 64 times as coarse as the one below;
/// timers trickle down as their time nears and end in a short sorted list, so they fire at their
/// deadline and in order, not merely within the tick. Re-arming is O(1) and allocates nothing.
class TimerWheel : public Zun::StateMachine {
  ZUN_TYPE(Bexo, TimerWheel)

  /// One deadline, a member of the machine that it wakes. It starts disarmed and fires once per
  /// arming. Its reactor may re-arm or destroy any timer, this one included.
  class NotifieeConst : public Zun::Attachment, public Dovel::Link<NotifieeConst> {
   public:
    explicit NotifieeConst(Zun::Owner& owner) : Attachment(owner) {}

    const Dovel::Ptr<const TimerWheel>& notifier() const { return wheel_; }
    /// Registers with the wheel, or with none; false if that changes nothing. Fires nothing.
    bool notifierIs(Dovel::Ptr<const TimerWheel> wheel);

    const Zun::Due& due() const { return due_; }
    /// Replaces the deadline; `Zun::endOfTime` disarms.
    void timeMinIs(Zun::Seconds deadline) {
      due_ = Zun::activityManager().dueAt(Zun::toNanoseconds(deadline));
      // A deadline that only moves away can stay in its slot, which will pass it on in its turn.
      if (due_.time < slotStart_ || due_.time == Zun::never) relink();
    }

   protected:
    ~NotifieeConst() = default;

   private:
    friend class TimerWheel;

    /// The deadline has passed.
    virtual void onAttribute() noexcept = 0;
    void handleOwnerReacting(bool) override { relink(); }
    void relink();

    Dovel::Ptr<const TimerWheel> wheel_;
    Zun::Due due_;
    /// When the wheel will next look at this timer's slot; `never` while it is in none.
    Zun::Nanoseconds slotStart_ = Zun::never;
  };

  /// The levels span all time and order is always preserved, so the last three arguments, hints
  /// for a flat wheel, change nothing.
  TimerWheel(Dovel::Ptr<Zun::Clock> clock, unsigned tickMsecs, unsigned initialMaxTicks,
             bool preserveOrder, unsigned defaultBucketSize);

 private:
  static constexpr unsigned slotBits = 6;
  static constexpr unsigned slotsPerLevel = 1U << slotBits;
  static constexpr unsigned levelCount = 8;

  using Timers = Dovel::List<NotifieeConst>;
  struct Level {
    /// One bit per slot that has been filled since it was last emptied.
    std::uint64_t used = 0;
    std::array<Timers, slotsPerLevel> slots;
  };
  struct Slot {
    unsigned level;
    unsigned index;
  };

  void place(NotifieeConst& timer);
  std::optional<Slot> nextSlot() const;
  std::uint64_t firstTickOf(Slot slot) const;
  Zun::Nanoseconds startOf(Slot slot) const;
  void cascade(Slot slot);
  void scheduleWake();
  void handleWake();

  Dovel::Ptr<Zun::Clock> clock_;
  Zun::Nanoseconds tickLength_;
  /// Timers up to this tick are in `imminent_`, later ones in `levels_`.
  std::uint64_t currentTick_ = 0;
  Timers imminent_;
  /// What the pending wake was scheduled for.
  Zun::Due scheduled_;
  std::array<Level, levelCount> levels_;
  Zun::Activity wake_{*this, [this] { handleWake(); }};
};

/// Runs a shell command, waits for it and returns its wait status, or -1 if it could not be
/// started. The three descriptors become its standard streams; -1 stands for the null device.
int run(const Dovel::String& command, int input, int output, int error);

/// A set of chip numbers as a bit mask.
class ChipSet {
 public:
  static constexpr unsigned capacity = 129;

  bool operator==(const ChipSet&) const = default;
  static bool isEq(const ChipSet& a, const ChipSet& b) { return a == b; }
  bool empty() const { return chips_.none(); }

  void operator|=(const ChipSet& other) { chips_ |= other.chips_; }
  void operator&=(const ChipSet& other) { chips_ &= other.chips_; }
  void operator-=(const ChipSet& other) { chips_ &= ~other.chips_; }

 protected:
  std::bitset<capacity> chips_;
};

/// The way into the fabric's kernel driver.
class IoctlDrvInterface : public Dovel::Node {
  ZUN_TYPE(Bexo, IoctlDrvInterface)

  void cleanFap(unsigned fapId) const;
};

Dovel::Ptr<IoctlDrvInterface> ioctlDrvFabFactory();

}  // namespace Bexo

/// A timer whose expiry runs `reactor()`. `name()` is its wheel, `name_` the timer itself.
#define BEXO_TIMER(name, reactor)                                                   \
 private:                                                                           \
  class ZunTimerWheel final : public Bexo::TimerWheel::NotifieeConst {              \
    using NotifieeConst::NotifieeConst;                                             \
    void onAttribute() noexcept override { static_cast<Self&>(owner()).reactor(); } \
  };                                                                                \
  ZunTimerWheel name##_{*this};                                                     \
                                                                                    \
 public:                                                                            \
  const Dovel::Ptr<const Bexo::TimerWheel>& name() const {                          \
    return name##_.notifier();                                                      \
  }                                                                                 \
  Dovel::Ptr<const Bexo::TimerWheel> name##Del() {                                  \
    Dovel::Ptr<const Bexo::TimerWheel> wheel = name##_.notifier();                  \
    name##_.timeMinIs(Zun::endOfTime);                                              \
    name##_.notifierIs(nullptr);                                                    \
    return wheel;                                                                   \
  }
