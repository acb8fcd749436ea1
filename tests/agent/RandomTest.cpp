// The whole agent under a random life. One seed is always the same run. To choose the seeds:
//   QUELVIN_FIRST_SEED=1 QUELVIN_SEEDS=10000 build/test/quelvin-tests --gtest_filter='Random.*'
#include <algorithm>
#include <array>
#include <iostream>
#include <numeric>
#include <random>
#include <set>

#include "platform/Launcher.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

// Slot N starts with FapId N. Even slots and even FapIds are those of the redundant switchcards.
constexpr unsigned slotCount = 6;
// The entries from slotCount up are three spare FapIds of each parity. Keep both counts even,
// since swapCard() and rewriteChip() move through them in twos.
constexpr unsigned fapIdCount = 12;
const Names featureAgents = {"Acl", "Qos", "Routing"};

// Keeps a model of the chassis beside the simulated one: the card and FapId in each slot, the
// listed feature agents and the standing requests. The actions change both sides together, and
// checkSettled() compares what the agent published with the model, so a card changed on one side
// alone would look like a failure of the agent.
class RandomLife : Chassis {
 public:
  explicit RandomLife(unsigned seed) : random_(seed) {
    std::iota(fapIdBySlot_.begin(), fapIdBySlot_.end(), 0U);
    watchdogTimeoutIs(2);
    for (const String& agent : featureAgents) listedIs(agent, true);
    // Six draws with repetition: some slots can stay empty, and a slot drawn twice can lose or
    // toggle its card again before the agent starts.
    for (unsigned slot = 0; slot < slotCount; ++slot) changeCard();
    oneIn(2) ? start() : startAfterUpgrade();
  }

  void live() {
    for (int round = 0; round < 4 && !testing::Test::HasFailure(); ++round) {
      for (unsigned steps = below(40); steps > 0; --steps) {
        step();
        checkWhatAlwaysHolds();
      }
      settle();
      checkWhatAlwaysHolds();
      checkSettled();
    }
  }

 private:
  // Gives 0 to bound - 1, so bound must not be 0. The plain remainder keeps a seed's run the same
  // everywhere, which the standard distributions do not promise.
  unsigned below(std::size_t bound) { return static_cast<unsigned>(random_() % bound); }
  // Each call advances the generator, so adding, dropping or reordering a draw gives the known
  // seeds a different life.
  bool oneIn(unsigned cases) { return below(cases) == 0; }
  const String& anyFeature() { return featureAgents[below(featureAgents.size())]; }
  static String sliceIn(unsigned slot) { return text("Card", slot); }
  static bool isSwitchcard(unsigned slotOrFapId) { return slotOrFapId % 2 == 0; }
  static unsigned logicalFapOf(unsigned fapId) { return isSwitchcard(fapId) ? 0 : fapId; }
  bool holdsIncompleteCard(unsigned slot) const {
    return completeBySlot_.contains(slot) && !completeBySlot_.at(slot);
  }
  std::set<String>& requests() { return cells_[cell()].requests; }

  // Some of the complete cards kept forwarding, with one primary in each logical FAP.
  void startAfterUpgrade() {
    String restored;
    std::map<unsigned, unsigned> primaryByLogicalFap;
    for (const auto& [slot, complete] : completeBySlot_) {
      if (!complete || oneIn(3)) continue;
      restored += text(restored.empty() ? "" : ", ", slot);
      const unsigned id = logicalFapOf(slot);
      // The slot can stand for the FapId here because nothing has been swapped yet. With cards 0,
      // 2 and 3 restored, the logical FAPs are 0 and 3, and the primaries are 3 and either 0 or 2.
      if (!primaryByLogicalFap.contains(id) || oneIn(2)) primaryByLogicalFap[id] = slot;
    }
    String primaries;
    for (const auto& [id, fapId] : primaryByLogicalFap) {
      primaries += text(primaries.empty() ? "" : ", ", fapId);
    }
    writeFile("upgrade.json", text(R"({"QuelvinCentral": {"modIdCol": [)", restored,
                                   R"(], "primaryFapIdCol": [)", primaries, "]}}"));
    hitlessReloadIs(true);
    start();
    wait(below(3));
    if (oneIn(3)) restart();
    // A takeover can cut the upgrade short: the standby booted long before it.
    oneIn(3) ? switchOver() : host().stages("boot");
  }

