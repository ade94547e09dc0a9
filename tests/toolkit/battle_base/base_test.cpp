/*
 * Checks how one transform is placed under another and how a value that holds one type at a time
 * is written, read and parsed from text. The placement tests run on the client fixture because
 * they create scene objects; the value tests need no scene and use plain tests. Parsing has two
 * kinds of failure that callers must tell apart: no value at all, or a value of the requested type
 * holding a fallback such as zero.
 */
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
  // With false the local position has to absorb the parent's offset and scale: world (12, 4, 0)
  // under a parent at (10, 0, 0) scaled by 2 becomes local (1, 2, 0).
  GameObjectUtils::SetParent(&kept.Transform(), &parent.Transform(), false);
  EXPECT_EQ(kept.Transform().Parent(), &parent.Transform());
  EXPECT_TRUE(platform::ApproximatelyEqual(kept.Transform().Position(), platform::Vector3(12, 4, 0)));

  auto& reset = platform::SceneObject::Create("reset");
  reset.Transform().SetPosition({5, 5, 5});
  reset.Transform().SetLocalEulerAngles({0, 90, 0});
  // The object starts off-centre and turned, so each reset shows. A zero local position then lands
  // it on the parent's own world position, (10, 0, 0).
  GameObjectUtils::SetParent(&reset.Transform(), &parent.Transform(), true);
  EXPECT_EQ(reset.Transform().LocalPosition(), platform::Vector3(0, 0, 0));
  EXPECT_EQ(reset.Transform().LocalScale(), platform::Vector3(1, 1, 1));
  EXPECT_EQ(reset.Transform().LocalRotation(), platform::Quaternion(1, 0, 0, 0));
  EXPECT_TRUE(platform::ApproximatelyEqual(reset.Transform().Position(), platform::Vector3(10, 0, 0)));
}

