// The ring-tower stack built from a level's masks on bare objects: one ring a frame, spacing, turns, colours, the
// disc and the pole; the hidden rings past the fortieth and their reveal; the top intact ring; a second build.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/road_builder.h"
#include "platform/physics/collider.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

class RoadBuilderTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::FrameLoop::SetTargetFrameRate(0);
    auto& game = platform::SceneObject::Create("Game");
    entry_ = &game.AddComponent<RidoDevodLevelEnter>();
    core_ = &platform::SceneObject::Create("Core", &game.Transform());
    pole_ = &platform::SceneObject::Create("Pole", &game.Transform());
    // The templates are live objects outside the stack (copies keep their active state); the ring gets its segment
    // after its Figure, so only the copies build their segments.
    ring_ = &platform::SceneObject::Create("ring8");
    ring_->AddComponent<Figure>();
    auto& segment = platform::SceneObject::Create("Segment", &ring_->Transform());
    segment.Transform().SetLocalPosition({0, 0, 1});
    segment.AddComponent<FigurePart>();
    segment.AddComponent<platform::BoxCollider>().isTrigger = true;
    finish_ = &platform::SceneObject::Create("Finish");
    finish_->AddComponent<FinishLine>();
    builder_ = &game.AddComponent<RoadBuilder>();
    builder_->m_objCore = core_;
    builder_->m_objCylinder = pole_;
    builder_->m_prefFinish = finish_;
    skin_.colObj1 = {1, 0, 0, 1};
    skin_.colObj2 = {0, 0, 1, 1};
    skin_.colWall = {0, 0, 0, 1};
  }
  void Rings(int count) { entry_->brickList.assign(static_cast<std::size_t>(count), {1, 0, 0}); }
  Figure& RingAt(std::size_t i) const { return *core_->Transform().GetChild(i).Owner().GetComponent<Figure>(); }

  RidoDevodLevelEnter* entry_ = nullptr;
  platform::SceneObject* core_ = nullptr;
  platform::SceneObject* pole_ = nullptr;
  platform::SceneObject* ring_ = nullptr;
  platform::SceneObject* finish_ = nullptr;
  RoadBuilder* builder_ = nullptr;
  Skin skin_;
};

TEST_F(RoadBuilderTest, ThreeRingsComeOneAFrameAndEndOnTheDiscWithThePoleThroughThem) {
  Rings(3);
  EXPECT_EQ(builder_->Build(1, skin_, ring_), 3);
  EXPECT_EQ(core_->Transform().ChildCount(), 1u);  // the first ring at once
  StepFrames(3);
  ASSERT_EQ(core_->Transform().ChildCount(), 4u);
  struct Expected {
    float y, turn, red;
  };
  const Expected rings[] = {{0, 0, 1}, {-0.28f, 2, 0.5f}, {-0.56f, 4, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    Figure& ring = RingAt(i);
    EXPECT_NEAR(ring.Transform().LocalPosition().y, rings[i].y, 1e-6f) << i;
    const platform::Vector3 forward = ring.Transform().Forward();
    EXPECT_NEAR(std::atan2(forward.x, forward.z), std::remainder(rings[i].turn, 2 * platform::kPi), 1e-4f) << i;
    EXPECT_FLOAT_EQ(ring.m_c1.r, rings[i].red) << i;
    EXPECT_EQ(ring.m_parts.size(), 8u);
    EXPECT_TRUE(ring.m_parts[0]->m_wall);
    EXPECT_FALSE(ring.m_parts[1]->m_wall);
    const float s = ring.Transform().LocalScale().x;
    EXPECT_TRUE(s >= 0.9f && s <= 1.1f) << s;
  }
  platform::SceneObject& disc = core_->Transform().GetChild(3).Owner();
  EXPECT_NE(disc.GetComponent<FinishLine>(), nullptr);
  EXPECT_NEAR(disc.Transform().LocalPosition().y, -0.84f, 1e-6f);
  EXPECT_NEAR(pole_->Transform().LocalScale().y, 0.98f, 1e-6f);
  EXPECT_NEAR(pole_->Transform().LocalPosition().y, -0.14f, 1e-6f);
}

TEST_F(RoadBuilderTest, TheTemplatesSpacingPlacesRingsDiscAndPole) {
  builder_->m_offset = 0.5f;
  Rings(3);
  builder_->Build(1, skin_, ring_);
  StepFrames(3);
  ASSERT_EQ(core_->Transform().ChildCount(), 4u);
  EXPECT_NEAR(RingAt(2).Transform().LocalPosition().y, -1.0f, 1e-6f);
  EXPECT_NEAR(core_->Transform().GetChild(3).LocalPosition().y, -1.5f, 1e-6f);
  // 0.5 x (3 + 4) / 2 high, centred that far down and three spacings up.
  EXPECT_NEAR(pole_->Transform().LocalScale().y, 1.75f, 1e-6f);
  EXPECT_NEAR(pole_->Transform().LocalPosition().y, -0.25f, 1e-6f);
}

TEST_F(RoadBuilderTest, FortyFiveRingsShowFortyAndEachBurstRevealsTheNextInOrder) {
  Rings(45);
  builder_->Build(1, skin_, ring_);
  StepFrames(45);
  ASSERT_EQ(core_->Transform().ChildCount(), 46u);
  for (std::size_t i = 0; i < 45; ++i) EXPECT_EQ(RingAt(i).Owner().ActiveSelf(), i < 40) << i;
  // A hidden ring was built and masked before it was hidden.
  ASSERT_EQ(RingAt(44).m_parts.size(), 8u);
  EXPECT_TRUE(RingAt(44).m_parts[0]->m_wall);
  for (std::size_t revealed = 40; revealed < 45; ++revealed) {
    builder_->UpdateVisible();
    EXPECT_TRUE(RingAt(revealed).Owner().ActiveSelf()) << revealed;
    if (revealed + 1 < 45) EXPECT_FALSE(RingAt(revealed + 1).Owner().ActiveSelf()) << revealed;
  }
  // The top ring burst: it lingers a second without segments, and the next ring is the top one.
  RingAt(0).KillMe();
  EXPECT_NEAR(builder_->TopFigurePos().y, -0.28f, 1e-5f);
}

TEST_F(RoadBuilderTest, ASecondBuildLeavesOnlyItsOwnStackAndNoRingsBuildNothing) {
  Rings(5);
  builder_->Build(1, skin_, ring_);
  StepFrames(2);
  Rings(2);
  builder_->Build(1, skin_, ring_);
  StepFrames(5);
  EXPECT_EQ(core_->Transform().ChildCount(), 3u);
  Rings(0);
  EXPECT_EQ(builder_->Build(1, skin_, ring_), 0);
  StepFrames(2);
  EXPECT_EQ(core_->Transform().ChildCount(), 0u);
  EXPECT_EQ(builder_->TopFigurePos().y, 0);
}

}  // namespace
}  // namespace mq::RidoDevod
