/*
 * Runs the static helpers of Utils on small inputs whose results can be worked out by hand, plus
 * one ray and plane intersection from Map. The plain tests pass values in and compare the result,
 * with no shared state. The tests on ClientTest fixtures build scene objects, a camera or
 * materials first and then query them. Many checks sit exactly on a border, such as a touching
 * edge, an empty list or a zero vector, because callers depend on which side the helper picks.
 */
#include <gtest/gtest.h>

#include <limits>

#include "map/core/runtime/map.h"
#include "map/core/utils.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using HRX::Map::Map;
using HRX::Map::Utils;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

TEST(UtilsGeometryTest, TolerantComparisons) {
  // With 1 as the other operand, a difference of 0.0001 counts as greater and 0.00005 does not, so
  // the default tolerance lies between the two.
  EXPECT_TRUE(Utils::GT(1.0001f, 1));
  EXPECT_TRUE(Utils::GE(1.00005f, 1));
  EXPECT_FALSE(Utils::GT(1.00005f, 1));
  // Equal values do not pass when a margin of 0.001 is given, so this call cannot stand in for a
  // plain >=.
  EXPECT_FALSE(Utils::GTE(2, 2, 0.001f));
  EXPECT_TRUE(Utils::LE(2, 2.00005f));
  EXPECT_FALSE(Utils::LT(2, 2.00005f));
  EXPECT_TRUE(Utils::Approximately(Vector3(1, 2, 3), Vector3(1.00005f, 2, 3)));
}

// The engine's equality scales with the values, and near zero its floor is a few denormals, not the float epsilon.
TEST(UtilsGeometryTest, EngineEqualityFloor) {
  EXPECT_FALSE(Utils::EngineApproximately(5e-7f, 0));
  EXPECT_FALSE(Utils::EngineApproximately(1e-40f, 0));
  // The floor is strict: 7 denormal steps from zero still count as equal, 8 do not.
  EXPECT_TRUE(Utils::EngineApproximately(std::numeric_limits<float>::denorm_min() * 7, 0));
  EXPECT_FALSE(Utils::EngineApproximately(std::numeric_limits<float>::denorm_min() * 8, 0));
  // At one million a gap of 0.5 is equal and a gap of 2 is not, so the tolerance there is near a
  // millionth of the value.
  EXPECT_TRUE(Utils::EngineApproximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Utils::EngineApproximately(1e6f, 1e6f + 2));
  // A ray that falls only 5e-7 per unit still meets the ground, far away.
  Vector3 hit;
  // The origin is 1 above the plane y = 0, so the hit is at x = 1 / 5e-7 = 2000000. A fixed
  // epsilon of 1e-6 would treat this ray as parallel and miss.
  ASSERT_TRUE(Map::GetRayPlaneIntersection({{0, 1, 0}, 0}, {{0, 1, 0}, glm::normalize(Vector3(1, -5e-7f, 0))}, hit));
  EXPECT_NEAR(hit.x, 2e6f, 1e3f);
  // A width of 5e-7 is thin but not empty, since it is far above the denormal floor.
  EXPECT_FALSE(Utils::RectEmpty({0, 0, 5e-7f, 1}));
}

TEST(UtilsGeometryTest, Easing) {
  // The quadratic start covers t * t of the range: 10 * 0.25 = 2.5. The out curves cover 1 - (1 -
  // t)^n, so n = 2, 3 and 4 give 7.5, 8.75 and 9.375.
  EXPECT_FLOAT_EQ(Utils::EaseInQuad(0, 10, 0.5f), 2.5f);
  EXPECT_FLOAT_EQ(Utils::EaseOutQuad(0, 10, 0.5f), 7.5f);
  EXPECT_FLOAT_EQ(Utils::EaseOutCubic(0, 10, 0.5f), 8.75f);
  EXPECT_FLOAT_EQ(Utils::EaseOutQuart(0, 10, 0.5f), 9.375f);
  // The exponential curve stops short of its end: at t = 1 it still lacks 2^-10 of the range, 1024
  // / 1024 = 1. Code that needs the exact end value must set it itself.
  EXPECT_FLOAT_EQ(Utils::EaseOutExpo(0, 1024, 1), 1023);
}