TEST_F(BattleBaseTest, SetParentIgnoresAbsentOrSameTransforms) {
  auto& a = platform::SceneObject::Create("a");
  a.Transform().SetLocalPosition({1, 2, 3});
  // Passing true makes a call that wrongly goes ahead visible, since it would zero the local
  // position. A null parent therefore does not reset the child either.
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

// What each type name reads from its text; "none" where the parser gives no value.
TEST(MixedValueTest, FromStringReadsEachTypeFromItsText) {
  using platform::Color;
  using platform::Vector3;
  const auto parse = [](std::string_view text, std::string_view type) { return MixedValue::FromString(text, type); };
  // Dereferences the result unchecked, so use it only with text that yields a value.
  const auto vector3 = [&](std::string_view text) { return parse(text, "vector3")->GetValue<Vector3>(); };

  // The number of components decides success: too few give no value and extras are dropped, while
  // a blank or unreadable component still counts and reads as 0.
  EXPECT_FALSE(parse("1,2", "vector3"));
  EXPECT_EQ(vector3("1,2,3,4"), Vector3(1, 2, 3));
  EXPECT_EQ(vector3("1,,3"), Vector3(1, 0, 3));
  EXPECT_EQ(vector3(" -1.5e1 ,x,+2"), Vector3(-15, 0, 2));
  EXPECT_EQ(parse("0.5,2", "vector2")->GetValue<platform::Vector2>(), platform::Vector2(0.5f, 2));
  EXPECT_FALSE(parse("1", "vector2"));
  // The text lists x, y, z, w, with w last.
  const platform::Quaternion q = parse("1,2,3,4", "quaternion")->GetValue<platform::Quaternion>();
  EXPECT_EQ(Vector3(q.x, q.y, q.z), Vector3(1, 2, 3));
  EXPECT_EQ(q.w, 4);
  EXPECT_FALSE(parse("1,2,3", "quaternion"));

  // The 255 kinds divide each channel by 255, so 51 becomes 0.2, and the one without alpha is
  // opaque. The plain rgba kind takes its numbers unscaled.
  const Color rgb = parse("255,128,0", "color_rgb255")->GetValue<Color>();
  EXPECT_FLOAT_EQ(rgb.r, 1);
  EXPECT_FLOAT_EQ(rgb.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(rgb.b, 0);
  EXPECT_FLOAT_EQ(rgb.a, 1);
  EXPECT_FLOAT_EQ(parse("0,0,0,51", "color_rgba255")->GetValue<Color>().a, 0.2f);
  EXPECT_FLOAT_EQ(parse("0.1,0.2,0.3,0.4", "color_rgba")->GetValue<Color>().a, 0.4f);
  EXPECT_FALSE(parse("1,2,3", "color_rgba"));

  EXPECT_EQ(parse("1;x;3", "int_array")->GetValue<std::vector<int>>(), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(parse("", "int_array")->GetValue<std::vector<int>>(), (std::vector<int>{0}));
  EXPECT_EQ(parse("0.5;;2", "float_array")->GetValue<std::vector<float>>(), (std::vector<float>{0.5f, 0, 2}));
  EXPECT_EQ(parse("a;;b ", "string_array")->GetValue<std::vector<std::string>>(),
            (std::vector<std::string>{"a", "", "b "}));
  // Elements are more lenient than a lone vector3: missing components become 0, so "4" gives (4,
  // 0, 0), and the trailing semicolon adds a zero vector.
  EXPECT_EQ(parse("1,2,3;4;", "vector3_array")->GetValue<std::vector<Vector3>>(),
            (std::vector<Vector3>{{1, 2, 3}, {4, 0, 0}, {0, 0, 0}}));

  EXPECT_EQ(parse(" 42 ", "int")->GetValue<int>(), 42);
  EXPECT_EQ(parse("-7", "int")->GetValue<int>(), -7);
  EXPECT_EQ(parse("3000000000", "int")->GetValue<int>(), 0);  // out of range
  // Not truncated to 1: text that is not wholly an integer reads as 0.
  EXPECT_EQ(parse("1.5", "int")->GetValue<int>(), 0);
  EXPECT_EQ(parse("1,5", "float")->GetValue<float>(), 0);  // a comma is no decimal point, whatever the locale
  EXPECT_FLOAT_EQ(parse("1e-3", "float")->GetValue<float>(), 0.001f);
  EXPECT_EQ(parse(" a b ", "string")->GetValue<std::string>(), " a b ");

  EXPECT_TRUE(parse(" True ", "bool")->GetValue<bool>());
  EXPECT_FALSE(parse("yes", "bool")->GetValue<bool>());
  // Unrecognised text still produces a bool, holding false, rather than no value.
  EXPECT_TRUE(parse("yes", "bool")->Is<bool>());

  EXPECT_EQ(parse("TANGENT", "track_dir")->GetValue<TrackDirectionType>(), TrackDirectionType::Tangent);
  EXPECT_EQ(parse("target", "track_dir")->GetValue<TrackDirectionType>(), TrackDirectionType::Target);
  EXPECT_EQ(parse("up", "track_dir")->GetValue<TrackDirectionType>(), TrackDirectionType::Fixed);

  // Type names are case-sensitive, unlike the bool and track_dir texts above.
  EXPECT_FALSE(parse("1", "Int"));
  // The fifteen names are those parsed in this test; a new parser needs its own case here and a
  // higher count.
  EXPECT_EQ(MixedValue::StringParserMap().size(), 15u);

  // A read of another type gives four zeros for a colour and a quaternion.
  EXPECT_FLOAT_EQ(parse("1", "int")->GetValue<Color>().a, 0);
  EXPECT_FLOAT_EQ(parse("1", "int")->GetValue<platform::Quaternion>().w, 0);

  MixedValue fromInt = *parse("3", "int");
  EXPECT_EQ(fromInt.GetValue<float>(), 0);
  fromInt.SetValue<float>(1.5f);
  EXPECT_EQ(fromInt.GetValue<int>(), 0);
  MixedValue copy = fromInt;  // copies hold values of their own
  copy.SetValue<float>(2);
  EXPECT_EQ(fromInt.GetValue<float>(), 1.5f);
}

}  // namespace
}  // namespace HRX::Act
