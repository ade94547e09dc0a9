// The ring-tower rings on bare objects: segments made around the ring, walls from the mask, the burst that sends the
// segments off, the wall pulse, the finish disc met by a fireball and by ink, and the tables of ring templates and
// skins.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/ink.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/rings.h"
#include "minigames/arcade/ridodevod/road_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

using platform::Vector3;

// Rings and discs hang under the core, and the core under the stack. The two levels matter because
// a burst ring hands its segments to the stack, where they outlive the ring.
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
    // The Figure goes on last because it builds its segments from the one it finds when added.
    // Callers can therefore read all eight in m_parts as soon as this returns.
    auto& ring = platform::SceneObject::Create("ring8", &core_->Transform());
    ring.Transform().SetLocalPosition({0, y, 0});
    auto& segment = platform::SceneObject::Create("Segment", &ring.Transform());
    segment.Transform().SetLocalPosition({0, 0, 1});
    segment.AddComponent<FigurePart>();
    segment.AddComponent<platform::BoxCollider>().isTrigger = true;
    // A kinematic body is not pulled down by gravity, so the segment keeps its place in the
    // standing ring.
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
    // Segment 0 keeps the template's place at x 0, z 1, and the angle grows from +z towards +x:
    // segment 2, at 90 degrees, stands at x 1, z 0.
    const float angle = static_cast<float>(k) * 45.0f * platform::kDeg2Rad;
    EXPECT_NEAR(at.x, std::sin(angle), 1e-5f) << k;
    EXPECT_NEAR(at.z, std::cos(angle), 1e-5f) << k;
    EXPECT_NEAR(at.y, -0.28f, 1e-6f) << k;
  }
  // The mask names only the first three of eight segments; the other five stay ordinary. A wall's
  // collider is solid and an ordinary segment's is a trigger, which the loop checks for each one.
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
  // The ring is destroyed while the test runs, so its end is read from this handle; the plain
  // reference must not be used after that.
  const platform::Handle<platform::SceneObject> ringObj(ring.Owner());
  ring.KillMe();
  EXPECT_TRUE(ring.IsKilled());
  EXPECT_EQ(ring.Transform().ChildCount(), 0u);
  // The 1 is the core, which stays the stack's first child, so child 1 is the first segment sent
  // off.
  EXPECT_EQ(stack_->Transform().ChildCount(), 1u + 8u);
  auto* body = stack_->Transform().GetChild(1).Owner().GetComponent<platform::Rigidbody>();
  // The collider is off as soon as the ring bursts, before any frame has run, so a flying segment
  // makes no more contacts.
  EXPECT_FALSE(stack_->Transform().GetChild(1).Owner().GetComponent<platform::Collider>()->enabled);
  StepFrames(3, 0.02);
  EXPECT_GT(body->Velocity().y, 0);
  // By now 63 frames of 0.02 have run, 1.26 seconds: the emptied ring is gone while its eight
  // segments still fly.
  StepFrames(60, 0.02);
  EXPECT_FALSE(ringObj);
  EXPECT_EQ(stack_->Transform().ChildCount(), 9u);
  // At 3.26 seconds the segments have gone too and only the core is left. The body pointer taken
  // above is dead by then.
  StepFrames(100, 0.02);
  EXPECT_EQ(stack_->Transform().ChildCount(), 1u);
}

TEST_F(RingsTest, AWallPulseWidensTheRingOnceAtATime) {
  Figure& ring = MakeRing(0);
  ring.ScaleEffect();
  // One pulse is two effects, so a second call during the pulse must add nothing; otherwise the
  // list would hold four.
  ring.ScaleEffect();
  EXPECT_EQ(ring.GetComponent<EffectProc>()->listEffects.size(), 2u);
  // After 0.12 seconds the ring is at its widest, 1.2 in x with its height unchanged. Ten more
  // frames, 0.32 seconds in all, bring it back to 1 and empty the effect list.
  StepFrames(6, 0.02);
  EXPECT_NEAR(ring.Transform().LocalScale().x, 1.2f, 1e-4f);
  EXPECT_NEAR(ring.Transform().LocalScale().y, 1.0f, 1e-6f);
  StepFrames(10, 0.02);
  EXPECT_NEAR(ring.Transform().LocalScale().z, 1.0f, 1e-4f);
  EXPECT_FALSE(ring.GetComponent<EffectProc>()->HasEffects());
}