// Border points are not treated alike: a point on a-b is outside, while corner c and a point on
// a-c are inside.
TEST(UtilsGeometryTest, PointInTriangleExcludesOneEdge) {
  const Vector2 a(0, 0), b(4, 0), c(0, 4);
  EXPECT_FALSE(Utils::PointInTriangle({2, 0}, a, b, c));  // on a-b
  EXPECT_TRUE(Utils::PointInTriangle(c, a, b, c));
  EXPECT_TRUE(Utils::PointInTriangle({0, 2}, a, b, c));  // on a-c
  EXPECT_TRUE(Utils::PointInTriangle({1, 1}, a, b, c));
  EXPECT_FALSE(Utils::PointInTriangle({3, 3}, a, b, c));
  // With all corners equal the triangle has no area, and even that very point is outside.
  EXPECT_FALSE(Utils::PointInTriangle({0, 0}, a, a, a));
}

TEST(UtilsGeometryTest, TriangleAgainstCircle) {
  const Vector2 ccw[] = {{0, 0}, {10, 0}, {0, 10}};
  // The centre is 2 below the edge on y = 0 and the radius is 2, so exact contact counts. At 2.1
  // below it no longer reaches.
  EXPECT_TRUE(Utils::TriangleCircleIntersection2D(5, -2, 2, ccw));   // touches the edge
  EXPECT_FALSE(Utils::TriangleCircleIntersection2D(5, -2.1f, 2, ccw));
  EXPECT_TRUE(Utils::TriangleCircleIntersection2D(2, 2, 0.5f, ccw));  // inside
  const Vector2 cw[] = {{0, 0}, {0, 10}, {10, 0}};
  // The same triangle with its corners in clockwise order misses a circle lying inside it, so
  // callers must pass counter-clockwise corners.
  EXPECT_FALSE(Utils::TriangleCircleIntersection2D(2, 2, 0.5f, cw));
  EXPECT_FALSE(Utils::TriangleCircleIntersection2D(2, 2, 0.5f, {}));
}

TEST(UtilsGeometryTest, RectanglesAndCircles) {
  // The nearest point of the rectangle is (10, 5), 2 away from the centre, so radius 2 touches and
  // 1.9 does not.
  EXPECT_TRUE(Utils::IsRectCircleIntersected(0, 0, 10, 10, 12, 5, 2));
  EXPECT_FALSE(Utils::IsRectCircleIntersected(0, 0, 10, 10, 12, 5, 1.9f));
  // Sharing only the corner (1, 1) is an overlap here, but the intersection below refuses a shared
  // edge because the common area would be empty.
  EXPECT_TRUE(Utils::RectOverlap(Rect{0, 0, 1, 1}, Rect{1, 1, 1, 1}));
  Rect overlap;
  EXPECT_FALSE(Utils::GetRectIntersection(Rect{0, 0, 1, 1}, Rect{1, 0, 1, 1}, overlap));
  EXPECT_EQ(overlap, Rect{});
  EXPECT_TRUE(Utils::GetRectIntersection(Rect{0, 0, 2, 2}, Rect{1, 1, 4, 4}, overlap));
  EXPECT_EQ(overlap, (Rect{1, 1, 1, 1}));
  // A negative size runs backwards from the position: 5 with -2 spans 3 to 5, which lies inside
  // the first rectangle.
  EXPECT_TRUE(Utils::RectIntOverlap({0, 0, 5, 5}, {5, 5, -2, -2}));
  // The first two arguments act as centre and size: the right side is at x = 1, and 4 - 1 = 3.
  EXPECT_FLOAT_EQ(Utils::GetRectToCircleDistance({0, 0}, {2, 2}, {4, 1}, 100), 3);
  // This asks for containment: centre distance 1 plus radius 2 is 3, within 5, while 4 + 2 = 6 in
  // the next check is not.
  EXPECT_TRUE(Utils::IsCircleCircleOverlap(0, 0, 5, 1, 0, 2));   // inside
  EXPECT_FALSE(Utils::IsCircleCircleOverlap(0, 0, 5, 4, 0, 2));  // crossing, not inside
  // The amount is the total growth, split over both sides: each side moves out by 1 and the width
  // becomes 4.
  EXPECT_EQ(Utils::ExpandRect({0, 0, 2, 2}, 2), (Rect{-1, -1, 4, 4}));
  EXPECT_TRUE(Utils::RectEmpty({3, 3, 0, 5}));
}

