#include <gtest/gtest.h>

#include <string>

#include "support/client_test.h"
#include "toolkit/battle_base/game_object_utils.h"
#include "toolkit/battle_base/mixed_value.h"

namespace HRX::Act {
namespace {

using BattleBaseTest = hrx::test::ClientTest;

TEST_F(BattleBaseTest, SetParentKeepsTheWorldPlacementOrResetsTheLocalOne) {
  auto& parent = platform::SceneObject::Create("parent");
  parent.Transform().SetPosition({10, 0, 0});
  parent.Transform().SetLocalScale({2, 2, 2});
  auto& kept = platform::SceneObject::Create("kept");
  kept.Transform().SetPosition({12, 4, 0});
  GameObjectUtils::SetParent(&kept.Transform(), &parent.Transform(), false);
  EXPECT_EQ(kept.Transform().Parent(), &parent.Transform());
  EXPECT_TRUE(platform::ApproximatelyEqual(kept.Transform().Position(), platform::Vector3(12, 4, 0)));

  auto& reset = platform::SceneObject::Create("reset");
  reset.Transform().SetPosition({5, 5, 5});
  reset.Transform().SetLocalEulerAngles({0, 90, 0});
  GameObjectUtils::SetParent(&reset.Transform(), &parent.Transform(), true);
  EXPECT_EQ(reset.Transform().LocalPosition(), platform::Vector3(0, 0, 0));
  EXPECT_EQ(reset.Transform().LocalScale(), platform::Vector3(1, 1, 1));
  EXPECT_EQ(reset.Transform().LocalRotation(), platform::Quaternion(1, 0, 0, 0));
  EXPECT_TRUE(platform::ApproximatelyEqual(reset.Transform().Position(), platform::Vector3(10, 0, 0)));
}

TEST_F(BattleBaseTest, SetParentIgnoresAbsentOrSameTransforms) {
  auto& a = platform::SceneObject::Create("a");
  a.Transform().SetLocalPosition({1, 2, 3});
  GameObjectUtils::SetParent(&a.Transform(), nullptr, true);
  GameObjectUtils::SetParent(nullptr, &a.Transform(), true);
  GameObjectUtils::SetParent(&a.Transform(), &a.Transform(), true);
  EXPECT_EQ(a.Transform().Parent(), nullptr);
  EXPECT_EQ(a.Transform().LocalPosition(), platform::Vector3(1, 2, 3));
}

TEST(MixedValueTest, ReadsAreExactlyTypedAndWritesReplaceTheType) {
  MixedValue value;
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(value.GetValue<int>(), 0);
  EXPECT_EQ(value.GetValue<std::string>(), "");
  value.SetValue<int>(42);
  EXPECT_EQ(value.GetValue<int>(), 42);
  EXPECT_EQ(value.GetValue<float>(), 0.0f);  // an int is not a float
  value.SetValue<int>(7);
  EXPECT_EQ(value.GetValue<int>(), 7);
  value.SetValue<float>(2.5f);
  EXPECT_EQ(value.GetValue<float>(), 2.5f);
  EXPECT_EQ(value.GetValue<int>(), 0);
  value.SetValue<std::string>("text");
  EXPECT_EQ(value.GetValue<std::string>(), "text");
}

}  // namespace
}  // namespace HRX::Act
