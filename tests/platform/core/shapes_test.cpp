/*
 * Checks the edges of an integer rectangle with a negative width, and how a default box grows
 * around a point and then another box.
 */
#include <gtest/gtest.h>

#include "platform/math/shapes.h"

namespace {

using platform::Bounds;
using platform::Vector3;

TEST(ShapesTest, IntegerRectanglesWithNegativeSizesHaveOrderedEdges) {
  const platform::RectInt r{5, 6, -2, 3};
  EXPECT_EQ(r.xMin(), 3);
  EXPECT_EQ(r.xMax(), 5);
  EXPECT_EQ(r.yMin(), 6);
  EXPECT_EQ(r.yMax(), 9);
}

TEST(ShapesTest, BoxesGrowToHoldPointsAndBoxes) {
  Bounds box;
  box.Encapsulate(Vector3(2, -2, 4));
  EXPECT_EQ(box.Min(), Vector3(0, -2, 0));
  EXPECT_EQ(box.Max(), Vector3(2, 0, 4));
  // The braces give centre and extents, so x reaches 10 + 1 = 11.
  box.Encapsulate(Bounds{{10, 0, 0}, {1, 1, 1}});
  EXPECT_EQ(box.Max(), Vector3(11, 1, 4));
  EXPECT_EQ(Bounds::FromMinMax({0, 0, 0}, {2, 4, 6}).extents, Vector3(1, 2, 3));
}

}  // namespace