TEST(UtilsGeometryTest, Segments) {
  // A segment owns its start but not its end: meeting at the end of the first one fails, while two
  // shared starts pass.
  EXPECT_FALSE(Utils::SegmentSegmentIntersectionTest({0, 0}, {2, 0}, {2, -1}, {2, 1}));  // at a's end
  EXPECT_TRUE(Utils::SegmentSegmentIntersectionTest({0, 0}, {2, 0}, {0, 0}, {0, 2}));    // both starts
  EXPECT_FALSE(Utils::SegmentSegmentIntersectionTest({0, 0}, {2, 0}, {0, 1}, {2, 1}));   // parallel
  Vector2 entry;
  // The line runs along y = 1 and enters through the left side x = 0, so the entry point is (0,
  // 1).
  EXPECT_TRUE(Utils::GetLineRectIntersection({-2, 1}, {2, 1}, {0, 0}, {4, 4}, entry));
  EXPECT_EQ(entry, Vector2(0, 1));
  // A segment wholly inside crosses no side and gives false in both forms. Callers that want
  // containment must test for it separately.
  EXPECT_FALSE(Utils::GetLineRectIntersection({1, 1}, {2, 2}, {0, 0}, {4, 4}, entry));  // starts inside
  EXPECT_FALSE(Utils::LineRectIntersectionTest({1, 1}, {2, 2}, {0, 0}, {4, 4}));
  EXPECT_TRUE(Utils::TriangleRectangleIntersection2D(0, 0, 4, 4, 1, 1, 2, 1, 1, 2));  // triangle inside
}

TEST(UtilsGeometryTest, BoxesFromVertices) {
  const Vector3 one[] = {{5, 5, 5}};
  // The array form grows a box that already holds the origin, so one vertex at 5 gives 0 to 5. The
  // list form below fits the vertices alone.
  const auto fromArray = Utils::CreateBounds(std::span<const Vector3>(one));
  EXPECT_EQ(fromArray.Min(), Vector3(0, 0, 0));
  EXPECT_EQ(fromArray.Max(), Vector3(5, 5, 5));
  const auto fromList = Utils::CreateBoundsOfPolygon({{5, 5, 5}});
  EXPECT_EQ(fromList.center, Vector3(5, 5, 5));
  EXPECT_EQ(fromList.extents, Vector3(0, 0, 0));
  // An empty list gives an inverted box: from 10000000 down to -10000000 the half size is
  // -10000000. Check for an empty list before using the box.
  EXPECT_EQ(Utils::CreateBoundsOfPolygon({}).extents.x, -10000000);
  // Scale is applied before rotation: extents (1, 1, 1) become (2, 1, 1), and the quarter turn
  // about y swaps x and z to (1, 1, 2).
  const auto moved = Utils::TransformBounds(platform::Bounds{{0, 0, 0}, {1, 1, 1}}, {10, 0, 0}, {2, 1, 1},
                                            platform::AngleAxis(90, {0, 1, 0}));
  EXPECT_NEAR(moved.center.x, 10, 1e-5);
  EXPECT_NEAR(moved.extents.x, 1, 1e-5);
  EXPECT_NEAR(moved.extents.z, 2, 1e-5);
}