// A fireball falls onto the disc: the trigger contact puts its fire out, the collision that follows wins once.
TEST_F(RingsTest, AFireballLandingOnTheFinishDiscLosesItsFireThenBurstsTheDiscOnce) {
  auto& disc = platform::SceneObject::Create("Finish", &core_->Transform());
  disc.AddComponent<platform::BoxCollider>().size = {4, 1, 4};
  auto& finish = disc.AddComponent<FinishLine>();
  auto& top = platform::SceneObject::Create("Top", &disc.Transform());
  top.AddComponent<EffectProc>();
  finish.m_coreObj = &top;
  auto& burst = platform::SceneObject::Create("Burst");
  // The template is inactive, so the copy made from it has to be switched on by the disc, as
  // checked further down.
  burst.SetActive(false);
  finish.m_prefParts = &burst;

  auto& ballObj = platform::SceneObject::Create("Ball");
  ballObj.Transform().SetPosition({0, 1.5f, 0});
  ballObj.AddComponent<platform::SphereCollider>().radius = 0.1f;
  auto& body = ballObj.AddComponent<platform::Rigidbody>();
  // With gravity off, it is the mover that brings the ball down to the disc after MoveUp(true).
  body.useGravity = false;
  ballObj.AddComponent<EffectProc>();
  auto& ball = ballObj.AddComponent<Ball>();
  auto& mover = ballObj.AddComponent<BallMover>();
  StepFrame();
  ball.SetFireMode(true);
  mover.MoveUp(true);
  // The disc already has Top as a child, so one is taken off. The count is made anew at each call,
  // and the first burst is child 1.
  const auto bursts = [&] { return disc.Transform().ChildCount() - 1; };
  // Stopping on the very frame the fire goes out lets the test see that the trigger contact alone
  // has burst nothing yet.
  for (int i = 0; i < 40 && ball.IsFireMode(); ++i) StepFrame();
  ASSERT_FALSE(ball.IsFireMode()) << "the disc's trigger contact puts the fire out";
  EXPECT_EQ(bursts(), 0u);
  StepFrames(3);
  ASSERT_EQ(bursts(), 1u) << "the next contact is a collision";
  EXPECT_TRUE(disc.Transform().GetChild(1).Owner().ActiveSelf());
  // The disc drops its template with the first burst, and later landings add no further copy.
  EXPECT_FALSE(finish.m_prefParts);
  EXPECT_EQ(top.GetComponent<EffectProc>()->listEffects.size(), 4u);
  // Leaving and landing again bursts nothing more.
  body.MovePosition({0, 1.5f, 0});
  // These frames let the contact end, so that the fall that follows is a new landing and not the
  // old one going on.
  StepFrames(3);
  body.SetVelocity({0, -6, 0});
  StepFrames(20);
  EXPECT_EQ(bursts(), 1u);
}

// Ink touching the disc leaves a dot tilted a little about x, the rings' dots none.
TEST_F(RingsTest, TheFinishDiscsInkDotsAreTiltedAndTheRingsAreNot) {
  auto& disc = platform::SceneObject::Create("Finish", &core_->Transform());
  auto& finish = disc.AddComponent<FinishLine>();
  auto& dotTemplate = platform::SceneObject::Create("Dot");
  dotTemplate.AddComponent<InqDot>();
  auto& ballObj = platform::SceneObject::Create("Ball");
  auto& ball = ballObj.AddComponent<Ball>();
  ballObj.AddComponent<BallMover>();
  auto& ink = platform::SceneObject::Create("Ink", &ballObj.Transform());
  ink.AddComponent<Inq>().m_prefInq = &dotTemplate;
  auto& inkCollider = ink.AddComponent<platform::SphereCollider>();
  inkCollider.isTrigger = true;
  // Green is set on the ball, not on the ink or the dot template, so a green dot can only have
  // taken its colour from the ball.
  ball.m_color = {0, 1, 0, 1};
  // The contact is reported by hand, so the dot is there at once, without a physics step.
  static_cast<platform::Behaviour&>(finish).OnTriggerEnter(inkCollider);
  ASSERT_EQ(disc.Transform().ChildCount(), 1u);
  const platform::Transform& dot = disc.Transform().GetChild(0);
  EXPECT_NEAR(dot.LocalEulerAngles().x, 1.5707964f, 1e-3f);
  EXPECT_NEAR(dot.Owner().GetComponent<InqDot>()->m_color.g, 1, 1e-6f) << "coloured by the ball above the ink";

  Figure& ring = MakeRing(0);
  // The segment had no children before this call, so its child 0 is the new dot.
  FigurePart::BornInq(ink, ring.m_parts[0]->Transform(), nullptr, nullptr, {0, 0, 0});
  const platform::Transform& ringDot = ring.m_parts[0]->Transform().GetChild(0);
  EXPECT_NEAR(ringDot.LocalEulerAngles().x, 0, 1e-3f);
}

TEST_F(RingsTest, TheLevelsRingTemplateIsFoundByNameAndSkinsRepeatOverTheLevels) {
  auto& tables = platform::SceneObject::Create("Tables");
  auto& shapes = tables.AddComponent<ShapeMan>();
  auto& ring10 = platform::SceneObject::Create("ring10");
  auto& ring12 = platform::SceneObject::Create("ring12");
  shapes.m_list = {&ring10, &ring12};
  // The template is looked up by the name this entry holds at the time of each call. Changing it
  // to ring9, which is not in the list, gives null and not the last template found.
  auto& entry = tables.AddComponent<RidoDevodLevelEnter>();
  entry.shapeName = "ring12";
  EXPECT_EQ(ShapeMan::Instance()->GetShape(), &ring12);
  entry.shapeName = "ring9";
  EXPECT_EQ(ShapeMan::Instance()->GetShape(), nullptr);

  auto& skins = tables.AddComponent<SkinMan>();
  skins.m_list.resize(4);
  // Each skin carries its own index in the ball's red, so the colour tells which one was returned.
  // With four skins, 7 gives 7 % 4 = 3, the last, and 8 gives 0, the first again.
  for (int i = 0; i < 4; ++i) skins.m_list[static_cast<std::size_t>(i)].colBall.r = static_cast<float>(i);
  EXPECT_EQ(SkinMan::Instance()->GetSkin(7).colBall.r, 3);
  EXPECT_EQ(SkinMan::Instance()->GetSkin(8).colBall.r, 0);
}

}  // namespace
}  // namespace mq::RidoDevod
