// The data a baked map model plays: its clips, the states of its animator with their transitions, conditions, events
// and speeds, its parameters with their initial values, and the tables of the few bones still posed on the main
// processor. Written by the bake tool, loaded with the model's template and shared read-only by every animator of
// that model.
//
// Stored form (little-endian; a string is an int32 byte length and that much UTF-8, a length below 1 the empty string;
// an array is an int32 count and its elements): an int32 format version (kFormatVersion), then the fields of
// BakedAnimationData in declaration order, the bone asset as a bool presence flag followed by its four tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map/core/property_data.h"
#include "platform/core/binary_io.h"
#include "platform/math/math.h"
#include "platform/render/shader.h"

namespace HRX::Map {

enum class TransitionConditionMode : std::int32_t {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

// The stored numbers of the parameter kinds; any other number is a kind that no condition accepts.
enum class AnimatorParameterKind : std::int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

enum class AnimationBlendType : std::int32_t { Fast = 0, Slerp = 1 };
enum class RendererShaderType : std::int32_t { SkinShader = 0, RigidShader = 1 };

struct AnimationInfo {
  std::string clipGuid;  // not read at run time
  std::string clipName;
  float lengthInSeconds = 0;
  float framerate = 0;        // not read at run time
  float frameMultiplier = 1;  // not read at run time
  bool loop = false;
  std::int32_t rigidAnimStartOffset = 0;
  std::int32_t skinAnimStartOffset = 0;
  std::int32_t cpuDrivenAnimStartOffset = 0;
  std::int32_t totalFrames = 0;  // first and last frame included
};

struct AnimationTransitionConditionInfo {
  TransitionConditionMode mode = TransitionConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimationTransitionInfo {
  std::string fromStateName;
  std::string toStateName;
  std::vector<AnimationTransitionConditionInfo> conditions;  // all must hold; none makes a free transition
  bool hasExitTime = false;
  bool fixedDuration = false;  // the duration is in seconds, else a fraction of the source clip
  float exitTime = 0;          // fraction of the source clip
  float transitionDuration = 0;
  float transitionOffset = 0;  // fraction of the source clip
};

struct AnimationEventInfo {
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  std::int32_t intParameter = 0;
  float time = 0;  // seconds from the start of the state's clip
};

struct AnimationSpeedInfo {
  float speed = 1;
  std::string speedParameter;
  bool speedParameterActive = false;
};

struct AnimationStateInfo {
  std::string stateName;
  std::int32_t animationIndex = 0;
  std::vector<AnimationTransitionInfo> transitions;  // in priority order
  std::vector<AnimationEventInfo> events;
  AnimationSpeedInfo speedInfo;
};

// In a data asset the defaults are the initial values; in a running state machine its own copies hold the current
// ones.
struct AnimationParameterInfo {
  std::string name;
  std::int32_t nameHash = 0;
  AnimatorParameterKind type = AnimatorParameterKind::Float;
  float defaultFloat = 0;
  std::int32_t defaultInt = 0;
  bool defaultBool = false;
};

// The CPU-driven bone tables kept apart from a model's data asset. Bone b at frame f of a clip is at index
// cpuDrivenAnimStartOffset + f * boneNames.size() + b; the scaling table is empty or as long as the others.
struct BakedCPUDrivenBoneTransformData {
  std::vector<std::string> boneNames;
  std::vector<platform::Vector3> translations;
  std::vector<platform::Quaternion> rotations;
  std::vector<platform::Vector3> scalings;
};

// Settings of the bake tool, kept with the content it bakes; nothing reads them at run time.
struct PrefabBakeSetting {
  std::string guid;  // asset id of the template to bake
  AnimationBlendType blendType = AnimationBlendType::Fast;
  bool useAnimationBlending = false;
  MaterialSetting materialShaders;  // material name to the shader it is baked with
};

struct PrefabBakingList {
  std::vector<PrefabBakeSetting> prefabs;
  std::string outputFolder;
  float sampledFPS = 0;  // sampling rate of the clips
  bool useRGBA32Texture = true;
  bool useMaterialCopies = false;
  bool deleteBipChildren = false;  // drop the child objects whose names start with "BIP" from the baked model
  bool separateCPUDrivenBoneTransformData = false;  // the bone tables go into an asset of their own
  platform::Handle<platform::Shader> defaultRigidShader;
  platform::Handle<platform::Shader> defaultSkinShader;
};

class BakedAnimationData {
 public:
  static constexpr std::int32_t kFormatVersion = 1;

  std::string prefabName;                    // not read at run time
  std::string animationControllerAssetGuid;  // not read at run time
  std::string originalPrefabGuid;            // not read at run time
  std::vector<platform::Vector3> cpuDrivenCustomBoneTranslations;
  std::vector<platform::Quaternion> cpuDrivenCustomBoneRotations;
  std::vector<platform::Vector3> cpuDrivenCustomBoneScalings;
  std::vector<std::string> cpuDrivenCustomBoneNames;
  // When set, its four tables replace the four above.
  std::shared_ptr<const BakedCPUDrivenBoneTransformData> cpuDrivenBoneTransformData;
  std::vector<AnimationInfo> animationInfo;
  std::vector<AnimationStateInfo> animationStateInfo;  // the first state is where playback starts
  std::vector<AnimationParameterInfo> parameterInfo;
  bool useRGBA32Texture = true;  // not read at run time
  bool useAnimationBlending = false;
  bool useMaterialCopies = false;
  AnimationBlendType blendType = AnimationBlendType::Fast;

  // The start offset of clip `animType` for renderers of `type`; -1 for an index out of range.
  std::int32_t GetAnimationOffset(std::int32_t animType, RendererShaderType type) const;
  // The clip's first entry in the bone tables; -1 for an index out of range.
  std::int32_t GetCPUDrivenAnimationOffset(std::int32_t animType) const;

  const std::vector<std::string>& GetCPUDrivenCustomBoneNames() const;
  const std::vector<platform::Vector3>& GetCPUDrivenCustomBoneTranslations() const;
  const std::vector<platform::Quaternion>& GetCPUDrivenCustomBoneRotations() const;
  const std::vector<platform::Vector3>& GetCPUDrivenCustomBoneScalings() const;

  // Reads the stored form. Data that ends early raises IndexError; a negative count, one larger than the rest could
  // hold, or another format version raises FormatError.
  static BakedAnimationData Read(std::span<const std::uint8_t> bytes);
  void Write(platform::BinaryWriter& writer) const;

 private:
  const AnimationInfo* Clip(std::int32_t animType) const;
};

}  // namespace HRX::Map
