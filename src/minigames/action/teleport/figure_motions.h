// The motions of the game's characters: a figure of limbs below its model ("Hips", "Hips/Torso", "Hips/Torso/Head",
// "Hips/Torso/ArmL", "Hips/Torso/ArmR", "Hips/LegL", "Hips/LegR") and the clips of one motion set built over them.
// The animator of a character gets the states of its set ("Idle", "Hold", "Walk", "Attack", "Dead", "Angry",
// "Angry2") and the boolean "IsHold" that moves the player between idling and holding. A set names how the arms
// move in "Attack": "knife" (a throw), "sword" (a swing), "rocket" (a shouldered launch), "unarm" (a punch), "boss"
// (a heavy throw) or "player" (no attack). At kAttackMoment of its "Attack" clip an event calls
// the set's attack operation on the model's behaviours: "LongRangeAttack" (knife), "MeleeWeaponAttack" (sword, unarm),
// "RocketFire" (rocket) or "BossAttack" (boss). The figure's rag doll has a part for each of those limbs.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/physics/puppet.h"

namespace mq::ZazudoviZidavi {

struct FigureMotions {
  // The share of "Attack" at which the strike or throw happens.
  static constexpr float kAttackMoment = 0.5f;
  // How often "Angry" plays before it turns into "Angry2".
  static constexpr float kAngryLoops = 5;
  // Gives the animator the states of the set (replacing their clips when it has them already) and starts "Idle".
  static void Apply(platform::Animator& animator, const std::string& set);

  // The figure's rag doll: one part per limb, sized in its bone's own space. Figures stand in profile, so each joint
  // bends freely about its x axis (across the play's plane) and little out of it.
  static std::vector<platform::RagdollPart> RagdollParts();
  // Gives a puppet that has no parts of its own the figure's; call before it is built.
  static void FitPuppet(platform::Puppet& puppet);
};

}  // namespace mq::ZazudoviZidavi