  void step() {
    using Action = void (RandomLife::*)();
    // Repeated entries are weights: changeCard is drawn 3 times in 14, crash once. swapCard() is
    // left out because it runs only in changeThingsUnseen().
    static constexpr Action actions[] = {
        &RandomLife::changeCard,    &RandomLife::changeCard,    &RandomLife::changeCard,
        &RandomLife::changeFeature, &RandomLife::changeFeature, &RandomLife::writeRequest,
        &RandomLife::writeRequest,  &RandomLife::touchRequest,  &RandomLife::flapPciDevice,
        &RandomLife::rewriteChip,   &RandomLife::letTimePass,   &RandomLife::letTimePass,
        &RandomLife::crash,         &RandomLife::switchOver};
    (this->*actions[below(std::size(actions))])();
    // The mode turns active a random number of steps after the takeover, so other actions also
    // fall in between.
    if (switchingOver_ && hasTakenOver() && oneIn(3)) {
      switchingOver_ = false;
      redundancyModeIs("active");
    }
    // Once such a card is completed or removed, its launcher entry is checked like the others
    // again.
    std::erase_if(incompleteSinceTakeover_,
                  [&](unsigned slot) { return !holdsIncompleteCard(slot); });
  }

  // An empty slot is filled. An occupied one gets a new card in 1 case of 6, and is otherwise
  // emptied or has its completeness toggled, 5 in 12 each.
  void changeCard() {
    const unsigned slot = below(slotCount);
    if (!completeBySlot_.contains(slot) || oneIn(6)) {
      insertCard(slot);
    } else if (oneIn(2)) {
      completeBySlot_.erase(slot);
      removeSlice(sliceIn(slot));
    } else {
      completeIs(sliceIn(slot), completeBySlot_[slot] = !completeBySlot_[slot]);
    }
  }

  // Also replaces a card that is already there. With only two values for fruGenId, the new card
  // often has the same one as the old.
  void insertCard(unsigned slot) {
    Card card = isSwitchcard(slot) ? switchcard : Card{};
    card.fruGenId = below(2);
    card.complete = completeBySlot_[slot] = !oneIn(4);
    addSlice(sliceIn(slot), fapIdBySlot_[slot], card);
  }

  // For a spare of its kind, or for the card of another slot.
  void swapCard() {
    const unsigned slot = below(slotCount);
    // Keeps the parity, so a switchcard slot keeps an even FapId. Slot 3 gets one of 1, 3, 5, 7, 9
    // and 11: another slot below 6, a spare from 6 up, or itself.
    const unsigned other = below(fapIdCount / 2) * 2 + slot % 2;
    std::swap(fapIdBySlot_[slot], fapIdBySlot_[other]);
    // A spare's index is never a key of completeBySlot_, so only real slots get a card.
    for (const unsigned each : {slot, other}) {
      if (completeBySlot_.contains(each)) insertCard(each);
    }
  }

  // The card stays in its slot, and its chip comes back under a spare FapId of its kind.
  void rewriteChip() {
    const unsigned slot = below(slotCount);
    if (!completeBySlot_.contains(slot)) return;
    // An index into fapIdBySlot_, not the FapId itself: slot 1 picks entry 7, 9 or 11. After
    // earlier swaps that entry may hold a low FapId, but no other slot has it, because the array
    // stays a permutation.
    const unsigned spare = slotCount + below((fapIdCount - slotCount) / 2) * 2 + slot % 2;
    std::swap(fapIdBySlot_[slot], fapIdBySlot_[spare]);
    const unsigned fapId = fapIdBySlot_[slot];
    // The card is incomplete while its chip is rewritten, and in one case of four it stays so.
    completeIs(sliceIn(slot), completeBySlot_[slot] = false);
    set(slicePath(sliceIn(slot)),
        text(R"({"tridentConfig": {"0": {"fapId": )", fapId, R"(, "copId": )", fapId,
             R"(, "logicalFapId": )", logicalFapOf(fapId), "}}}"));
    if (!oneIn(4)) completeIs(sliceIn(slot), completeBySlot_[slot] = true);
  }

  void listedIs(const String& agent, bool listed) {
    listed ? addFeatureAgent(agent) : removeFeatureAgent(agent);
    // The casts give both branches the type void; insert and erase return different types.
    listed ? void(listed_.insert(agent)) : void(listed_.erase(agent));
  }

  void changeFeature() {
    const String& agent = anyFeature();
    // One call in five flips the listing, and most others freeze or thaw the agent. The shutdown
    // setting written last is not in the model: checkSettled() expects the listed agents whatever
    // it says.
    if (oneIn(5)) return listedIs(agent, !listed_.contains(agent));
    if (!oneIn(5)) return host().frozenIs(agent, !oneIn(3));
    set(Launcher::agentShutdownConfigPath,
        text(R"({"agent": {")", agent, R"(": {"shutdown": )", oneIn(2), "}}}"));
  }

