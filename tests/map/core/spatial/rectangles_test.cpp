// The debug rectangle that shows which strips leave and enter a moving float rectangle.
#include <gtest/gtest.h>

#include "map/core/spatial/rectangles.h"
#include "support/client_test.h"

namespace {

using HRX::Map::RectangleMoveDebugger;
using platform::Rect;

class RectangleMoveDebuggerTest : public hrx::test::ClientTest {};

TEST_F(RectangleMoveDebuggerTest, MovesSplitIntoHideAndShowStrips) {
  RectangleMoveDebugger::CreateTestCase({0, 0, 0});
  RectangleMoveDebugger* debugger = RectangleMoveDebugger::testCase();
  ASSERT_NE(debugger, nullptr);
  EXPECT_EQ(debugger->Owner().Transform().Position(), (platform::Vector3{0, 0, 0}));

  struct Case {
    platform::Vector3 to;
    Rect hideX, showX, hideZ, showZ;
  };
  const Case cases[] = {
      // Right and down from (0, 0) with a 10 x 10 rectangle.
      {{3, 0, -2}, {0, 0, 3, 10}, {10, -2, 3, 10}, {0, 8, 10, 2}, {3, -2, 10, 2}},
      // Left only, from (3, -2): the z strips are cleared.
      {{1, 0, -2}, {11, -2, 2, 10}, {1, -2, 2, 10}, {}, {}},
      // Up only, from (1, -2).
      {{1, 0, 4}, {}, {}, {1, -2, 10, 6}, {1, 8, 10, 6}},
  };
  for (const Case& c : cases) {
    RectangleMoveDebugger::CreateTestCase(c.to);  // later calls move the same rectangle
    EXPECT_EQ(RectangleMoveDebugger::testCase(), debugger);
    EXPECT_EQ(debugger->mHideXRect, c.hideX) << c.to.x << "," << c.to.z;
    EXPECT_EQ(debugger->mShowXRect, c.showX) << c.to.x << "," << c.to.z;
    EXPECT_EQ(debugger->mHideZRect, c.hideZ) << c.to.x << "," << c.to.z;
    EXPECT_EQ(debugger->mShowZRect, c.showZ) << c.to.x << "," << c.to.z;
    EXPECT_EQ(debugger->mAnchorPos, c.to);
  }
}

}  // namespace
