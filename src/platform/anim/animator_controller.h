// The content form of an animator's machine: its layers, its states (a name, the clip it plays, its layer and speed),
// its parameters with their initial values and its transitions. An animator given a controller builds its machine
// from it; a template names the controller asset in the animator's "runtimeAnimatorController" field. Also the
// avatar: the humanoid bone map (bone name -> path of the node below the animated object) by which the animator finds
// the bones its inverse kinematics and look-at move.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace platform {

// The stored numbers of the parameter kinds.
enum class AnimatorControllerParameterType : std::int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  HRX_DESCRIBED(AnimatorControllerParameter, "platform::AnimatorControllerParameter")

 public:
  static void Describe(Type<AnimatorControllerParameter>& type);
  std::string name;
  std::int32_t nameHash = 0;  // taken from the name when added to an animator
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  std::int32_t defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode : std::int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  HRX_DESCRIBED(AnimatorCondition, "platform::AnimatorCondition")

 public:
  static void Describe(Type<AnimatorCondition>& type);
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

// A transition from a state ("" for any state of the layer) to another in the same layer. One without conditions
// needs an exit time. The duration is seconds with hasFixedDuration, else a fraction of the source clip; the offset
// is a fraction of the target clip.
struct AnimatorStateTransition {
  HRX_DESCRIBED(AnimatorStateTransition, "platform::AnimatorStateTransition")

 public:
  static void Describe(Type<AnimatorStateTransition>& type);
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // normalized time of the source state
  float duration = 0;
  bool hasFixedDuration = true;
  float offset = 0;
};

// A state of a controller: the clip it plays in its layer, at `speed` times the float parameter `speedParameter`
// when that is named.
struct AnimatorState {
  HRX_DESCRIBED(AnimatorState, "platform::AnimatorState")

 public:
  static void Describe(Type<AnimatorState>& type);
  std::string name;
  Handle<AnimationClip> motion;
  int layer = 0;
  float speed = 1;
  std::string speedParameter;
};

// A layer above the base one ("Base Layer", always there at weight 1): its weight over the layers below it, and
// whether its behaviours hear the inverse-kinematics pass.
struct AnimatorControllerLayer {
  HRX_DESCRIBED(AnimatorControllerLayer, "platform::AnimatorControllerLayer")

 public:
  static void Describe(Type<AnimatorControllerLayer>& type);
  std::string name;
  float defaultWeight = 1;
  bool iKPass = false;
};

class AnimatorController : public Asset {
  HRX_OBJECT(AnimatorController, Asset, "platform::AnimatorController")

 public:
  static void Describe(Type<AnimatorController>& type);
  AnimatorController() = default;

  bool baseLayerIKPass = false;
  std::vector<AnimatorControllerLayer> layers;  // above the base layer, index 1 first
  std::vector<AnimatorState> states;            // the first of each layer is that layer's default state
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorStateTransition> transitions;

  // The states' clips, one per state, in state order.
  std::vector<Handle<AnimationClip>> animationClips() const;
};

// The humanoid bones by which inverse kinematics, look-at and GetBoneTransform find their nodes.
enum class HumanBodyBones : std::int32_t {
  Hips = 0,
  LeftUpperLeg = 1,
  RightUpperLeg = 2,
  LeftLowerLeg = 3,
  RightLowerLeg = 4,
  LeftFoot = 5,
  RightFoot = 6,
  Spine = 7,
  Chest = 8,
  Neck = 9,
  Head = 10,
  LeftShoulder = 11,
  RightShoulder = 12,
  LeftUpperArm = 13,
  RightUpperArm = 14,
  LeftLowerArm = 15,
  RightLowerArm = 16,
  LeftHand = 17,
  RightHand = 18,
  LeftToes = 19,
  RightToes = 20,
  LeftEye = 21,
  RightEye = 22,
  Jaw = 23,
  LastBone = 24,
};

// The bone's name as the bone map writes it ("LeftHand"); empty for LastBone or a number out of range.
std::string_view HumanBoneName(HumanBodyBones bone);

class Avatar : public Asset {
  HRX_OBJECT(Avatar, Asset, "platform::Avatar")

 public:
  static void Describe(Type<Avatar>& type) { type.Field("humanBones", &Avatar::humanBones); }
  Avatar() = default;

  // Bone name (HumanBoneName) -> path of its node below the animated object, "/" between names.
  std::map<std::string, std::string> humanBones;

  // The map names at least one bone.
  bool isHuman() const { return !humanBones.empty(); }
  // Every name of the map is a bone's.
  bool isValid() const;
};

}  // namespace platform