// The result is the index at which to insert a new vertex, not a length.
TEST(UtilsGeometryTest, NearestEdgeForANewVertex) {
  const std::vector<Vector3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  EXPECT_EQ(Utils::FindNearestEdgeDistance({5, 0, -1}, square), 1);
  // The nearest edge is the closing one from the last vertex to the first, and its insert position
  // is 0.
  EXPECT_EQ(Utils::FindNearestEdgeDistance({-1, 0, 5}, square), 0);
  const Vector3 open[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  // The false argument leaves the outline open, so positions before the first vertex and after the
  // last become possible.
  EXPECT_EQ(Utils::FindNearestEdgeDistance({-5, 0, 0.5f}, open, false), 0);   // before the first vertex
  EXPECT_EQ(Utils::FindNearestEdgeDistance({10.5f, 0, 15}, open, false), 3);  // after the last
  EXPECT_EQ(Utils::FindNearestEdgeDistance({11, 0, 5}, open, false), 2);
  EXPECT_EQ(Utils::FindNearestEdgeDistance({11, 0, 5}, open, true), 2);
}

TEST(UtilsGeometryTest, ScalarsKeysAndLists) {
  // The divisor is added only once before the remainder: (-7 + 5) % 5 = -2, but (-1 + 5) % 5 = 4.
  // Inputs below -5 can therefore stay negative.
  EXPECT_EQ(Utils::Mod(-7, 5), -2);
  EXPECT_EQ(Utils::Mod(-1, 5), 4);
  EXPECT_EQ(Utils::Mod(7, 5), 2);
  // The second value is sign-extended before the OR, so -1 sets all upper bits and the first value
  // is lost. Keys stay distinct only for non-negative second values.
  EXPECT_EQ(Utils::MakeInt64Key(1, -1), -1);
  EXPECT_EQ(Utils::MakeInt64Key(1, 2), (std::int64_t{1} << 32) | 2);
  // Here the first value takes the low half, the reverse of the 64-bit key.
  EXPECT_EQ(Utils::MakeInt32Key(3, 1), 3 | (1 << 16));
  // The result must hold the given number of pixels: 2 x 2 is too small for 5, so the width
  // doubles first to 4 x 2.
  EXPECT_EQ(Utils::CalculateSmallestPOTTextureSize(5), platform::Vector2Int(4, 2));
  EXPECT_EQ(Utils::CalculateSmallestPOTTextureSize(16), platform::Vector2Int(4, 4));
  EXPECT_EQ(Utils::CalculateSmallestPOTTextureSize(1), platform::Vector2Int(1, 1));
  // F2I scales by 1000 and UpScale by 10000, so their results must not be mixed.
  EXPECT_EQ(Utils::F2I(1.2345f), 1234);
  EXPECT_EQ(Utils::UpScale(-0.5f), -5000);
  EXPECT_EQ(Utils::IntArrayToStringList(std::vector<std::int32_t>{}), "[]");
  EXPECT_EQ(Utils::IntArrayToStringList(std::vector<std::int32_t>{1, 2}), "[1,2]");
  // Repeated elements survive, so this is list filtering and not a set difference.
  EXPECT_EQ(Utils::Substract<int>({1, 2, 2, 3}, {3}), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(Utils::ClampCoordinate({-3, 9}, 5, 4), platform::Vector2Int(0, 4));
  EXPECT_FLOAT_EQ(Utils::MapTo(15, 10, 20, 0, 100), 50);
  // Starting from 7 shows that a failed parse overwrites the output with 0.
  int parsed = 7;
  EXPECT_FALSE(Utils::ParseInt("x1", parsed));
  EXPECT_EQ(parsed, 0);
}

TEST(UtilsGeometryTest, AnglesAndPolygons) {
  EXPECT_FLOAT_EQ(Utils::GetAngleBetween({1, 0}, {0, 1}), 90);
  // A zero vector has no direction; the result is 90, as for a zero dot product, and not NaN.
  EXPECT_FLOAT_EQ(Utils::GetAngleBetween({1, 0}, {0, 0}), 90);
  EXPECT_FLOAT_EQ(Utils::GetAngleBetween({1, 0}, {-2, 0}), 180);
  // This angle is signed: turning from +z to +x is positive, the same sense in which RotateY turns
  // below.
  EXPECT_NEAR(Utils::Angle({0, 0, 1}, {1, 0, 0}), 90, 1e-4);
  EXPECT_NEAR(Utils::Angle({1, 0, 0}, {0, 0, 1}), -90, 1e-4);
  const Vector3 turned = Utils::RotateY({0, 0, 1}, 90);
  EXPECT_NEAR(turned.x, 1, 1e-6);
  // The sum of (x1 - x0)(z1 + z0) over the edges decides: negative is "clockwise".
  const std::vector<Vector3> negativeSum = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  // Only the last edge adds to the sum: (0 - 1) * (0 + 1) = -1. An empty polygon sums to 0 and is
  // not clockwise.
  EXPECT_TRUE(Utils::IsPolygonCW(negativeSum));
  EXPECT_FALSE(Utils::IsPolygonCW(Utils::GetReverseList(negativeSum)));
  EXPECT_FALSE(Utils::IsPolygonCW({}));
  // The x weight belongs to the first corner: 1 - 0.25 - 0.25 = 0.5.
  const Vector3 weights = Utils::CalculateBaryCentricCoord(0, 0, 1, 0, 0, 1, 0.25f, 0.25f);
  EXPECT_FLOAT_EQ(weights.x, 0.5f);
  // Corners on one line have no area to divide by, so all weights are 0 and do not add up to 1.
  EXPECT_EQ(Utils::CalculateBaryCentricCoord(0, 0, 1, 1, 2, 2, 0, 0), Vector3(0, 0, 0));
}

TEST(UtilsGeometryTest, Colours) {
  EXPECT_EQ(Utils::FormatColorRGBStr({255, 10, 0, 255}), "ff0a00");
  // A pair that is not hexadecimal reads as 0 without an error, while a string too short for three
  // pairs throws.
  EXPECT_EQ(Utils::ConvertToColor32("ff0aZZ"), (platform::Color32{255, 10, 0, 255}));
  EXPECT_EQ(Utils::ConvertToColor32("A0b1Cf99"), (platform::Color32{160, 177, 207, 255}));  // either case; six digits
  EXPECT_THROW(Utils::ConvertToColor32("ff0a"), platform::FormatError);
  const platform::Color colours[] = {{0.5f, 0, 2, -1}};
  // Channels are clamped and rounded: 0.5 * 255 = 127.5 becomes 128, 2 becomes 255 and -1 becomes
  // 0.
  EXPECT_EQ(Utils::ColorToColor32Array(colours)[0], (platform::Color32{128, 0, 255, 0}));
}

TEST(UtilsGeometryTest, PathsAndNames) {
  // The extension starts at the first dot of the name, not the last, and the name without it is
  // cut there too.
  EXPECT_EQ(Utils::GetExtension("a/b.c.d"), "c.d");
  EXPECT_EQ(Utils::GetPathName("a/b.c.d", false), "b");
  EXPECT_EQ(Utils::GetPathName("a/b.c.d", true), "b.c.d");
  // A path with no slash comes back whole, not as an empty folder.
  EXPECT_EQ(Utils::GetFolderPath("plain"), "plain");
  EXPECT_EQ(Utils::GetFolderPath("x/y/z.prefab"), "x/y");
  EXPECT_EQ(Utils::GetPrefabNameLOD("x/house_lod2.asset"), 2);
  // The level counts only at the end of the name, so a further suffix gives -1, the same as no
  // level.
  EXPECT_EQ(Utils::GetPrefabNameLOD("x/house_lod2_a.asset"), -1);
  EXPECT_EQ(Utils::GetPrefabNameLOD("x/house.asset"), -1);
  EXPECT_EQ(Utils::GetNameWithLOD("x/house_lod2.prefab", true), "house.prefab");
  EXPECT_EQ(Utils::ConvertToEngineAssetsPath("/root/Assets/maps/a"), "Assets/maps/a");
  // Without an Assets folder in the path the result is empty, so callers must check it.
  EXPECT_EQ(Utils::ConvertToEngineAssetsPath("/root/maps"), "");
}

using UtilsSceneTest = hrx::test::ClientTest;

TEST_F(UtilsSceneTest, HierarchyQueries) {
  auto& root = platform::SceneObject::Create("root");
  auto& a = platform::SceneObject::Create("a", &root.Transform());
  auto& b = platform::SceneObject::Create("b", &a.Transform());
  auto& other = platform::SceneObject::Create("root");
  platform::SceneObject::Create("a", &other.Transform());
  // b is a grandchild, so the search goes below direct children.
  EXPECT_EQ(Utils::FindGameObject(&root, "b"), &b);
  EXPECT_EQ(Utils::FindGameObject(&root, ""), nullptr);
  EXPECT_TRUE(Utils::IsChild(root.Transform(), b.Transform()));
  EXPECT_FALSE(Utils::IsChild(b.Transform(), root.Transform()));
  EXPECT_EQ(Utils::GetHierarchyPath(b.Transform()), "root/a/b");
  EXPECT_FALSE(Utils::SameHierarchy(root.Transform(), other.Transform()));
  // Child 0 of the second root is its own a; giving it a b makes both trees match in shape and
  // names.
  platform::SceneObject::Create("b", &other.Transform().GetChild(0));
  EXPECT_TRUE(Utils::SameHierarchy(root.Transform(), other.Transform()));
  Utils::SetLayerRecursively(&root, 5);
  EXPECT_EQ(b.Layer(), 5);
  EXPECT_TRUE(Utils::IsTransformIdentity(a));
  a.Transform().SetLocalScale({2, 1, 1});
  // b itself is unchanged, but the scale of its parent reaches it, so the check covers the whole
  // chain of parents.
  EXPECT_FALSE(Utils::IsTransformIdentity(b));
}

}  // namespace

namespace camera_projection {

using UtilsCameraTest = hrx::test::ClientTest;

// A camera 10 above the ground looking straight down, on a square screen.
platform::Camera& DownwardCamera() {
  platform::Screen::SetSize(200, 200);
  auto& eye = platform::SceneObject::Create("eye");
  eye.Transform().SetPosition({5, 10, 5});
  eye.Transform().SetRotation(platform::Euler(90, 0, 0));
  auto& camera = eye.AddComponent<platform::Camera>();
  // Half of 90 degrees has tangent 1, so from height 10 the view reaches 10 units each way from
  // (5, 5).
  camera.fieldOfView = 90;
  return camera;
}

TEST_F(UtilsCameraTest, ScreenPointsLandOnTheGround) {
  auto& camera = DownwardCamera();
  const Vector3 centre = Utils::FromScreenToWorldPosition({100, 100, 0}, &camera);
  EXPECT_NEAR(centre.x, 5, 1e-4);
  EXPECT_NEAR(centre.y, 0, 1e-4);
  EXPECT_NEAR(centre.z, 5, 1e-4);
  // The last argument is the height of the plane to hit, 0 when left out.
  EXPECT_NEAR(Utils::FromScreenToWorldPosition({100, 100, 0}, &camera, 4).y, 4, 1e-4);
  // Without a camera the result is the zero vector, which looks the same as a hit at the origin.
  EXPECT_EQ(Utils::FromScreenToWorldPosition({100, 100, 0}, nullptr), Vector3(0, 0, 0));
  // A 90 degree view from 10 up covers 20 x 20 of the ground.
  const Vector2 size = Utils::GetViewportSizeFromScreen(camera);
  EXPECT_NEAR(size.x, 20, 1e-3);
  const Rect ground = Utils::GetXZPlaneRect({0, 0, 200, 200}, camera);
  // The left side is the camera's x minus the half view: 5 - 10 = -5.
  EXPECT_NEAR(ground.x, -5, 1e-3);
  EXPECT_NEAR(ground.width, 20, 1e-3);
  const Vector3 down = Utils::GetDirectionVectorFromScreenPoint(camera, 90, {100, 100});
  EXPECT_NEAR(down.y, -1, 1e-5);
}

TEST_F(UtilsCameraTest, AFlatViewHasNoGroundRectangle) {
  auto& camera = DownwardCamera();
  camera.Transform().SetRotation(platform::IdentityQuaternion());
  camera.fieldOfView = 10;
  // The camera looks level, and pixel rows 150 to 200 lie above the middle row 100, so their rays
  // rise and never meet the ground.
  EXPECT_EQ(Utils::GetXZPlaneRect({0, 150, 200, 50}, camera), Rect{});
  camera.orthographic = true;
  const float size = camera.orthographicSize;
  // The 50 passed in must not remain as the camera's own size after the call.
  Utils::FromScreenToWorldPosition2D({0, 0, 0}, &camera, 50);
  EXPECT_EQ(camera.orthographicSize, size);
}

}  // namespace camera_projection

namespace materials {

using UtilsMaterialTest = hrx::test::ClientTest;

TEST_F(UtilsMaterialTest, RiverMaterialCopiesKeepTheMask) {
  auto* shader = platform::Shader::Find("UI/Default");
  ASSERT_NE(shader, nullptr);
  auto& mask = platform::Texture::Create(2, 2);
  auto& other = platform::Texture::Create(2, 2);
  auto& src = platform::Material::Create(*shader);
  src.SetColor("_Color", platform::Color::Red());
  src.SetTexture("_MainTex", &other);
  // The source gets a mask of its own, so a plain copy of all textures would replace the target's
  // and fail the test.
  src.SetTexture("_RiverMask", &other);
  auto& target = platform::Material::Create(*shader);
  target.SetTexture("_RiverMask", &mask);
  Utils::CopyRiverMaterial(&src, &target);
  EXPECT_EQ(target.GetColor("_Color"), platform::Color::Red());
  EXPECT_EQ(target.GetTexture("_MainTex"), &other);
  EXPECT_EQ(target.GetTexture("_RiverMask"), &mask);
  EXPECT_EQ(Utils::GetTexturePropertyNames(&target), (std::vector<std::string>{"_MainTex", "_RiverMask"}));
  EXPECT_TRUE(Utils::GetTexturePropertyNames(nullptr).empty());
}

}  // namespace materials
