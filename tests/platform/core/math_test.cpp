// The engine's conventions: left-handed, y up, +z forward, Euler angles applied z, then x, then y.
#include <gtest/gtest.h>

#include "platform/math/math.h"

namespace platform {
namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b) {
  if (glm::length(a - b) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

TEST(MathTest, RotationsFollowTheEngineConventions) {
  // A positive turn about y takes forward to the right; about x takes forward down; about z takes right up.
  EXPECT_TRUE(Near(Rotate(Euler(0, 90, 0), vec::kForward), vec::kRight));
  EXPECT_TRUE(Near(Rotate(Euler(90, 0, 0), vec::kForward), vec::kDown));
  EXPECT_TRUE(Near(Rotate(Euler(0, 0, 90), vec::kRight), vec::kUp));
  // Order z, x, y: the combined rotation equals y * x * z.
  const Quaternion combined = Euler(30, 40, 50);
  const Quaternion byHand = AngleAxis(40, vec::kUp) * AngleAxis(30, vec::kRight) * AngleAxis(50, vec::kForward);
  EXPECT_TRUE(ApproximatelyEqual(combined, byHand));

  for (const Vector3& angles : {Vector3(30, 40, 50), Vector3(350, 10, 200), Vector3(0, 270, 0), Vector3(85, 0, 45)}) {
    EXPECT_TRUE(Near(EulerAngles(Euler(angles)), angles)) << angles.x << " " << angles.y << " " << angles.z;
  }
  // Looking straight down folds the roll into the heading and still gives the same rotation.
  const Quaternion down = Euler(90, 30, 20);
  EXPECT_TRUE(ApproximatelyEqual(Euler(EulerAngles(down)), down));

  EXPECT_TRUE(ApproximatelyEqual(LookRotation(vec::kRight), Euler(0, 90, 0)));
  EXPECT_TRUE(ApproximatelyEqual(LookRotation(Vector3(0)), IdentityQuaternion()));
  EXPECT_TRUE(Near(Rotate(LookRotation(vec::kUp), vec::kForward), vec::kUp));
  EXPECT_NEAR(Angle(IdentityQuaternion(), Euler(0, 90, 0)), 90.0f, 1e-3f);
  const Quaternion q = MakeQuaternion(0.1f, 0.2f, 0.3f, 0.9f);
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.w, 0.9f);
}

TEST(MathTest, MatricesAndScalarHelpers) {
  const Matrix4 m = TRS(Vector3(1, 2, 3), Euler(0, 90, 0), Vector3(2, 2, 2));
  EXPECT_TRUE(Near(MultiplyPoint(m, vec::kForward), Vector3(3, 2, 3)));
  EXPECT_TRUE(Near(MultiplyVector(m, vec::kForward), Vector3(2, 0, 0)));

  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Repeat(-1, 3), 2);
  EXPECT_FLOAT_EQ(PingPong(4, 3), 2);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10);
  EXPECT_EQ(Normalized(Vector3(0, 0, 1e-6f)), Vector3(0));
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathTest, ColoursAreFourFloats) {
  const Color c = Color::FromBytes(255, 128, 0, 51);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 0.2f);
  EXPECT_EQ(ToColor32(c), (Color32{255, 128, 0, 51}));
  EXPECT_EQ(ToColor32(Color{2, -1, 0.5f, 1}), (Color32{255, 0, 128, 255}));
  EXPECT_TRUE(ApproximatelyEqual(Lerp(Color::Black(), Color::White(), 0.5f), Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Color{}.a, 1.0f);
}

}  // namespace
}  // namespace platform
