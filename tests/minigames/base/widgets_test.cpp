/*
 * Checks three small widgets through scene objects built by hand. The lookup and callback of a
 * scroll row and the tab-joined print are read back directly or from captured log lines. The
 * outline tests build a collider and a line renderer on one object, let the generator start, and
 * compare both the line's points and drawn pixels with coordinates worked out from the object's
 * position and scale.
 */
#include "minigames/base/widgets.h"

#include <gtest/gtest.h>

#include "gfx_test.h"
#include "log_capture.h"
#include "platform/core/numbers.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace {

using mq::MiniGameBase::ObjEx;
using mq::MiniGameBase::OutlineGenerator;
using mq::MiniGameBase::ScrollRectItem;

class WidgetsTest : public hrx::test::ClientTest {};

TEST_F(WidgetsTest, ScrollRectItemFindsByNameAndByIndexFromOne) {
  auto& object = platform::SceneObject::Create("Row");
  auto& a = platform::SceneObject::Create("A");
  auto& b = platform::SceneObject::Create("B");
  auto& item = object.AddComponent<ScrollRectItem>();
  EXPECT_EQ(item.Length(), 0);
  item.names = {"first", "second", "first"};
  item.refObjects = {&a, &b, &b};
  // The name "first" stands at places 1 and 3 with different objects, so this pins that the
  // earliest match wins.
  EXPECT_EQ(item.Get("first"), &a);
  EXPECT_EQ(item.Get("second"), &b);
  EXPECT_EQ(item.Get("none"), nullptr);
  EXPECT_EQ(item.Get(1), &a);
  EXPECT_EQ(item.Get(0), nullptr);
  // With three entries the valid indices are 1 to 3; one past the end gives null, as zero does.
  EXPECT_EQ(item.Get(4), nullptr);
  EXPECT_EQ(item.Length(), 3);
  std::string delivered;
  item.InvokeFunc = [&](const std::string& name, ScrollRectItem& from) { delivered = name + "@" + from.Owner().Name(); };
  item.Deliver("Pick");
  EXPECT_EQ(delivered, "Pick@Row");
}

TEST_F(WidgetsTest, PrintJoinsTheValuesByTabsAfterTheTime) {
  hrx::test::LogCapture log;
  StepFrames(5, 0.5);
  const std::vector<platform::Value> values{platform::Value(1), platform::Value(), platform::Value("a")};
  ObjEx::Print(&values);
  // A null list must log nothing, which is why one line in total is expected below.
  ObjEx::Print(nullptr);
  const auto lines = log.Messages();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], platform::FormatDouble(platform::Time::SinceStart()) + ":1\tnull\ta");
}

class OutlineTest : public hrx::test::GfxTest {};

TEST_F(OutlineTest, TheColliderOutlineIsDrawnClosedInWorldSpace) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.SetTag("MainCamera");
  eye.Transform().SetPosition({0, 0, -10});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 3;  // 80 pixels a unit, the origin at (160, 240)
  camera.backgroundColor = platform::Color::FromBytes(235, 230, 215);

  auto& shape = platform::SceneObject::Create("Plank");
  // The object stays inactive while its parts are added, so the generator first wakes when the
  // collider and the line are both there to be found.
  shape.SetActive(false);
  shape.Transform().SetPosition({0.5f, 0, 3});
  shape.Transform().SetLocalScale({2, 1, 1});
  auto& collider = shape.AddComponent<platform::PolygonCollider2D>();
  collider.SetPoints({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
  shape.AddComponent<platform::LineRenderer>();
  auto& outline = shape.AddComponent<OutlineGenerator>();
  shape.SetActive(true);
  ASSERT_EQ(outline.polygonCollider.Get(), &collider);
  Draw();
  Keep("outline_generator");

  const auto& positions = outline.lineRenderer->GetPositions();
  ASSERT_EQ(positions.size(), 5u);
  // World x is 0.5 + 2 * -0.5 = -0.5 for the left corners and 0.5 + 2 * 0.5 = 1.5 for the right
  // ones; the height keeps scale 1.
  EXPECT_EQ(positions[0], platform::Vector3(-0.5f, -0.5f, 0));
  EXPECT_EQ(positions[2], platform::Vector3(1.5f, 0.5f, 0));
  EXPECT_EQ(positions[4], platform::Vector3(-0.5f, -0.5f, 3)) << "the closing point keeps its depth";
  EXPECT_EQ(outline.lineRenderer->startWidth, 0.2f);
  EXPECT_EQ(outline.lineRenderer->endColor, platform::Color(0, 0, 0, 1));
  // Black along the left side and the top; the inside and the outside untouched.
  EXPECT_TRUE(hrx::test::Near(Pixel(160 - 40, 240), {0, 0, 0, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(160 + 40, 240 + 40), {0, 0, 0, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(160 + 40, 240), {235, 230, 215, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(160 - 60, 240), {235, 230, 215, 255}));
  // The line is 0.2 wide, so it reaches 0.1 units, or 8 pixels, beyond the shape. The outer corner
  // lies 48 pixels from the origin both ways, and 47 is just inside it.
  EXPECT_TRUE(hrx::test::Near(Pixel(160 - 47, 240 - 47), {0, 0, 0, 255})) << "the corner where it closes is whole";

  // Drawn once at start: a changed collider shows after UpdateOutline.
  collider.SetPoints({{0, 0}, {0.5f, 0}, {0, 0.5f}});
  StepFrame();
  EXPECT_EQ(positions.size(), 5u);
  outline.UpdateOutline();
  // Three collider points plus the repeated first one.
  EXPECT_EQ(outline.lineRenderer->PositionCount(), 4);
}

TEST_F(OutlineTest, AnObjectWithoutColliderOrLineReportsItOnceAtStart) {
  hrx::test::LogCapture log;
  auto& lone = platform::SceneObject::Create("Lone");
  auto& line = lone.AddComponent<platform::LineRenderer>();
  auto& outline = lone.AddComponent<OutlineGenerator>();
  StepFrames(3);
  EXPECT_EQ(log.Count("Polygon collider or line renderer is not assigned.", platform::LogType::kError), 1);
  outline.UpdateOutline();
  // Without a collider an explicit update must leave the line empty.
  EXPECT_EQ(line.PositionCount(), 0);
}

}  // namespace
