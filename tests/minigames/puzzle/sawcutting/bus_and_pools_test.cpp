// The game's event bus (order, callable types, removal by equal callbacks, dropped names), its pools (round-robin
// containers, copies destroyed from outside), and the match of a polygon against its target.
#include <gtest/gtest.h>

#include "minigames/puzzle/sawcutting/event_bus.h"
#include "minigames/puzzle/sawcutting/grid.h"
#include "minigames/puzzle/sawcutting/pools.h"
#include "platform/assets/template.h"
#include "support/client_test.h"

namespace {

using mq::VezevAziririve::MainCtxEvtManager;
using mq::VezevAziririve::MatchesTarget;
using mq::VezevAziririve::ObjectPool;
using mq::VezevAziririve::PoolManager;

class SawBusTest : public hrx::test::ClientTest {};

// Both listeners write to one shared list, which is what makes their relative order visible.
// `heard` must be set before anything is published, as On uses it unchecked.
struct Listener : platform::Lifetime {
  std::vector<std::string>* heard = nullptr;
  std::string name;
  void On(int value) { heard->push_back(name + std::to_string(value)); }
};

TEST_F(SawBusTest, CallbacksRunInOrderAndAnEmptyNameIsDropped) {
  EXPECT_FALSE(MainCtxEvtManager::PubEvt("nobody", 1));
  std::vector<std::string> heard;
  Listener a, b;
  a.heard = b.heard = &heard;
  a.name = "a";
  b.name = "b";
  EXPECT_TRUE(MainCtxEvtManager::AddEvtListener<int>("e", platform::Bind(&a, &Listener::On)));
  EXPECT_TRUE(MainCtxEvtManager::AddEvtListener<int>("e", platform::Bind(&b, &Listener::On)));
  // The same callback is added a second time on purpose: duplicates are kept and each one is
  // called.
  EXPECT_TRUE(MainCtxEvtManager::AddEvtListener<int>("e", platform::Bind(&a, &Listener::On)));
  // Another argument type under the same name is refused.
  EXPECT_FALSE(MainCtxEvtManager::AddEvtListener<bool>("e", platform::Delegate<void(bool)>([](bool) {})));
  EXPECT_TRUE(MainCtxEvtManager::PubEvt("e", 7));
  EXPECT_EQ(heard, (std::vector<std::string>{"a7", "b7", "a7"}));

  // A freshly bound callback removes the last equal one.
  heard.clear();
  EXPECT_TRUE(MainCtxEvtManager::RemoveEvtListener<int>("e", platform::Bind(&a, &Listener::On)));
  MainCtxEvtManager::PubEvt("e", 1);
  // Taking the last equal callback out of a, b, a leaves a, b; taking the first would have given
  // "b1", "a1".
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_FALSE(MainCtxEvtManager::RemoveEvtListener<bool>("e", platform::Delegate<void(bool)>([](bool) {})));
  MainCtxEvtManager::RemoveEvtListener<int>("e", platform::Bind(&a, &Listener::On));
  MainCtxEvtManager::RemoveEvtListener<int>("e", platform::Bind(&b, &Listener::On));
  // The entry disappears with its last listener, so publishing and removing under this name now
  // return false, just as for a name never used.
  EXPECT_FALSE(MainCtxEvtManager::HasEntry("e"));
  EXPECT_FALSE(MainCtxEvtManager::PubEvt("e", 1));
  EXPECT_FALSE(MainCtxEvtManager::RemoveEvtListener<int>("e", platform::Bind(&a, &Listener::On)));
}

TEST_F(SawBusTest, APoolHandsOutRoundRobinAndGrowsWhenAllAreUsed) {
  int made = 0;
  ObjectPool<int> pool([&] { return ++made; }, 3);
  // Items 1, 2, 3 sit in containers 0, 1, 2; the search starts one past the last container looked at.
  EXPECT_EQ(pool.GetItem(), 2);
  EXPECT_EQ(pool.GetItem(), 3);
  EXPECT_EQ(pool.GetItem(), 1);
  // Containers 1, 2 and 0 have been handed out, so no item is free and the factory makes a fourth.
  EXPECT_EQ(pool.GetItem(), 4);
  EXPECT_EQ(pool.Count(), 4);
  pool.ReleaseItem(3);
  // Item 3 is the only free one, so the search finds it wherever it starts. Releasing keeps the
  // container, which is why the count stays at 4.
  EXPECT_EQ(pool.GetItem(), 3);
  pool.ReleaseItem(42);  // not handed out: a warning, nothing else
  EXPECT_EQ(pool.Count(), 4);
}

// Follows one copy through spawning, parking and reuse, then destroys it while it is parked. The
// pool must notice the dead copy on the next spawn and not hand it out.
TEST_F(SawBusTest, APooledCopyDestroyedFromOutsideIsReplaced) {
  auto& manager = platform::SceneObject::Create("Pool").AddComponent<PoolManager>();
  auto& prefab = platform::AssetStore::Make<platform::Template>("chip.prefab");
  platform::TemplateNode root;
  root.name = "Chip";
  prefab.SetNodes({root});
  platform::SceneObject* first = manager.SpawnObject(prefab, {1, 2, 3});
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->Transform().Position(), platform::Vector3(1, 2, 3));
  EXPECT_TRUE(manager.ReleaseObject(first));
  EXPECT_FALSE(first->ActiveSelf());
  // A copy that is already parked is refused, so a double release cannot offer it twice.
  EXPECT_FALSE(manager.ReleaseObject(first));
  EXPECT_EQ(manager.SpawnObject(prefab), first);  // the parked copy again
  manager.ReleaseObject(first);
  // Destroyed at once, so the copy is gone before the next spawn; `first` must not be used from
  // here on.
  platform::SceneObject::DestroyImmediate(first);
  platform::SceneObject* again = manager.SpawnObject(prefab);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(manager.PoolOf(prefab), nullptr);
  // The new copy takes the dead one's place: a count of 2 would mean that the old container was
  // left behind.
  EXPECT_EQ(manager.PoolOf(prefab)->Count(), 1);
  EXPECT_EQ(manager.LiveCount(), 1u);
}

// Compares the polygon as a closed ring. In the target the neighbours are 8-12, 12-40, 40-36 and
// 36-8, so a rotated or reversed list still matches. {8, 40, 12, 36} holds the same four points
// but joins 8 to 40, which is no side of the target, and fails. The last two cases each swap one
// corner for a point outside the target, once at the end of the list and once at its start.
TEST(SawMatchTest, APolygonMatchesByNeighboursWhateverItsStartOrDirection) {
  const std::vector<int> target{8, 12, 40, 36};
  struct Case {
    std::vector<int> polygon;
    bool matches;
  };
  for (const Case& c : {Case{{8, 12, 40, 36}, true}, Case{{40, 36, 8, 12}, true}, Case{{36, 40, 12, 8}, true},
                        Case{{12, 8, 36, 40}, true}, Case{{8, 40, 12, 36}, false}, Case{{8, 12, 40, 35}, false},
                        Case{{0, 12, 40, 36}, false}}) {
    EXPECT_EQ(MatchesTarget(c.polygon, target), c.matches) << ::testing::PrintToString(c.polygon);
  }
}

}  // namespace
