// The whole agent under a random life. One seed is always the same run. To choose the seeds:
//   QUELVIN_FIRST_SEED=1 QUELVIN_SEEDS=10000 build/test/quelvin-tests --gtest_filter='Random.*'
#include <iostream>
#include <random>
#include <set>

#include "platform/Launcher.h"
#include "support/ChassisTest.h"

namespace QuelvinCentral {
namespace {

// Slot N holds the chip with FapId N. The first three are the redundant ones.
constexpr unsigned slotCount = 6;
constexpr unsigned switchcardCount = 3;
const Names featureAgents = {"Acl", "Qos", "Routing"};

class RandomLife : Chassis {
 public:
  explicit RandomLife(unsigned seed) : random_(seed) {
    watchdogTimeoutIs(2);
    for (const String& agent : featureAgents) listedIs(agent, true);
    for (unsigned slot = 0; slot < slotCount; ++slot) changeCard();
    start();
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
  unsigned below(std::size_t bound) { return static_cast<unsigned>(random_() % bound); }
  bool oneIn(unsigned cases) { return below(cases) == 0; }
  const String& anyFeature() { return featureAgents[below(featureAgents.size())]; }
  static String sliceIn(unsigned slot) { return text("Card", slot); }
  static bool isSwitchcard(unsigned slot) { return slot < switchcardCount; }

  void step() {
    using Action = void (RandomLife::*)();
    static constexpr Action actions[] = {
        &RandomLife::changeCard,    &RandomLife::changeCard,    &RandomLife::changeCard,
        &RandomLife::changeFeature, &RandomLife::changeFeature, &RandomLife::writeRequest,
        &RandomLife::writeRequest,  &RandomLife::touchRequest,  &RandomLife::flapPciDevice,
        &RandomLife::letTimePass,   &RandomLife::letTimePass,   &RandomLife::crash};
    (this->*actions[below(std::size(actions))])();
  }

  void changeCard() {
    const unsigned slot = below(slotCount);
    if (!completeBySlot_.contains(slot) || oneIn(6)) {
      Card card = isSwitchcard(slot) ? switchcard : Card{};
      card.fruGenId = below(2);
      card.complete = completeBySlot_[slot] = !oneIn(4);
      addSlice(sliceIn(slot), slot, card);
    } else if (oneIn(2)) {
      completeBySlot_.erase(slot);
      removeSlice(sliceIn(slot));
    } else {
      completeIs(sliceIn(slot), completeBySlot_[slot] = !completeBySlot_[slot]);
    }
  }

  void listedIs(const String& agent, bool listed) {
    listed ? addFeatureAgent(agent) : removeFeatureAgent(agent);
    listed ? void(listed_.insert(agent)) : void(listed_.erase(agent));
  }

  void changeFeature() {
    const String& agent = anyFeature();
    if (oneIn(5)) return listedIs(agent, !listed_.contains(agent));
    if (!oneIn(5)) return host().frozenIs(agent, !oneIn(3));
    set(Launcher::agentShutdownConfigPath,
        text(R"({"agent": {")", agent, R"(": {"shutdown": )", oneIn(2), "}}}"));
  }

  String anyModuleRequest() {
    const unsigned fapId = below(slotCount + 1);
    const auto config = modConfig(sliceIn(fapId));
    const unsigned generation = config && !oneIn(5) ? config->initState().runningGenId : 0;
    return moduleRequest(2 + below(5), fapId, generation);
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
    const String name = text(requester, "/", requester, "-", below(3));
    requests_.insert(name);
    request(name, oneIn(2) ? anyModuleRequest() : anySystemReset());
  }

  void touchRequest() {
    if (requests_.empty()) return;
    const String name = *std::next(requests_.begin(), below(requests_.size()));
    if (oneIn(4)) return set(requestPath(name), R"({"initialized": false, "initialized": true})");
    const String withdrawn = oneIn(4) ? name.substr(0, name.find('/')) : name;
    std::erase_if(requests_, [&](const String& each) { return each.starts_with(withdrawn); });
    withdraw(withdrawn);
  }

  void flapPciDevice() {
    const String device = sliceIn(below(switchcardCount)) + "/0";
    pciDeviceIs(device, 1);
    pciDeviceDel(device);
  }

  void letTimePass() { wait(oneIn(40) ? 185 : below(700) / 100.0); }

  void crash() {
    kill();
    for (unsigned changes = below(4); changes > 0; --changes) {
      oneIn(4) ? touchRequest() : changeCard();
    }
    wait(below(3));
    start();
  }

  // Long enough for a system reset, and far too short for the feature agents' time-out.
  void settle() {
    for (const String& agent : featureAgents) thaw(agent);
    wait(13);
  }

  void checkWhatAlwaysHolds() {
    for (unsigned slot = 0; slot < slotCount; ++slot) {
      if (!modConfig(sliceIn(slot))) continue;
      const ModuleInitState now = state(sliceIn(slot));
      const ModuleInitState before = std::exchange(lastState_[slot], now);
      EXPECT_TRUE(now == before || now.runningGenId > before.runningGenId)
          << sliceIn(slot) << " went from " << before << " to " << now;
    }
    EXPECT_EQ(json(Path::powerFuse), R"({"powerCycleRequested":{}})");
  }

  void checkSettled() {
    Numbers complete;
    Names completeSlices;
    for (const auto& [slot, isComplete] : completeBySlot_) {
      if (isComplete) complete.push_back(slot), completeSlices.push_back(sliceIn(slot));
    }
    Numbers enabled;
    for (const auto& [slot, last] : lastState_) {
      if (last.enabled) enabled.push_back(slot);
    }
    EXPECT_EQ(launchedSlices(), completeSlices);
    EXPECT_EQ(enabled, complete);
    EXPECT_EQ(warm(), complete);
    checkLogicalFaps(complete);
    for (const String& name : requests_) {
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
        EXPECT_EQ(id, isSwitchcard(fapId) ? 0 : fapId);
        members.push_back(fapId);
        if (role == LogicalFap::primary_) primaries.push_back(fapId);
      }
      ASSERT_EQ(primaries.size(), 1U) << "logical FAP " << id;
      if (id == 0) {
        EXPECT_EQ(primary(), sliceIn(primaries.front()));
      }
    }
    EXPECT_EQ(members, complete);
  }

  std::mt19937 random_;
  /// The cards that are present.
  std::map<unsigned, bool> completeBySlot_;
  std::map<unsigned, ModuleInitState> lastState_;
  std::set<String> listed_;
  std::set<String> requests_;
};

unsigned setting(const char* variable, unsigned standard) {
  const char* value = std::getenv(variable);
  return value ? Zun::parseUnsigned<unsigned>(value) : standard;
}

TEST(Random, TheChassisAlwaysSettlesOnItsCompleteCards) {
  const unsigned first = setting("QUELVIN_FIRST_SEED", 1);
  const unsigned end = first + setting("QUELVIN_SEEDS", 100);
  for (unsigned seed = first; seed < end && !HasFailure(); ++seed) {
    // Beforehand, so that the last line names the seed of a crash too.
    std::cout << "seed " << seed << std::endl;
    RandomLife(seed).live();
  }
}

}  // namespace
}  // namespace QuelvinCentral