  String anyModuleRequest() {
    // Draws 0 to 6. Slot 6 holds no card, so its request names a spare FapId and generation 0.
    const unsigned slot = below(slotCount + 1);
    const auto config = modConfig(sliceIn(slot));
    const unsigned generation = config && !oneIn(5) ? config->initState().runningGenId : 0;
    return moduleRequest(2 + below(5), fapIdBySlot_[slot], generation);
  }

  String anySystemReset() {
    String fields = text(R"("resetType": )", oneIn(8) ? 3 : 2);
    for (const char* flag : {"resetSlices", "featureAgentsReset"}) {
      fields += text(R"(, ")", flag, R"(": )", !oneIn(4));
    }
    for (const char* list : {"featureAgentResetList", "featureAgentExcludeList"}) {
      if (oneIn(3)) fields += text(R"(, ")", list, R"(": [")", anyFeature(), R"("])");
    }
    return fields;
  }

  // Marks are keyed by request name alone, so each requester has names of its own.
  void writeRequest() {
    const String requester = text("Agent", below(2));
    // Three names for each of two requesters, so a request is often written over an earlier one.
    const String name = text(requester, "/", requester, "-", below(3));
    requests().insert(name);
    request(name, oneIn(2) ? anyModuleRequest() : anySystemReset());
  }

  void touchRequest() {
    // below() would divide by zero on an empty set.
    if (requests().empty()) return;
    // A copy, because erase_if below can destroy the element it came from.
    const String name = *std::next(requests().begin(), below(requests().size()));
    if (oneIn(4)) return set(requestPath(name), R"({"initialized": false, "initialized": true})");
    // One time in four the whole requester goes: "Agent1/Agent1-2" is cut to "Agent1", which
    // matches all of its names. The prefix match needs one-digit numbers, as "Agent1/Agent1-1"
    // would also match "Agent1/Agent1-10".
    const String withdrawn = oneIn(4) ? name.substr(0, name.find('/')) : name;
    std::erase_if(requests(), [&](const String& each) { return each.starts_with(withdrawn); });
    withdraw(withdrawn);
  }

  void flapPciDevice() {
    // Slot 0, 2 or 4, thus a switchcard's device, whether or not the card is present.
    const String device = sliceIn(below(slotCount / 2) * 2) + "/0";
    pciDeviceIs(device, 1);
    pciDeviceDel(device);
  }

  void letTimePass() { wait(oneIn(40) ? 185 : below(700) / 100.0); }

  // Runs while the agent is down or on standby, so that it meets up to three changes at once when
  // it returns.
  void changeThingsUnseen() {
    for (unsigned changes = below(4); changes > 0; --changes) {
      if (oneIn(4)) {
        touchRequest();
      } else if (oneIn(4)) {
        rewriteChip();
      } else {
        oneIn(3) ? swapCard() : changeCard();
      }
    }
    wait(below(3));
  }

  // An agent that dies during a switchover comes back as the standby, and the stages start again.
  void crash() {
    kill();
    changeThingsUnseen();
    start();
    if (switchingOver_) takeOver();
  }

  void switchOver() {
    const bool rebooted = oneIn(2);
    standBy(rebooted);
    // After a reboot neither the earlier generations nor the earlier requests of that supervisor
    // are expected any more.
    if (rebooted) cells_.erase(cell());
    changeThingsUnseen();
    takeOver();
    switchingOver_ = true;
    for (const auto& [slot, complete] : completeBySlot_) {
      if (!complete) incompleteSinceTakeover_.insert(slot);
    }
  }

  // Long enough for a system reset, and far too short for the feature agents' time-out.
  void settle() {
    // changeFeature() may have left agents frozen, and slices can wait for those.
    for (const String& agent : featureAgents) thaw(agent);
    wait(13);
  }

  void checkWhatAlwaysHolds() {
    for (unsigned slot = 0; slot < slotCount; ++slot) {
      if (!modConfig(sliceIn(slot))) continue;
      const ModuleInitState now = state(sliceIn(slot));
      // Stores the new state and compares it with the last one seen in this cell. A state may
      // change only with a higher generation: enabled at 1 may become disabled at 2, but not
      // disabled at 1.
      const ModuleInitState before = std::exchange(cells_[cell()].lastState[slot], now);
      EXPECT_TRUE(now == before || now.runningGenId > before.runningGenId)
          << sliceIn(slot) << " went from " << before << " to " << now;
    }
    // Only feature agents are ever frozen here, so even the two-second watchdog has no reason to
    // power cycle a card.
    EXPECT_EQ(json(Path::powerFuse), R"({"powerCycleRequested":{}})");
    EXPECT_FALSE(rebootRequested());
  }

