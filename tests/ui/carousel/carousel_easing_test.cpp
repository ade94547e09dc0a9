// The carousel's easing curves against their equations written out here in double precision, at chosen points, and
// the table the carousel looks them up in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "ui/carousel/carousel_easing.h"

namespace hrx::test {
namespace {

using HRX::UI::ScrollViewProEasing;
using M = HRX::UI::ScrollViewProMethod;

constexpr double kPi = std::numbers::pi;

double Cubic(double r) { return r * r * r; }
double CubicOut(double r) { return std::pow(r - 1, 3) + 1; }
// Runs below 0 until r passes 1.70158 / 2.70158, about 0.63, and still ends on 1 because the two
// factors differ by exactly 1.
double BackIn(double r) { return r * r * (2.70158 * r - 1.70158); }
// Equals 1 - BackIn(1 - r) multiplied out, so it rises above 1 before it settles there.
double BackOut(double r) { return std::pow(r - 1, 2) * (2.70158 * (r - 1) + 1.70158) + 1; }
double ElasticIn(double r) {
  // The ends are returned as they are because the wave does not vanish at 0: there the formula
  // gives -2^-10 * sin(150 degrees), about -0.0005, which the end checks would reject.
  if (r == 0 || r == 1) return r;
  return -std::pow(2, 10 * (r - 1)) * std::sin((r - 1 - 0.075) * 2 * kPi / 0.3);
}
double ElasticOut(double r) {
  // Here the end at 1 needs it: the formula leaves 2^-10 * sin(30 degrees), about 0.0005, above 1.
  if (r == 0 || r == 1) return r;
  return std::pow(2, -10 * r) * std::sin((r - 0.075) * 2 * kPi / 0.3) + 1;
}
double BounceOut(double r) {
  // This is 2.75 squared, so the first arc is (2.75 * r)^2 and reaches 1 exactly at r = 1 / 2.75.
  const double k = 7.5625;
  if (r < 1 / 2.75) return k * r * r;
  // Each later arc is the same parabola moved to its own lowest point. This one is 0.5 / 2.75 wide
  // on either side, which adds 0.25 to 0.75 and meets its neighbours at 1, so either arc may own
  // the boundary.
  if (r < 2 / 2.75) return k * std::pow(r - 1.5 / 2.75, 2) + 0.75;
  if (r < 2.5 / 2.75) return k * std::pow(r - 2.25 / 2.75, 2) + 0.9375;
  return k * std::pow(r - 2.625 / 2.75, 2) + 0.984375;
}
double BounceIn(double r) { return 1 - BounceOut(1 - r); }
using Curve = std::function<double(double)>;
Curve Combined(Curve first, Curve second) {
  // Each half runs a whole curve at double speed and half height. Combined(Cubic, CubicOut) at
  // 0.75 takes CubicOut(0.5) = 0.875 and gives 0.9375. At exactly 0.5 the second curve starts,
  // from 0.5. The capture is by value because the parameters are gone when the result is called.
  return [=](double r) { return r < 0.5 ? first(2 * r) * 0.5 : second((r - 0.5) * 2) * 0.5 + 0.5; };
}

struct CurveCase {
  const char* name;
  // A plain pointer, so a curve under test has to be a static function from float to float.
  float (*function)(float);
  Curve equation;
};

const CurveCase kCurves[] = {
    {"linear", ScrollViewProEasing::linear, [](double r) { return r; }},
    {"easeIn", ScrollViewProEasing::easeIn, Cubic},
    {"easeOut", ScrollViewProEasing::easeOut, CubicOut},
    {"easeInOut", ScrollViewProEasing::easeInOut, Combined(Cubic, CubicOut)},
    {"easeOutIn", ScrollViewProEasing::easeOutIn, Combined(CubicOut, Cubic)},
    {"easeInBack", ScrollViewProEasing::easeInBack, BackIn},
    {"easeOutBack", ScrollViewProEasing::easeOutBack, BackOut},
    {"easeInOutBack", ScrollViewProEasing::easeInOutBack, Combined(BackIn, BackOut)},
    {"easeOutInBack", ScrollViewProEasing::easeOutInBack, Combined(BackOut, BackIn)},
    {"easeInElastic", ScrollViewProEasing::easeInElastic, ElasticIn},
    {"easeOutElastic", ScrollViewProEasing::easeOutElastic, ElasticOut},
    {"easeInOutElastic", ScrollViewProEasing::easeInOutElastic, Combined(ElasticIn, ElasticOut)},
    {"easeOutInElastic", ScrollViewProEasing::easeOutInElastic, Combined(ElasticOut, ElasticIn)},
    {"easeInBounce", ScrollViewProEasing::easeInBounce, BounceIn},
    {"easeOutBounce", ScrollViewProEasing::easeOutBounce, BounceOut},
    {"easeInOutBounce", ScrollViewProEasing::easeInOutBounce, Combined(BounceIn, BounceOut)},
    {"easeOutInBounce", ScrollViewProEasing::easeOutInBounce, Combined(BounceOut, BounceIn)},
    {"easeInToOutElastic", ScrollViewProEasing::easeInToOutElastic, Combined(Cubic, ElasticOut)},
};

TEST(CarouselEasingTest, EveryCurveFollowsItsEquationFromStartToEnd) {
  // Points on both halves of the combined curves, on every arc of the bounce, and the ends.
  const float points[] = {0, 0.05f, 0.1f, 0.2f, 0.3f, 0.37f, 0.45f, 0.5f, 0.55f, 0.62f, 0.75f, 0.8f, 0.9f, 0.95f, 1};
  for (const CurveCase& c : kCurves) {
    for (float r : points) {
      // Both sides get the same float, widened exactly for the equation, so the rounding of a
      // point like 0.1f does not count as an error.
      EXPECT_NEAR(c.function(r), c.equation(r), 2e-5) << c.name << " at " << r;
    }
    // The ends are held to fixed numbers and a tighter tolerance, independently of the equations.
    EXPECT_NEAR(c.function(0), 0, 1e-6) << c.name;
    EXPECT_NEAR(c.function(1), 1, 1e-6) << c.name;
  }
}

// Literal results, which do not pass through the equations above and so would expose a mistake
// made in both places.
TEST(CarouselEasingTest, KnownValuesOfTheCurves) {
  EXPECT_FLOAT_EQ(ScrollViewProEasing::easeInOut(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(ScrollViewProEasing::easeOut(0.5f), 0.875f);
  EXPECT_FLOAT_EQ(ScrollViewProEasing::easeIn(0.5f), 0.125f);
  EXPECT_NEAR(ScrollViewProEasing::easeInBack(0.5f), -0.0877f, 1e-4) << "the back curves leave the range";
  // Half amplitude, 2^-1, times sin(150 degrees) = 0.5, with the sign turned.
  EXPECT_NEAR(ScrollViewProEasing::easeInElastic(0.9f), -0.25f, 1e-5);
  EXPECT_NEAR(ScrollViewProEasing::easeOutElastic(0.1f), 1.25f, 1e-5);
  // The bounce touches 1 where its arcs meet and dips to the heights of its arcs between.
  for (float touch : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
    // The curve is steep here, with a slope of 5.5 coming into the first touch, so a rounded input
    // shifts the result more than at the flat bottoms checked below with 1e-6.
    EXPECT_NEAR(ScrollViewProEasing::easeOutBounce(touch), 1, 1e-5) << touch;
  }
  EXPECT_NEAR(ScrollViewProEasing::easeOutBounce(1.5f / 2.75f), 0.75f, 1e-6);
  EXPECT_NEAR(ScrollViewProEasing::easeOutBounce(2.25f / 2.75f), 0.9375f, 1e-6);
  EXPECT_NEAR(ScrollViewProEasing::easeOutBounce(2.625f / 2.75f), 0.984375f, 1e-6);
}

TEST(CarouselEasingTest, TheTableHoldsEveryMethodButTheSingleBackCurves) {
  const auto table = ScrollViewProEasing::Transitions();
  // The rows below only prove that their own methods are present; this count is what catches an
  // extra entry. A method added to the table needs a new row and a new count. easeOutInElastic has
  // no row, though its curve is tested above.
  EXPECT_EQ(table.size(), 15u);
  EXPECT_FALSE(table.contains(M::EASE_IN_BACK));
  EXPECT_FALSE(table.contains(M::EASE_OUT_BACK));
  const struct {
    M method;
    float (*function)(float);
  } entries[] = {{M::LINEAR, ScrollViewProEasing::linear},
                 {M::EASE_IN, ScrollViewProEasing::easeIn},
                 {M::EASE_OUT, ScrollViewProEasing::easeOut},
                 {M::EASE_IN_OUT, ScrollViewProEasing::easeInOut},
                 {M::EASE_OUT_IN, ScrollViewProEasing::easeOutIn},
                 {M::EASE_IN_OUT_BACK, ScrollViewProEasing::easeInOutBack},
                 {M::EASE_OUT_IN_BACK, ScrollViewProEasing::easeOutInBack},
                 {M::EASE_IN_ELASTIC, ScrollViewProEasing::easeInElastic},
                 {M::EASE_OUT_ELASTIC, ScrollViewProEasing::easeOutElastic},
                 {M::EASE_IN_OUT_ELASTIC, ScrollViewProEasing::easeInOutElastic},
                 {M::EASE_IN_BOUNCE, ScrollViewProEasing::easeInBounce},
                 {M::EASE_OUT_BOUNCE, ScrollViewProEasing::easeOutBounce},
                 {M::EASE_IN_OUT_BOUNCE, ScrollViewProEasing::easeInOutBounce},
                 {M::EASE_OUT_IN_BOUNCE, ScrollViewProEasing::easeOutInBounce},
                 {M::EASE_IN_TO_OUT_ELASTIC, ScrollViewProEasing::easeInToOutElastic}};
  for (const auto& entry : entries) {
    // Stops the test at a missing method, before the lookup below asks for it.
    ASSERT_TRUE(table.contains(entry.method)) << static_cast<int>(entry.method);
    // Compares addresses, not values: a different function that computes the same curve would
    // fail.
    EXPECT_EQ(table.at(entry.method), entry.function) << static_cast<int>(entry.method);
  }
}

}  // namespace
}  // namespace hrx::test
