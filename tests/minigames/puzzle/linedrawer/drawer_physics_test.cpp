// The drawer against the real 2D world: obstacles found by line casts on the drawer's layers, and a finished line
// that becomes a falling polygon body.
#include <gtest/gtest.h>

#include "minigames/puzzle/linedrawer/lines_drawer.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "support/client_test.h"

namespace {

using mq::SaveDog::LinesDrawer;
using platform::Vector2;

class DrawerPhysicsTest : public hrx::test::ClientTest {
 protected:
  platform::BoxCollider2D& Static(const std::string& name, Vector2 at, Vector2 scale) {
    auto& object = platform::SceneObject::Create(name);
    object.Transform().SetPosition({at.x, at.y, 0});
    object.Transform().SetLocalScale({scale.x, scale.y, 1});
    return object.AddComponent<platform::BoxCollider2D>();
  }

  LinesDrawer::Services Services() {
    return {.screenToWorld = [](Vector2 s) { return s; },
            .lineCast =
                [](Vector2 a, Vector2 b, std::int32_t mask) {
                  return platform::Physics2D::Linecast(a, b, static_cast<std::uint32_t>(mask)).has_value();
                },
            .uiActive = {},
            .startSaveDogGame = [this] { ++starts; },
            .fireEvent = {},
            .hideLineDrawColliders = {}};
  }
  int starts = 0;
};

TEST_F(DrawerPhysicsTest, AWallOnTheCastLayersCutsTheStrokeAndOneOnAnotherLayerDoesNot) {
  Static("wall", {5, 0}, {0.5f, 6});
  auto& ghost = Static("ghost", {2, 0}, {0.5f, 6});
  ghost.Owner().SetLayer(9);  // where finished lines lie: never an obstacle
  LinesDrawer drawer(Services(), 9);
  drawer.Update(true, false, {0, 0});
  drawer.Update(false, false, {3, 0});
  EXPECT_FALSE(drawer.isHit) << "through the line layer";
  drawer.Update(false, false, {7, 0});
  EXPECT_TRUE(drawer.isHit);
  EXPECT_EQ(drawer.currentLine->Count(), 2u);
}

TEST_F(DrawerPhysicsTest, AFinishedLineFallsOntoTheGroundAsAPolygonBody) {
  Static("ground", {0, -5}, {40, 1});
  LinesDrawer drawer(Services(), 9);
  drawer.Update(true, false, {-2, 0});
  for (float x : {-1.0f, 0.0f, 1.0f, 2.0f}) drawer.Update(false, false, {x, 0});
  drawer.Update(false, true, {2, 0});
  ASSERT_EQ(drawer.Lines().size(), 1u);
  EXPECT_EQ(starts, 1);
  const auto& line = *drawer.Lines()[0];

  // The scene's line object takes the outline and the drawer's physics switch.
  auto& object = platform::SceneObject::Create("Line(Clone)");
  object.SetLayer(line.layer);
  object.AddComponent<platform::PolygonCollider2D>().SetPoints(line.colliderPath);
  auto& body = object.AddComponent<platform::Rigidbody2D>();
  body.bodyType = line.simulated ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kKinematic;
  StepFrames(150);
  // Half the ground's height above its centre, plus half the line's width.
  EXPECT_NEAR(object.Transform().Position().y, -4.5f + LinesDrawer::REAL_LINE_WIDTH / 2, 0.05f);
}

}  // namespace
