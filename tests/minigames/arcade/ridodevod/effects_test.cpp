// The ring-tower effect queue on a stepped clock: sequence and side-by-side effects, the ease-out, and a body's glide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "minigames/arcade/ridodevod/effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

using platform::Vector3;

// Every test steps the clock itself, so the elapsed times and the coefficients they give can be
// worked out exactly.
class EffectsTest : public hrx::test::ClientTest {
 protected:
  // Each call builds a fresh object with its own queue, so a test calls this once and keeps the
  // reference.
  EffectProc& Queue() {
    auto& obj = platform::SceneObject::Create("Fx");
    return obj.AddComponent<EffectProc>();
  }
};

TEST_F(EffectsTest, EffectsWithoutNextRunInTurnAndTheSecondStartsInTheFrameTheFirstEnds) {
  auto& queue = Queue();
  auto first = std::make_shared<FxScale>(Vector3(1), Vector3(3), 0.1f, false);
  auto second = std::make_shared<FxScale>(Vector3(3), Vector3(5), 0.1f, false);
  queue.AddEffect(first);
  queue.AddEffect(second);
  EXPECT_EQ(queue.BackEffect(), second.get());
  // No target was given, so adding the effect made the queue's own object its target.
  EXPECT_EQ(first->target.Get(), &queue.Owner());

  StepFrame(0.05);  // the first starts here
  EXPECT_TRUE(first->isStarted());
  EXPECT_FALSE(second->isStarted());
  StepFrame(0.05);
  // Half of the 0.1 s has passed. The ease-out takes the sine of a quarter turn times the elapsed
  // share, sin(pi/4) or about 0.707, where a linear run would give 0.5.
  EXPECT_NEAR(first->GetCoeff(), std::sin(platform::kPi / 4), 1e-4f);
  EXPECT_NEAR(queue.Owner().Transform().LocalScale().x, 1 + 2 * std::sin(platform::kPi / 4), 1e-4f);
  StepFrame(0.05);
  // Ended at coefficient 1 and gone; its successor started in the same frame.
  EXPECT_TRUE(second->isStarted());
  EXPECT_EQ(queue.listEffects.size(), 1u);
  EXPECT_FLOAT_EQ(queue.Owner().Transform().LocalScale().x, 3);
  // The second effect needs two more steps of 0.05 to cover its 0.1 s; the third is slack.
  StepFrames(3, 0.05);
  EXPECT_FALSE(queue.HasEffects());
  EXPECT_FLOAT_EQ(queue.Owner().Transform().LocalScale().y, 5);
}

TEST_F(EffectsTest, AnEffectMarkedNextLetsTheFollowingOneRunBesideIt) {
  auto& queue = Queue();
  auto pulse = std::make_shared<FxScale>(Vector3(1), Vector3(2), 1.0f, true);
  auto beside = std::make_shared<Effect>(1.0f, false);
  auto after = std::make_shared<Effect>(1.0f, false);
  queue.AddEffect(pulse);
  queue.AddEffect(beside);
  queue.AddEffect(after);
  StepFrame();
  EXPECT_TRUE(beside->isStarted());
  EXPECT_FALSE(after->isStarted());
  // A negative duration must give coefficient 0, here on an effect that never ran.
  EXPECT_EQ(Effect(-1, false).GetCoeff(), 0);
}

TEST_F(EffectsTest, TheTargetNameSelectsADirectChildOnce) {
  auto& queue = Queue();
  auto& child = platform::SceneObject::Create("Core", &queue.Owner().Transform());
  Effect fx(1, false);
  fx.SetTargetObj(&queue.Owner());
  fx.targetObjName = "Core";
  EXPECT_EQ(fx.GetTargetObj(), &child);
  fx.targetObjName = "Missing";
  // The child found first is kept in subTarget, so it has to be cleared before the new name is
  // looked up. An unknown name then gives null, not the owner.
  fx.subTarget = nullptr;
  EXPECT_EQ(fx.GetTargetObj(), nullptr);
}

TEST_F(EffectsTest, AGlideMovesTheBodyFromWhereItStoodToItsTarget) {
  auto& queue = Queue();
  queue.Owner().Transform().SetPosition({0, 2, 0});
  queue.Owner().AddComponent<platform::SphereCollider>();
  auto& body = queue.Owner().AddComponent<platform::Rigidbody>();
  // A kinematic body is not moved by gravity, so the height checked below comes from the glide
  // alone.
  body.SetIsKinematic(true);
  auto glide = std::make_shared<FxMoveRigidTo>(Vector3(0, -1, 0), 0.1f, false);
  queue.AddEffect(glide);
  // Ten steps make 0.2 s, twice the glide's duration, which leaves room for the frame that starts
  // it.
  StepFrames(10, 0.02);
  EXPECT_FALSE(queue.HasEffects());
  EXPECT_FALSE(glide->first);
  // The start height is read from the body when the glide begins; the effect was given only its
  // target.
  EXPECT_FLOAT_EQ(glide->fromPos.y, 2);
  EXPECT_NEAR(queue.Owner().Transform().Position().y, -1, 1e-4f);
}

}  // namespace
}  // namespace mq::RidoDevod
