/*
 * Checks by worked values that rectangles order their edges for negative sizes and that boxes grow
 * to enclose added points and boxes.
 */
#include <gtest/gtest.h>

#include "platform/math/shapes.h"

namespace {

using platform::Bounds;
using platform::Rect;
using platform::Vector3;

TEST(ShapesTest, RectanglesWithNegativeSizesHaveOrderedEdges) {
  const Rect r{4, 6, -3, -4};
  EXPECT_EQ(r.xMin(), 1);
  EXPECT_EQ(r.xMax(), 4);
  EXPECT_EQ(r.yMin(), 2);
  EXPECT_EQ(Rect::MinMax(1, 2, 4, 6), (Rect{1, 2, 3, 4}));
  EXPECT_EQ((platform::RectInt{5, 5, -2, 3}).xMin(), 3);
}

TEST(ShapesTest, BoxesGrowToHoldPointsAndBoxes) {
  Bounds box;
  box.Encapsulate(Vector3(2, -2, 4));
  // A new box sits at the origin, which stays enclosed: min.x is 0, not 2.
  EXPECT_EQ(box.min(), Vector3(0, -2, 0));
  EXPECT_EQ(box.max(), Vector3(2, 0, 4));
  box.Encapsulate(Bounds({10, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(box.max(), Vector3(11, 1, 4));
  EXPECT_EQ(Bounds::FromMinMax({0, 0, 0}, {2, 4, 6}).extents, Vector3(1, 2, 3));
}

}  // namespace
