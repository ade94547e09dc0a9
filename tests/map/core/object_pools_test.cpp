/*
 * Checks the two pools by taking objects out, returning them and watching which come back. The
 * game object pool keeps idle instances per path and calls the creator given here when it has no
 * live one, so the list of created paths tells reuse from creation. The plain pool works on owned
 * pointers with a factory and a reset callback. Both hand out the instance released last.
 */
#include "map/core/object_pools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/client_test.h"

namespace {

using HRX::Map::GameObjectPool;
using HRX::Map::ObjectPool;

class ObjectPoolsTest : public hrx::test::ClientTest {
 protected:
  // The creator captures the fixture but runs only on a Require, when the list declared after the
  // pool already exists.
  GameObjectPool pool{[this](const std::string& path) {
    created.push_back(path);
    return &platform::SceneObject::Create(path);
  }};
  std::vector<std::string> created;
};

TEST_F(ObjectPoolsTest, InstancesComeBackLastReleasedFirst) {
  auto* first = pool.Require("tree");
  auto* second = pool.Require("tree");
  EXPECT_NE(first, second);
  EXPECT_FALSE(pool.HasCache("tree"));
  EXPECT_FALSE(pool.HasCache("rock"));

  auto& parent = platform::SceneObject::Create("layer");
  first->Transform().SetParent(&parent.Transform(), false);
  first->Transform().SetLocalPosition({1, 2, 3});
  // Release deactivates and detaches the instance but leaves its local position alone.
  pool.Release("tree", first);
  pool.Release("tree", second);
  EXPECT_TRUE(pool.HasCache("tree"));
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->Transform().Parent(), nullptr);
  EXPECT_EQ(first->Transform().LocalPosition(), platform::Vector3(1, 2, 3));

  EXPECT_EQ(pool.Require("tree"), second);
  // This overload also places, scales and activates the instance. The count of 2 below proves that
  // both calls reused one.
  auto* placed = pool.Require("tree", {4, 5, 6}, {2, 2, 2}, platform::Quaternion(1, 0, 0, 0));
  EXPECT_EQ(placed, first);
  EXPECT_TRUE(placed->ActiveSelf());
  EXPECT_EQ(placed->Transform().LocalPosition(), platform::Vector3(4, 5, 6));
  EXPECT_EQ(placed->Transform().LocalScale(), platform::Vector3(2, 2, 2));
  EXPECT_EQ(created.size(), 2u);
}

TEST_F(ObjectPoolsTest, DestroyedInstancesAreNeitherKeptNorHandedOut) {
  auto* model = pool.Require("tree");
  pool.Release("tree", nullptr);
  platform::SceneObject::Destroy(model);
  pool.Release("tree", model);
  EXPECT_FALSE(pool.HasCache("tree"));

  // An idle instance destroyed by someone else is replaced.
  auto* idle = pool.Require("rock");
  pool.Release("rock", idle);
  platform::SceneObject::Destroy(idle);
  auto* fresh = pool.Require("rock");
  EXPECT_TRUE(platform::IsAlive(fresh));
  // One tree, one rock and the rock that replaced the destroyed one.
  EXPECT_EQ(created.size(), 3u);
}

TEST_F(ObjectPoolsTest, ClearDestroysIdleInstances) {
  auto* tree = pool.Require("tree");
  auto* rock = pool.Require("rock");
  pool.Release("tree", tree);
  pool.Release("rock", rock);
  // Clearing an unknown path does nothing, and clearing one path leaves the others idle.
  pool.Clear("never seen");
  pool.Clear("tree");
  EXPECT_TRUE(tree->IsDestroyed());
  EXPECT_FALSE(rock->IsDestroyed());
  pool.OnDestroy();
  EXPECT_TRUE(rock->IsDestroyed());
  EXPECT_FALSE(pool.HasCache("rock"));
}

// The capacity of 2 is no limit: five objects are made and all five are kept.
TEST_F(ObjectPoolsTest, PlainPoolReusesBeyondItsCapacity) {
  int made = 0;
  std::vector<int> reset;
  ObjectPool<int> ints(
      2, [&made] { return std::make_unique<int>(++made); }, [&reset](int& value) { reset.push_back(value); });
  std::vector<std::unique_ptr<int>> taken;
  for (int i = 0; i < 5; ++i) taken.push_back(ints.Require());
  for (auto& value : taken) ints.Release(std::move(value));
  EXPECT_EQ(ints.IdleCount(), 5u);
  EXPECT_EQ(reset, (std::vector<int>{1, 2, 3, 4, 5}));
  // The object taken here dies with the temporary pointer, so it does not return to the pool.
  EXPECT_EQ(*ints.Require(), 5);
  ints.Release(nullptr);
  EXPECT_EQ(*ints.Require(), 6);  // a null entry is replaced by a new object
  ints.Clear();
  EXPECT_EQ(ints.IdleCount(), 0u);
}

}  // namespace
