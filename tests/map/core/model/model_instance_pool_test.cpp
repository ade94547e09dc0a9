/*
 * Drives an instance pool with a creation callback that records its arguments, so a test can tell
 * a new instance from a reused one. Each test takes objects with Require, hands them back with
 * Release under the same key, and checks the idle counts, the object's state and the record. The
 * two tests pass opposite constructor switches.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "map/core/model/model_instance_pool.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using HRX::Map::ModelInstancePool;
using hrx::test::ClientTest;

class ModelInstancePoolTest : public ClientTest {
 protected:
  // The returned function captures the fixture, so it must not be called after the fixture is
  // gone; the pools here are locals of the test bodies.
  ModelInstancePool::CreateFunc Maker() {
    return [this](std::int32_t id, int lod) {
      made.emplace_back(id, lod);
      return &platform::SceneObject::Create(std::to_string(id) + "/" + std::to_string(lod));
    };
  }

  std::vector<std::pair<std::int32_t, int>> made;
};

// Instances come back per template, level and height flag; hidden and taken off their parent when the pool says so.
TEST_F(ModelInstancePoolTest, InstancesAreKeptPerTemplateLevelAndHeight) {
  ModelInstancePool pool(Maker(), true, true, false);
  platform::SceneObject& parent = platform::SceneObject::Create("parent");
  platform::SceneObject* first = pool.Require(3, 1, false);
  ASSERT_NE(first, nullptr);
  first->Transform().SetParent(&parent.Transform(), false);
  pool.Release(3, 1, first, false);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->Transform().Parent(), nullptr);
  EXPECT_EQ(pool.IdleCount(3, 1, false), 1u);

  EXPECT_NE(pool.Require(3, 1, true), first) << "another height flag";
  EXPECT_NE(pool.Require(3, 2, false), first) << "another level";
  EXPECT_EQ(pool.Require(3, 1, false), first);
  EXPECT_TRUE(first->ActiveSelf());
  // Four calls to Require made three objects. The height flag isn't passed to the callback, so {3,
  // 1} appears twice.
  EXPECT_EQ(made, (std::vector<std::pair<std::int32_t, int>>{{3, 1}, {3, 1}, {3, 2}}));
  pool.Release(3, 1, nullptr, false);
  EXPECT_EQ(pool.IdleCount(3, 1, false), 0u);
}

TEST_F(ModelInstancePoolTest, SwitchesAndTheEndOfThePool) {
  // With the first two switches off, a released object stays active and under its parent.
  ModelInstancePool pool(Maker(), false, false, true);
  platform::SceneObject& parent = platform::SceneObject::Create("parent");
  platform::SceneObject* object = pool.Require(5, 3, false);
  EXPECT_EQ(made.back(), (std::pair<std::int32_t, int>{5, 0})) << "made from level 0";
  object->Transform().SetParent(&parent.Transform(), false);
  pool.Release(5, 3, object, false);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_EQ(object->Transform().Parent(), &parent.Transform());

  // The handle tests false once its object is destroyed, which a raw pointer couldn't show.
  const platform::Handle<platform::SceneObject> idle(object);
  pool.OnDestroy();
  EXPECT_FALSE(idle);
  EXPECT_EQ(pool.IdleCount(5, 3, false), 0u);

  // An idle instance destroyed elsewhere is passed over.
  platform::SceneObject* other = pool.Require(6, 0, false);
  pool.Release(6, 0, other, false);
  platform::SceneObject::Destroy(other);
  EXPECT_NE(pool.Require(6, 0, false), nullptr);
  // One creation for template 5 and two for template 6, the second replacing the destroyed
  // instance.
  EXPECT_EQ(made.size(), 3u);
}

}  // namespace
