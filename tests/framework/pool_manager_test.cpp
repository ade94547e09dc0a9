#include "framework/pools/pool_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/asset_layer.h"
#include "framework/root/entrance_mgr.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace HRX {
namespace {

class PoolManagerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    installed = AssetLayer::Install([this](const std::string& path, bool fixExt) {
      EXPECT_FALSE(fixExt);
      ++released[path];
    });
    StartClient();
  }
  void StartClient() {
    EntranceMgr::CreateRoot();
    pool = EntranceMgr::poolManager();
    StepFrame();
  }
  void TearDown() override {
    AssetLayer::Install(std::move(installed));
    ClientTest::TearDown();
  }

  platform::SceneObject& Make(const char* name) { return platform::SceneObject::Create(name); }
  // Steps frames of a quarter second until the real time since start-up reaches `seconds`.
  void RunUntil(double seconds) {
    while (platform::Time::RealSinceStartup() < seconds) StepFrame(0.25);
  }
  void Seconds(double seconds) { RunUntil(platform::Time::RealSinceStartup() + seconds); }

  PoolManager* pool = nullptr;
  std::map<std::string, int> released;
  AssetLayer::UnloadFunction installed;
};

TEST_F(PoolManagerTest, NewestPooledObjectComesOutFirst) {
  auto& a = Make("a");
  auto& b = Make("b");
  pool->RecycleItem("Assets/unit.prefab", &a);
  pool->RecycleItem("Assets/unit.prefab", &b);
  EXPECT_FALSE(a.ActiveInHierarchy());  // parked under the hidden container
  EXPECT_EQ(a.Transform().Parent(), EntranceMgr::container()->poolContainer.Get());
  EXPECT_EQ(pool->GetFreePoolItem("Assets/unit.prefab"), &b);
  EXPECT_EQ(pool->GetFreePoolItem("Assets/unit.prefab"), &a);
  EXPECT_EQ(pool->GetFreePoolItem("Assets/unit.prefab"), nullptr);
  EXPECT_EQ(pool->GetFreePoolItem("Assets/other.prefab"), nullptr);
  EXPECT_TRUE(released.empty());  // taken objects keep their reference
}

TEST_F(PoolManagerTest, RecyclingWithoutPathOrObjectDoesNothing) {
  auto& a = Make("a");
  pool->RecycleItem("", &a);
  pool->RecycleItem("Assets/x.prefab", nullptr);
  EXPECT_FALSE(pool->HasPath(""));
  EXPECT_FALSE(pool->HasPath("Assets/x.prefab"));
  EXPECT_TRUE(a.ActiveInHierarchy());
}

