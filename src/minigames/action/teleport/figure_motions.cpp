/*
 * Builds the motions of a limb figure in code, gives them to an animator as named states, and
 * describes the rag doll of the same figure. Apply looks the wanted set up in a map, has Build
 * make its clips if they are not there, adds them as states and starts "Idle". Animators with the
 * same set therefore share clips, so a change to a clip shows on all of them. The rag doll does
 * not depend on the motion set: FitPuppet gives the same parts to a puppet that has none.
 */
#include "minigames/action/teleport/figure_motions.h"

#include <map>

#include "platform/assets/asset.h"
#include "platform/core/run_local.h"

namespace mq::ZazudoviZidavi {
namespace {

using platform::AnimatedProperty;
using platform::AnimationClip;
using platform::AnimationCurve;
using platform::Vector3;

// The clips address a limb by its whole path below the model, while RagdollParts uses the bare
// bone names. A limb that is renamed or moved has to be changed in both places.
constexpr const char* kHips = "Hips";
constexpr const char* kTorso = "Hips/Torso";
constexpr const char* kHead = "Hips/Torso/Head";
constexpr const char* kArmL = "Hips/Torso/ArmL";
constexpr const char* kArmR = "Hips/Torso/ArmR";
constexpr const char* kLegL = "Hips/LegL";
constexpr const char* kLegR = "Hips/LegR";

// A limb turned about its pivot's x axis (the axis across the figure, so it swings in the play plane), in degrees
// at the given times.
AnimationCurve Swing(const char* path, std::initializer_list<std::pair<float, float>> keys) {
  // Each key sets all three Euler angles, with y and z at zero, so a limb driven by a clip cannot
  // keep a sideways turn of its own.
  AnimationCurve curve;
  curve.path = path;
  curve.property = AnimatedProperty::kLocalEulerAngles;
  for (const auto& [time, degrees] : keys) curve.keys.push_back({time, Vector3(degrees, 0, 0)});
  return curve;
}

// The set is part of the name, as in "knife/Walk", which keeps the clips of different sets apart
// in the asset store.
AnimationClip& MakeClip(const std::string& name, bool loop, std::initializer_list<AnimationCurve> curves) {
  AnimationClip& clip = platform::AssetStore::Make<AnimationClip>("zazudovizidavi/motions/" + name);
  clip.SetName(name);
  clip.loop = loop;
  for (const AnimationCurve& curve : curves) clip.AddCurve(curve);
  return clip;
}

// Handles to the clips of one set. Apply takes an empty idle as the sign that the whole set must
// be built again.
struct MotionSet {
  platform::Handle<AnimationClip> idle, hold, walk, attack, dead, angry, angry2;
};

// The looping clips end on the values they start with, so they come round without a jump. Limbs
// that should stay still often have constant keys, which bring them back from the pose of the
// previous state.
MotionSet Build(const std::string& set) {
  constexpr float kAttackMoment = FigureMotions::kAttackMoment;
  MotionSet made;
  // The head turns against the torso: at 1 s the torso is at 4 degrees and the head at -4, which
  // leaves the head level.
  made.idle =
      &MakeClip(set + "/Idle", true,
                {Swing(kTorso, {{0, 0}, {1, 4}, {2, 0}}), Swing(kHead, {{0, 0}, {1, -4}, {2, 0}}),
                 Swing(kArmL, {{0, -8}, {1, -14}, {2, -8}}), Swing(kArmR, {{0, -8}, {1, -14}, {2, -8}}),
                 Swing(kLegL, {{0, 0}, {2, 0}}), Swing(kLegR, {{0, 0}, {2, 0}}), Swing(kHips, {{0, 0}, {2, 0}})});
  // The arms stay raised near -160 degrees with a slight sway. The legs hold a fixed spread of 20
  // and -15 degrees, which the zero keys of "Idle" undo.
  made.hold =
      &MakeClip(set + "/Hold", true,
                {Swing(kArmL, {{0, -160}, {0.5f, -166}, {1, -160}}), Swing(kArmR, {{0, -160}, {0.5f, -166}, {1, -160}}),
                 Swing(kLegL, {{0, 20}, {1, 20}}), Swing(kLegR, {{0, -15}, {1, -15}}), Swing(kTorso, {{0, 0}, {1, 0}}),
                 Swing(kHips, {{0, 0}, {1, 0}})});
  // Arm and leg of one side swing in opposite directions: at 0 s the left leg is at 28 degrees and
  // the left arm at -24, and at 0.5 s both have changed sides.
  made.walk = &MakeClip(set + "/Walk", true,
                        {Swing(kLegL, {{0, 28}, {0.5f, -28}, {1, 28}}), Swing(kLegR, {{0, -28}, {0.5f, 28}, {1, -28}}),
                         Swing(kArmL, {{0, -24}, {0.5f, 20}, {1, -24}}), Swing(kArmR, {{0, 20}, {0.5f, -24}, {1, 20}}),
                         Swing(kHips, {{0, 0}, {1, 0}})});
  // The attack clips have their last key at 0.8 s and place the strike around 0.4 s, where the
  // event below fires. Moving these keys without kAttackMoment would separate the hit from the
  // visible motion.
  if (set == "sword") {
    made.attack = &MakeClip(set + "/Attack", false,
                            {Swing(kArmR, {{0, -10}, {0.3f, -170}, {0.4f, -60}, {0.8f, -20}}),
                             Swing(kTorso, {{0, 0}, {0.4f, 18}, {0.8f, 0}})});
  } else if (set == "rocket") {
    made.attack = &MakeClip(set + "/Attack", false,
                            {Swing(kArmR, {{0, -90}, {0.8f, -90}}), Swing(kArmL, {{0, -80}, {0.8f, -80}}),
                             Swing(kTorso, {{0, 0}, {0.4f, 0}, {0.45f, -12}, {0.8f, 0}})});
  } else if (set == "unarm") {
    made.attack = &MakeClip(set + "/Attack", false,
                            {Swing(kArmR, {{0, -20}, {0.3f, 10}, {0.42f, -95}, {0.8f, -20}}),
                             Swing(kTorso, {{0, 0}, {0.42f, 14}, {0.8f, 0}})});
  } else {
    // A throw: the arm goes back over the shoulder and whips forward at the moment.
    made.attack = &MakeClip(set + "/Attack", false,
                            {Swing(kArmR, {{0, -10}, {0.3f, -200}, {0.42f, -70}, {0.8f, -20}}),
                             Swing(kTorso, {{0, 0}, {0.3f, -10}, {0.42f, 14}, {0.8f, 0}}),
                             Swing(kArmL, {{0, -10}, {0.4f, -40}, {0.8f, -10}})});
  }
  // The strike or throw happens at the attack moment: the clip calls the attack operation of its set there.
  const char* attackOperation = set == "sword" || set == "unarm" ? "MeleeWeaponAttack"
                                : set == "rocket"                ? "RocketFire"
                                : set == "boss"                  ? "BossAttack"
                                : set == "player"                ? nullptr
                                                                 : "LongRangeAttack";
  // The curves must be in the clip before this, since the time is a share of its length: 0.5 * 0.8
  // s = 0.4 s. The "player" set has the throwing clip too, but gets no event.
  if (attackOperation) {
    platform::AnimationEvent moment;
    moment.time = kAttackMoment * made.attack->length;
    moment.functionName = attackOperation;
    made.attack->AddEvent(moment);
  }
  made.dead = &MakeClip(set + "/Dead", false,
                        {Swing(kHips, {{0, 0}, {0.5f, 80}}), Swing(kArmL, {{0, -10}, {0.5f, -150}}),
                         Swing(kArmR, {{0, -10}, {0.5f, -120}}), Swing(kLegL, {{0, 0}, {0.5f, -20}}),
                         Swing(kLegR, {{0, 0}, {0.5f, 10}}), Swing(kHead, {{0, 0}, {0.5f, 20}})});
  // One round takes 0.3 s, so the five rounds before "Angry2" last 1.5 s.
  made.angry = &MakeClip(
      set + "/Angry", true,
      {Swing(kArmL, {{0, -40}, {0.15f, -70}, {0.3f, -40}}), Swing(kArmR, {{0, -70}, {0.15f, -40}, {0.3f, -70}}),
       Swing(kHead, {{0, -10}, {0.3f, -10}}), Swing(kHips, {{0, 0}, {0.3f, 0}})});
  made.angry2 = &MakeClip(set + "/Angry2", false,
                          {Swing(kTorso, {{0, 0}, {0.5f, -20}, {1, 0}}), Swing(kArmL, {{0, -40}, {1, -10}}),
                           Swing(kArmR, {{0, -40}, {1, -10}}), Swing(kHips, {{0, 0}, {1, 0}})});
  return made;
}

platform::RunLocal<std::map<std::string, MotionSet>> g_sets;

}  // namespace

void FigureMotions::Apply(platform::Animator& animator, const std::string& set) {
  auto& sets = *g_sets;
  auto it = sets.find(set);
  // A set is built on first use, and again when its stored idle clip no longer exists;
  // insert_or_assign then replaces the stale entry.
  if (it == sets.end() || !it->second.idle) it = sets.insert_or_assign(set, Build(set)).first;
  const MotionSet& clips = it->second;
  const std::pair<const char*, const platform::Handle<AnimationClip>*> states[] = {
      {"Idle", &clips.idle}, {"Hold", &clips.hold},   {"Walk", &clips.walk},     {"Attack", &clips.attack},
      {"Dead", &clips.dead}, {"Angry", &clips.angry}, {"Angry2", &clips.angry2},
  };
  for (const auto& [name, clip] : states) {
    if (AnimationClip* each = clip->Get()) animator.AddState(name, *each);
  }
  // The parameter count tells whether the animator was set up before. A second call then only
  // renews the clips and does not add the transitions twice.
  if (animator.parameterCount() == 0) {
    platform::AnimatorControllerParameter hold;
    hold.name = "IsHold";
    hold.type = platform::AnimatorControllerParameterType::Bool;
    animator.AddParameter(hold);
    animator.AddTransition(
        {"Idle", "Hold", {{platform::AnimatorConditionMode::If, "IsHold", 0}}, false, 0, 0.1f, true, 0});
    animator.AddTransition(
        {"Hold", "Idle", {{platform::AnimatorConditionMode::IfNot, "IsHold", 0}}, false, 0, 0.2f, true, 0});
    // The glare ends in a shake of the head once the angry loop has come round five times.
    animator.AddTransition({"Angry", "Angry2", {}, true, kAngryLoops, 0.1f, true, 0});
  }
  animator.Play("Idle");
}

// Each parent stands in the list before the parts that hang from it, and the hips, with an empty
// parent name, are the root.
std::vector<platform::RagdollPart> FigureMotions::RagdollParts() {
  using platform::RagdollPart;
  using platform::RagdollShape;
  using platform::Vector3;
  // Bends across the play's plane by `back` and `forward` degrees, out of it by 25 at most.
  const auto limb = [](const char* bone, const char* parent, RagdollShape shape, Vector3 center, float mass, float back,
                       float forward) {
    RagdollPart part;
    part.bone = bone;
    part.parent = parent;
    part.shape = shape;
    part.center = center;
    part.mass = mass;
    // The twist axis is the limb's x axis, the same one the clips swing about, so the twist limits
    // are the limits of the visible bend.
    part.axis = {1, 0, 0};
    part.swingAxis = {0, 0, 1};
    part.lowTwist = back;
    part.highTwist = forward;
    part.swing1 = 25;
    part.swing2 = 25;
    return part;
  };
  std::vector<RagdollPart> parts;
  RagdollPart hips = limb("Hips", "", RagdollShape::kBox, {0, 0.04f, 0}, 3, 0, 0);
  hips.size = {0.36f, 0.16f, 0.28f};
  parts.push_back(hips);
  RagdollPart torso = limb("Torso", "Hips", RagdollShape::kBox, {0, 0.32f, 0}, 3, -35, 35);
  torso.size = {0.42f, 0.5f, 0.3f};
  torso.swing1 = torso.swing2 = 15;
  parts.push_back(torso);
  RagdollPart head = limb("Head", "Torso", RagdollShape::kSphere, {0, 0.14f, 0}, 1, -40, 40);
  head.radius = 0.17f;
  parts.push_back(head);
  // The capsule hangs below the shoulder pivot, with its centre at -0.22 and half its height at
  // 0.23. The arms get 60 degrees on the first swing instead of the 25 set by limb.
  for (const char* arm : {"ArmL", "ArmR"}) {
    RagdollPart part = limb(arm, "Torso", RagdollShape::kCapsule, {0, -0.22f, 0}, 0.6f, -150, 150);
    part.radius = 0.07f;
    part.height = 0.46f;
    part.swing1 = 60;
    parts.push_back(part);
  }
  // Half the height, 0.34, equals the distance of the centre below the pivot, so the capsule
  // starts at the hip joint.
  for (const char* leg : {"LegL", "LegR"}) {
    RagdollPart part = limb(leg, "Hips", RagdollShape::kCapsule, {0, -0.34f, 0}, 1, -90, 60);
    part.radius = 0.08f;
    part.height = 0.68f;
    parts.push_back(part);
  }
  return parts;
}

void FigureMotions::FitPuppet(platform::Puppet& puppet) {
  // Parts that are already there win, so a second call changes nothing.
  if (puppet.parts.empty() && !puppet.Built()) puppet.parts = RagdollParts();
}

}  // namespace mq::ZazudoviZidavi
