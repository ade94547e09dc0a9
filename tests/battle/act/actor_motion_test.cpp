/*
 * Checks which animators ActorMotion finds and when it passes its move and fire directions to
 * them. An animator on the model itself serves as both base and gun; one on a child named "base"
 * serves as the base alone. AnimatorWith prepares an animator with the four direction parameters
 * that the tests use.
 */
#include "battle/act/actor_motion.h"

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "support/client_test.h"

namespace HRX::Act {
namespace {

using ActorMotionTest = hrx::test::ClientTest;

platform::Animator& AnimatorWith(platform::SceneObject& object) {
  auto& animator = object.AddComponent<platform::Animator>();
  for (const char* name : {"move_dir_x", "move_dir_z", "fire_dir_x", "fire_dir_z"}) {
    platform::AnimatorControllerParameter parameter;
    parameter.name = name;
    animator.AddParameter(parameter);
  }
  return animator;
}

TEST_F(ActorMotionTest, AnOwnAnimatorTakesBothDirections) {
  auto& model = platform::SceneObject::Create("model");
  platform::Animator& own = AnimatorWith(model);
  // The animators are looked up while the component is added, so the animator has to be on the
  // object before this line.
  auto& motion = model.AddComponent<ActorMotion>();
  EXPECT_EQ(motion.m_BaseAnimator.Get(), &own);
  EXPECT_EQ(motion.m_GunAnimator.Get(), &own);
  motion.SetMoveDirection(0.5f, -1);
  motion.SetFireDirection(1, 0);
  EXPECT_FLOAT_EQ(own.GetFloat("move_dir_x"), 0.5f);
  EXPECT_FLOAT_EQ(own.GetFloat("move_dir_z"), -1);
  EXPECT_FLOAT_EQ(own.GetFloat("fire_dir_x"), 1);
  EXPECT_EQ(motion.m_FireDirection, platform::Vector2(1, 0));
}

TEST_F(ActorMotionTest, WithoutAGunAnimatorTheFireDirectionIsNotKeptAndEnablingPushesTheDirections) {
  auto& model = platform::SceneObject::Create("model");
  auto& base = platform::SceneObject::Create("base", &model.Transform());
  platform::Animator& baseAnimator = AnimatorWith(base);
  auto& motion = model.AddComponent<ActorMotion>();
  EXPECT_EQ(motion.m_BaseAnimator.Get(), &baseAnimator);
  EXPECT_EQ(motion.m_GunAnimator.Get(), nullptr);
  motion.SetFireDirection(1, 0);
  // The direction is still the initial (0, 1): with no gun animator the call is dropped, not
  // stored for later.
  EXPECT_EQ(motion.m_FireDirection, platform::Vector2(0, 1));
  // A stray 5 shows that enabling writes the kept move direction (0, 1) again.
  baseAnimator.SetFloat("move_dir_z", 5);
  motion.SetEnabled(false);
  motion.SetEnabled(true);
  EXPECT_FLOAT_EQ(baseAnimator.GetFloat("move_dir_x"), 0);
  EXPECT_FLOAT_EQ(baseAnimator.GetFloat("move_dir_z"), 1);
}

}  // namespace
}  // namespace HRX::Act