TEST_F(PoolManagerTest, ItemsExpireAtTheFirstSweepAfterTheirLife) {
  struct Case {
    const char* path;
    float lifeTime;
    double keptAt;       // real seconds: still pooled
    double discardedAt;  // gone by then (a sweep runs at most every 5 s); 0: never
  };
  const Case cases[] = {{"life5", 5, 4.7, 10.1}, {"default", 0, 14.7, 20.1}, {"forever", -1, 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    hrx::test::EndTestRun();
    StartClient();
    int discarded = 0;
    platform::Handle<platform::SceneObject> object = &Make(c.path);
    pool->RecycleItem(c.path, object.Get(), c.lifeTime, [&discarded] { ++discarded; });
    RunUntil(c.keptAt);
    EXPECT_EQ(discarded, 0);
    EXPECT_TRUE(object);
    if (c.discardedAt == 0) {
      EXPECT_EQ(pool->GetFreePoolItem(c.path), object.Get());
      continue;
    }
    RunUntil(c.discardedAt);
    EXPECT_EQ(discarded, 1);
    EXPECT_FALSE(object);
    EXPECT_EQ(released[c.path], 1);  // expiry always gives the reference back
    RunUntil(c.discardedAt + 10);
    EXPECT_EQ(discarded, 1);
  }
}

TEST_F(PoolManagerTest, RecyclingTheSameObjectAgainReArmsOneItem) {
  platform::Handle<platform::SceneObject> a = &Make("a");
  int first = 0;
  int second = 0;
  pool->RecycleItem("p", a.Get(), 5, [&first] { ++first; });
  RunUntil(4);
  pool->RecycleItem("p", a.Get(), 5, [&second] { ++second; });  // a fresh 15 s life, the first callback stays
  EXPECT_EQ(pool->Count("p"), 1u);
  RunUntil(18.9);
  EXPECT_TRUE(a);
  RunUntil(24.1);
  EXPECT_FALSE(a);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

// Each pooled object carries one reference on its asset, so one destroyed while it waits gives its reference back
// whether or not other items of its path remain.
TEST_F(PoolManagerTest, ObjectDestroyedWhilePooledIsDiscardedOnceAndGivesBackItsReference) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto& c = Make("c");
  int discardedA = 0;
  int discardedC = 0;
  pool->RecycleItem("p", &a, -1, [&discardedA] { ++discardedA; });
  pool->RecycleItem("p", &b, -1);
  pool->RecycleItem("q", &c, -1, [&discardedC] { ++discardedC; });
  platform::SceneObject::Destroy(&a);
  platform::SceneObject::Destroy(&c);
  Seconds(5);
  EXPECT_EQ(discardedA, 1);
  EXPECT_EQ(discardedC, 1);
  EXPECT_EQ(released["p"], 1);
  EXPECT_EQ(released["q"], 1);
  EXPECT_EQ(pool->Count("p"), 1u);
  Seconds(10);
  EXPECT_EQ(discardedA, 1);
  EXPECT_EQ(released["p"], 1);
}

TEST_F(PoolManagerTest, TakeSkipsObjectsDestroyedMeanwhile) {
  auto& a = Make("a");
  auto& b = Make("b");
  int discarded = 0;
  pool->RecycleItem("p", &a);
  pool->RecycleItem("p", &b, 0, [&discarded] { ++discarded; });
  platform::SceneObject::Destroy(&b);
  EXPECT_EQ(pool->GetFreePoolItem("p"), &a);
  EXPECT_EQ(discarded, 1);
  EXPECT_EQ(released["p"], 1);
}

// A discard callback may use the pool itself, here taking the other object of its own path, whether its item was
// discarded for a destroyed object or for its expired life.
TEST_F(PoolManagerTest, DiscardCallbackMayTakeFromTheListBeingSwept) {
  for (const bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "expired");
    released.clear();
    auto& a = Make("a");
    auto& b = Make("b");
    platform::Object* taken = nullptr;
    pool->RecycleItem("p", &a, -1);
    pool->RecycleItem("p", &b, destroyed ? -1.0f : 5.0f, [this, &taken] { taken = pool->GetFreePoolItem("p"); });
    if (destroyed) platform::SceneObject::Destroy(&b);
    Seconds(10);  // at least one sweep after b's life
    EXPECT_EQ(taken, &a);
    EXPECT_EQ(pool->Count("p"), 0u);
    EXPECT_EQ(released["p"], 1);
  }
}

TEST_F(PoolManagerTest, PathEmptiedByATakeLeavesAtTheFollowingSweep) {
  auto& a = Make("a");
  pool->RecycleItem("p", &a);
  Seconds(5);  // a sweep with the item still there
  ASSERT_EQ(pool->GetFreePoolItem("p"), &a);
  EXPECT_TRUE(pool->HasPath("p"));
  Seconds(5);
  EXPECT_FALSE(pool->HasPath("p"));
}

TEST_F(PoolManagerTest, ObjectKinds) {
  auto& object = Make("thing");
  EXPECT_EQ(PoolObjectKind::GetObjectKind(nullptr), PoolObjectKind::UnKnow);
  EXPECT_EQ(PoolObjectKind::GetObjectKind(&object), PoolObjectKind::GameObject);
  EXPECT_EQ(PoolObjectKind::GetObjectKind(&object.Transform()), PoolObjectKind::Other);
  platform::SceneObject::Destroy(&object);
  EXPECT_EQ(PoolObjectKind::GetObjectKind(&object), PoolObjectKind::UnKnow);
}

}  // namespace
}  // namespace HRX
