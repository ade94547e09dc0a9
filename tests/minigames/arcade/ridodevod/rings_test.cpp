// The ring-tower rings on bare objects: segments made around the ring, walls from the mask, the burst that sends the
// segments off, the wall pulse, and the tables of ring templates and skins.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/rings.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

using platform::Vector3;

class RingsTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::FrameLoop::SetTargetFrameRate(0);
    stack_ = &platform::SceneObject::Create("Stack");
    core_ = &platform::SceneObject::Create("Core", &stack_->Transform());
  }
  // A ring at height y with one segment one unit out along +z, as a template holds it.
  Figure& MakeRing(float y) {
    auto& ring = platform::SceneObject::Create("ring8", &core_->Transform());
    ring.Transform().SetLocalPosition({0, y, 0});
    auto& segment = platform::SceneObject::Create("Segment", &ring.Transform());
    segment.Transform().SetLocalPosition({0, 0, 1});
    segment.AddComponent<FigurePart>();
    segment.AddComponent<platform::BoxCollider>().isTrigger = true;
    segment.AddComponent<platform::Rigidbody>().SetIsKinematic(true);
    ring.AddComponent<EffectProc>();
    return ring.AddComponent<Figure>();
  }

  platform::SceneObject* stack_ = nullptr;
  platform::SceneObject* core_ = nullptr;
};

TEST_F(RingsTest, EightSegmentsGoRoundEveryFortyFiveDegreesAndTheMaskMakesWalls) {
  Figure& ring = MakeRing(-0.28f);
  ASSERT_EQ(ring.m_parts.size(), 8u);
  EXPECT_EQ(&ring.m_parts[0]->Owner(), &ring.Transform().GetChild(0).Owner());
  for (std::size_t k = 0; k < 8; ++k) {
    const Vector3 at = ring.m_parts[k]->Transform().Position();
    const float angle = static_cast<float>(k) * 45.0f * platform::kDeg2Rad;
    EXPECT_NEAR(at.x, std::sin(angle), 1e-5f) << k;
    EXPECT_NEAR(at.z, std::cos(angle), 1e-5f) << k;
    EXPECT_NEAR(at.y, -0.28f, 1e-6f) << k;
  }
  ring.SetMask({1, 1, 1}, platform::Color::White(), platform::Color::Red());
  int walls = 0;
  for (const auto& part : ring.m_parts) {
    const bool wall = part->m_wall;
    EXPECT_EQ(part->GetComponent<platform::Collider>()->isTrigger, !wall);
    walls += wall ? 1 : 0;
  }
  EXPECT_EQ(walls, 3);
  EXPECT_TRUE(ring.m_parts[2]->m_wall);
  EXPECT_FALSE(ring.m_parts[3]->m_wall);
}

TEST_F(RingsTest, ABurstSendsTheSegmentsOffTheStackAndTheyGoInTheirTime) {
  Figure& ring = MakeRing(0);
  const platform::Handle<platform::SceneObject> ringObj(ring.Owner());
  ring.KillMe();
  EXPECT_TRUE(ring.IsKilled());
  EXPECT_EQ(ring.Transform().ChildCount(), 0u);
  EXPECT_EQ(stack_->Transform().ChildCount(), 1u + 8u);
  auto* body = stack_->Transform().GetChild(1).Owner().GetComponent<platform::Rigidbody>();
  EXPECT_FALSE(stack_->Transform().GetChild(1).Owner().GetComponent<platform::Collider>()->enabled);
  StepFrames(3, 0.02);
  EXPECT_GT(body->Velocity().y, 0);
  StepFrames(60, 0.02);
  EXPECT_FALSE(ringObj);
  EXPECT_EQ(stack_->Transform().ChildCount(), 9u);
  StepFrames(100, 0.02);
  EXPECT_EQ(stack_->Transform().ChildCount(), 1u);
}

TEST_F(RingsTest, AWallPulseWidensTheRingOnceAtATime) {
  Figure& ring = MakeRing(0);
  ring.ScaleEffect();
  ring.ScaleEffect();
  EXPECT_EQ(ring.GetComponent<EffectProc>()->listEffects.size(), 2u);
  StepFrames(6, 0.02);
  EXPECT_NEAR(ring.Transform().LocalScale().x, 1.2f, 1e-4f);
  EXPECT_NEAR(ring.Transform().LocalScale().y, 1.0f, 1e-6f);
  StepFrames(10, 0.02);
  EXPECT_NEAR(ring.Transform().LocalScale().z, 1.0f, 1e-4f);
  EXPECT_FALSE(ring.GetComponent<EffectProc>()->HasEffects());
}

TEST_F(RingsTest, TheLevelsRingTemplateIsFoundByNameAndSkinsRepeatOverTheLevels) {
  auto& tables = platform::SceneObject::Create("Tables");
  auto& shapes = tables.AddComponent<ShapeMan>();
  auto& ring10 = platform::SceneObject::Create("ring10");
  auto& ring12 = platform::SceneObject::Create("ring12");
  shapes.m_list = {&ring10, &ring12};
  auto& entry = tables.AddComponent<RidoDevodLevelEnter>();
  entry.shapeName = "ring12";
  EXPECT_EQ(ShapeMan::Instance()->GetShape(), &ring12);
  entry.shapeName = "ring9";
  EXPECT_EQ(ShapeMan::Instance()->GetShape(), nullptr);

  auto& skins = tables.AddComponent<SkinMan>();
  skins.m_list.resize(4);
  for (int i = 0; i < 4; ++i) skins.m_list[static_cast<std::size_t>(i)].colBall.r = static_cast<float>(i);
  EXPECT_EQ(SkinMan::Instance()->GetSkin(7).colBall.r, 3);
  EXPECT_EQ(SkinMan::Instance()->GetSkin(8).colBall.r, 0);
}

}  // namespace
}  // namespace mq::RidoDevod
