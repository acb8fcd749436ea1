/*
 * Checks how entities announce attribute changes to subscribed state machines, then how directory
 * walks and pooled memory cope with deletion. A setter on Source reaches Listener::sourceDispatch,
 * which hands the change to a reactor owned by the test, and the reactor appends to the fixture's
 * list. Listeners keep only the reactor's address, so it has to outlive them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/Mempa.h"
#include "platform/Zun.h"

namespace Sample {
namespace {

using Dovel::Ptr;
using Dovel::String;
using testing::ElementsAre;
using testing::IsEmpty;
using Zun::text;

class Source : public Zun::Entity {
  ZUN_ENTITY(Sample, Source)
  ZUN_VALUE(int, level)
  ZUN_SET(String, tag)
  ZUN_MAP(String, int, count)
};

class Listener : public Zun::StateMachine {
  ZUN_TYPE(Sample, Listener)
  ZUN_INPUT(Source, source)

  using Reactor = std::function<void(const Dovel::Change&)>;
  Listener(const Ptr<const Source>& source, const Reactor* reactor) : reactor_(reactor) {
    sourceIs(source);
  }
  Listener(const String&, const Ptr<const Source>& source, const Reactor* reactor)
      : Listener(source, reactor) {}

 private:
  const Reactor* reactor_;
};

void Listener::sourceDispatch(const Dovel::Change& change) {
  (*reactor_)(change);
}

class Parent : public Zun::StateMachine {
  ZUN_TYPE(Sample, Parent)
  ZUN_CHILD(Listener, single)
  ZUN_CHILDREN(Listener, keyed)
};

class Notifications : public testing::Test {
 protected:
  // Pass a named reactor: a lambda written in the call would become a temporary std::function, and
  // the listener would keep its dangling address.
  Ptr<Listener> listen(const Listener::Reactor& reactor) {
    return Listener::ListenerIs(source, &reactor);
  }

  Ptr<Source> source = Source::SourceIs();
  std::vector<String> heard;
  const Listener::Reactor noteLevel = [this](const Dovel::Change&) {
    heard.push_back(text(source->level()));
  };
};

TEST_F(Notifications, FollowTheStoreCarryKeyAndOldValueAndNeedAChange) {
  const Listener::Reactor note = [&](const Dovel::Change& change) {
    if (const int* old = change.oldValueOf(Source::levelAttr)) {
      heard.push_back(text("level ", *old, "->", source->level()));
    } else if (const String* tag = change.keyIn(Source::tagAttr)) {
      heard.push_back(text(source->tagHas(*tag) ? "+" : "-", *tag));
    } else if (const String* key = change.keyIn(Source::countAttr)) {
      // Null marks a key that was just inserted. A deleted key has an old value but already counts
      // as 0, hence "x 2->0".
      const int* before = change.oldValueOf(Source::countAttr);
      heard.push_back(text(*key, " ", before ? text(*before) : "none", "->", source->count(*key)));
    }
  };
  const auto listener = listen(note);
  for (int twice = 0; twice < 2; ++twice) {
    source->levelIs(4);
    source->tagIs("b");
    source->tagIs("a");
    source->countIs("x", 1);
  }
  source->countIs("x", 2);
  EXPECT_EQ(source->countDel("x"), 2);
  EXPECT_EQ(source->countDel("x"), 0);
  // Members are reported in key order, a before b, although b was added first.
  source->tagDelAll();
  EXPECT_FALSE(source->tagDel("a"));
  EXPECT_THAT(heard,
              ElementsAre("level 0->4", "+b", "+a", "x none->1", "x 1->2", "x 2->0", "-a", "-b"));
}

TEST_F(Notifications, ANestedDeliveryMayDestroyAndAddSubscribers) {
  Ptr<Listener> first, second, third, late;
  const Listener::Reactor meddle = [&](const Dovel::Change&) {
    // Level 1 reaches first, which sets 2 and so starts an inner delivery inside the outer one.
    // The inner one drops first and second and reaches third; the outer one then resumes at third,
    // where the level already reads 2. The late listener hears neither.
    if (source->level() == 1) return source->levelIs(2);
    first = nullptr;
    second = nullptr;
    late = listen(noteLevel);
  };
  first = listen(meddle);
  second = listen(noteLevel);
  third = listen(noteLevel);
  source->levelIs(1);
  // Both deliveries were about to reach the second listener. Only the third hears them.
  EXPECT_THAT(heard, ElementsAre("2", "2"));
}

TEST_F(Notifications, AReactorMayDeleteItsKeyAndThePublisher) {
  const String key(100, 'k');
  source->countIs(key, 1);
  source->countIs("other", 1);
  Ptr<Listener> listener;
  const Listener::Reactor destroy = [&](const Dovel::Change& change) {
    listener = nullptr;
    source = nullptr;
    // The listener and the source are already released here, so the change itself has to keep the
    // key valid.
    heard.push_back(*change.keyIn(Source::countAttr));
  };
  listener = listen(destroy);
  source->countDelAll();
  EXPECT_THAT(heard, ElementsAre(key));
  EXPECT_FALSE(Zun::liveObjects().contains("Sample::Source"));
}

TEST_F(Notifications, AreSwitchedForAWholeTreeAndNeverDoubled) {
  const auto parent = Parent::ParentIs();
  parent->singleIs(source, &noteLevel);
  parent->keyedIs("a", source, &noteLevel);
  parent->hasNotificationActiveIs(true);
  source->levelIs(1);
  parent->hasNotificationActiveIs(false);
  // Passes unheard, and is not replayed when notifications are switched on again.
  source->levelIs(2);
  parent->hasNotificationActiveIs(true);
  source->levelIs(3);
  parent->zunDoZombieReactors(true);
  source->levelIs(4);
  EXPECT_THAT(heard, ElementsAre("1", "1", "3", "3"));
}

TEST_F(Notifications, AChildIsKeptForEqualArgumentsAndGoesDeafWhenRemoved) {
  const auto parent = Parent::ParentIs();
  const auto other = Source::SourceIs();
  const auto single = parent->singleIs(source, &noteLevel);
  const auto keyed = parent->keyedIs("a", source, &noteLevel);
  EXPECT_EQ(parent->singleIs(source, &noteLevel), single);
  EXPECT_EQ(parent->keyedIs("a", source, &noteLevel), keyed);

  EXPECT_NE(parent->singleIs(other, &noteLevel), single);
  EXPECT_THROW(parent->keyedIs("a", other, &noteLevel), Zun::Error);
  EXPECT_EQ(parent->keyedDel("a"), keyed);
  // The test still holds both removed listeners, so the silence comes from their removal and not
  // from their destruction.
  source->levelIs(1);
  EXPECT_THAT(heard, IsEmpty());
}

TEST(Walks, SurviveDeletionOfTheirOwnAndTheNextEntry) {
  const auto dir = Zun::Dir::DirIs();
  for (const char* name : {"a", "b", "c", "d"}) dir->createEntity<Zun::Dir>(name);
  std::vector<String> seen;
  for (const auto& [name, entity] : *dir) {
    dir->deleteEntity(name);
    // In the first round this removes the entry the walk would visit next; later rounds repeat it
    // with b already gone.
    dir->deleteEntity("b");
    EXPECT_EQ(entity->parent(), nullptr);
    seen.push_back(entity->name());
  }
  EXPECT_THAT(seen, ElementsAre("a", "c", "d"));
}

TEST(Slabs, HandOutDisjointBlocksAndRecycleThemBySize) {
  Mempa::Pool pool;
  std::map<std::byte*, std::size_t> blocks;
  for (std::size_t size = 1; size < 3000; size += 7) {
    blocks[static_cast<std::byte*>(pool.allocate(size))] = size;
  }
  const std::byte* endOfLast = nullptr;
  for (const auto& [block, size] : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0U);
    // The map is sorted by address, so comparing neighbours is enough to show that no two blocks
    // overlap.
    EXPECT_GE(block, endOfLast);
    std::fill_n(block, size, std::byte{1});
    endOfLast = block + size;
  }
  for (const auto& [block, size] : blocks) pool.deallocate(block, size);
  // The lookup throws unless the address was handed out before. Its former size may be 85 to 115,
  // such as 99 or 106.
  EXPECT_NEAR(static_cast<double>(blocks.at(static_cast<std::byte*>(pool.allocate(100)))), 100, 15);
}

#ifdef __SANITIZE_ADDRESS__
TEST(Slabs, DoNotHideAStalePointerFromTheSanitizer) {
  // The temporary Ptr releases the object when this statement ends. If its block were recycled for
  // the successor, the stale read would go unnoticed.
  const Source* volatile stale = Source::SourceIs().get();
  const auto successor = Source::SourceIs();
  EXPECT_DEATH(std::exit(stale->level()), "heap-use-after-free");
}
#endif

}  // namespace
}  // namespace Sample