  void checkSettled() {
    Numbers complete;
    Names completeSlices;
    for (const auto& [slot, isComplete] : completeBySlot_) {
      if (!isComplete) continue;
      complete.push_back(fapIdBySlot_[slot]);
      completeSlices.push_back(sliceIn(slot));
    }
    // The FapIds were collected in slot order, which swaps put out of sequence. The slice names
    // need no sorting while slot numbers have one digit.
    std::ranges::sort(complete);
    Names enabled;
    // Reads the states that checkWhatAlwaysHolds() has just stored, so live() must call that
    // first.
    for (const auto& [slot, last] : cells_[cell()].lastState) {
      if (last.enabled) enabled.push_back(sliceIn(slot));
    }
    Names launched = launchedSlices();
    // This hides no complete card, since step() drops a slot from the set once its card is
    // complete.
    for (const unsigned slot : incompleteSinceTakeover_) std::erase(launched, sliceIn(slot));
    EXPECT_EQ(launched, completeSlices);
    EXPECT_EQ(enabled, completeSlices);
    EXPECT_EQ(warm(), complete);
    checkLogicalFaps(complete);
    // The takeover is demanded only when no card present is incomplete.
    if (switchingOver_ && complete.size() == completeBySlot_.size()) {
      EXPECT_TRUE(hasTakenOver());
    }
    for (const String& name : requests()) {
      EXPECT_THAT(marks(), Contains(name.substr(name.find('/') + 1)));
    }
    if (!complete.empty()) {
      EXPECT_THAT(launchedFeatures(), testing::ElementsAreArray(listed_));
    }
  }

  void checkLogicalFaps(const Numbers& complete) {
    Numbers members;
    for (const auto& [id, group] : roles()) {
      Numbers primaries;
      for (const auto& [fapId, role] : group) {
        EXPECT_EQ(id, logicalFapOf(fapId));
        members.push_back(fapId);
        if (role == LogicalFap::primary_) primaries.push_back(fapId);
      }
      // Has to be an ASSERT: it leaves the function before front() is called on an empty list.
      ASSERT_EQ(primaries.size(), 1U) << "logical FAP " << id;
      if (id == 0) {
        const auto slot = std::ranges::find(fapIdBySlot_, primaries.front()) - fapIdBySlot_.begin();
        EXPECT_EQ(primary(), sliceIn(static_cast<unsigned>(slot)));
      }
    }
    // Members come grouped by logical FAP, for example 0, 2, 4, 1. Comparing them with the
    // complete cards also finds a chip that is missing or listed twice.
    std::ranges::sort(members);
    EXPECT_EQ(members, complete);
  }

  /// What each supervisor has to itself.
  struct CellState {
    std::map<unsigned, ModuleInitState> lastState;
    std::set<String> requests;
  };

  std::mt19937 random_;
  /// The entries beyond the last slot are the spares.
  std::array<unsigned, fapIdCount> fapIdBySlot_{};
  /// The cards that are present.
  std::map<unsigned, bool> completeBySlot_;
  /// These cards may keep the launcher entry that the other supervisor made.
  std::set<unsigned> incompleteSinceTakeover_;
  std::map<unsigned, CellState> cells_;
  std::set<String> listed_;
  // Set by switchOver() and cleared when step() makes the mode active. In between, crash() has to
  // take over again.
  bool switchingOver_ = false;
};

unsigned setting(const char* variable, unsigned standard) {
  const char* value = std::getenv(variable);
  return value ? Zun::parseUnsigned<unsigned>(value) : standard;
}

TEST(Random, TheChassisAlwaysSettlesOnItsCompleteCards) {
  const unsigned first = setting("QUELVIN_FIRST_SEED", 1);
  const unsigned end = first + setting("QUELVIN_SEEDS", 100);
  // Runs seeds 1 to 100 by default and stops at the first that fails, so its number is the last
  // one printed.
  for (unsigned seed = first; seed < end && !HasFailure(); ++seed) {
    // Beforehand, so that the last line names the seed of a crash too.
    std::cout << "seed " << seed << std::endl;
    RandomLife(seed).live();
  }
}

}  // namespace
}  // namespace QuelvinCentral
