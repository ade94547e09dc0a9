/*
 * Converts a model's baked animation data to and from its stored bytes and answers lookups on the
 * loaded object. Read and Write use one pair of helpers per element type, while ReadList and
 * WriteList carry them through the nested lists, from states down to transitions and their
 * conditions. The bytes hold no field tags, so both halves of a pair must keep the same order and
 * widths. The getters only look at the object, using Clip for bounds and choosing between two sets
 * of bone tables.
 */
#include "map/view/animation/baked_animation_data.h"

#include "map/core/file/map_file_io.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

namespace {

// The least bytes each stored element takes, so a count is refused before anything is allocated for it.
constexpr std::size_t kMinClipBytes = 4 * 2 + 4 * 3 + 1 + 4 * 4;
// The mode, the length word of an empty parameter name and the threshold make 12 bytes.
constexpr std::size_t kMinConditionBytes = 4 + 4 + 4;
// The first three words are two name lengths and the count of conditions, so a transition with
// empty names and no conditions takes 12 + 2 + 12 = 26 bytes. When a stored field is added or
// removed, its minimum has to follow: one set too high would refuse valid data.
constexpr std::size_t kMinTransitionBytes = 4 * 3 + 1 + 1 + 4 * 3;
constexpr std::size_t kMinEventBytes = 4 * 2 + 4 * 3;
// Name length, clip index, two list counts, speed, length of the speed parameter and one flag
// byte: 25 bytes when all that can be empty is empty.
constexpr std::size_t kMinStateBytes = 4 + 4 + 4 + 4 + 4 + 4 + 1;
constexpr std::size_t kMinParameterBytes = 4 + 4 + 4 + 4 + 4 + 1;

// Reads a count, then that many elements through readOne, which must consume exactly one element
// or the next one starts at the wrong byte. With 50 bytes left and events of at least 20 bytes, a
// count of 3 is refused because only 2 could fit. The caller names T, as it cannot be deduced from
// the arguments.
template <typename T, typename ReadOne>
std::vector<T> ReadList(BinaryReader& reader, std::size_t minElementBytes, ReadOne readOne) {
  const std::int32_t count = MapFileIO::ReadCount(reader, minElementBytes);
  std::vector<T> items;
  // Negative counts were refused by ReadCount, so this cast cannot turn one into a huge size.
  items.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) items.push_back(readOne(reader));
  return items;
}

// Puts the count ahead of the elements, as ReadList expects; an empty list is stored as a zero
// count alone.
template <typename T, typename WriteOne>
void WriteList(BinaryWriter& writer, const std::vector<T>& items, WriteOne writeOne) {
  writer.WriteI32(static_cast<std::int32_t>(items.size()));
  for (const T& item : items) writeOne(writer, item);
}

AnimationInfo ReadClip(BinaryReader& r) {
  AnimationInfo clip;
  clip.clipGuid = MapFileIO::ReadString(r);
  clip.clipName = MapFileIO::ReadString(r);
  clip.lengthInSeconds = r.ReadF32();
  clip.framerate = r.ReadF32();
  clip.frameMultiplier = r.ReadF32();
  clip.loop = r.ReadBool();
  clip.rigidAnimStartOffset = r.ReadI32();
  clip.skinAnimStartOffset = r.ReadI32();
  clip.cpuDrivenAnimStartOffset = r.ReadI32();
  clip.totalFrames = r.ReadI32();
  // A clip's frame step divides its length by the frames after the first: a clip has at least one frame.
  if (clip.totalFrames < 1) {
    // The name is already read at this point, so the message can tell which clip was refused. The
    // exception passes through ReadList and Read, and the caller gets no partly filled object.
    throw platform::FormatError(platform::Format("baked clip \"{0}\" of {1} frames", clip.clipName, clip.totalFrames));
  }
  return clip;
}

// A default clip has 0 total frames; the field must be set to at least 1 before writing, or
// ReadClip refuses the result.
void WriteClip(BinaryWriter& w, const AnimationInfo& clip) {
  MapFileIO::WriteString(w, clip.clipGuid);
  MapFileIO::WriteString(w, clip.clipName);
  w.WriteF32(clip.lengthInSeconds);
  w.WriteF32(clip.framerate);
  w.WriteF32(clip.frameMultiplier);
  w.WriteBool(clip.loop);
  w.WriteI32(clip.rigidAnimStartOffset);
  w.WriteI32(clip.skinAnimStartOffset);
  w.WriteI32(clip.cpuDrivenAnimStartOffset);
  w.WriteI32(clip.totalFrames);
}

AnimationTransitionConditionInfo ReadCondition(BinaryReader& r) {
  AnimationTransitionConditionInfo condition;
  // The enum has a fixed int32 underlying type, so a number outside its list, such as 5, is kept
  // as read and is written back unchanged.
  condition.mode = static_cast<TransitionConditionMode>(r.ReadI32());
  condition.parameter = MapFileIO::ReadString(r);
  condition.threshold = r.ReadF32();
  return condition;
}

void WriteCondition(BinaryWriter& w, const AnimationTransitionConditionInfo& condition) {
  w.WriteI32(static_cast<std::int32_t>(condition.mode));
  MapFileIO::WriteString(w, condition.parameter);
  w.WriteF32(condition.threshold);
}

AnimationTransitionInfo ReadTransition(BinaryReader& r) {
  AnimationTransitionInfo transition;
  transition.fromStateName = MapFileIO::ReadString(r);
  transition.toStateName = MapFileIO::ReadString(r);
  // The conditions are stored between the names and the flags, so this call cannot move below the
  // reads that follow.
  transition.conditions = ReadList<AnimationTransitionConditionInfo>(r, kMinConditionBytes, ReadCondition);
  transition.hasExitTime = r.ReadBool();
  transition.fixedDuration = r.ReadBool();
  transition.exitTime = r.ReadF32();
  transition.transitionDuration = r.ReadF32();
  transition.transitionOffset = r.ReadF32();
  return transition;
}

void WriteTransition(BinaryWriter& w, const AnimationTransitionInfo& transition) {
  MapFileIO::WriteString(w, transition.fromStateName);
  MapFileIO::WriteString(w, transition.toStateName);
  WriteList(w, transition.conditions, WriteCondition);
  w.WriteBool(transition.hasExitTime);
  w.WriteBool(transition.fixedDuration);
  w.WriteF32(transition.exitTime);
  w.WriteF32(transition.transitionDuration);
  w.WriteF32(transition.transitionOffset);
}

AnimationEventInfo ReadEvent(BinaryReader& r) {
  AnimationEventInfo event;
  event.functionName = MapFileIO::ReadString(r);
  event.stringParameter = MapFileIO::ReadString(r);
  event.floatParameter = r.ReadF32();
  event.intParameter = r.ReadI32();
  event.time = r.ReadF32();
  return event;
}

void WriteEvent(BinaryWriter& w, const AnimationEventInfo& event) {
  MapFileIO::WriteString(w, event.functionName);
  MapFileIO::WriteString(w, event.stringParameter);
  w.WriteF32(event.floatParameter);
  w.WriteI32(event.intParameter);
  w.WriteF32(event.time);
}

AnimationStateInfo ReadState(BinaryReader& r) {
  AnimationStateInfo state;
  state.stateName = MapFileIO::ReadString(r);
  state.animationIndex = r.ReadI32();
  // Both lists lie inline ahead of the speed fields, whose position is known only once every
  // transition and event has been consumed.
  state.transitions = ReadList<AnimationTransitionInfo>(r, kMinTransitionBytes, ReadTransition);
  state.events = ReadList<AnimationEventInfo>(r, kMinEventBytes, ReadEvent);
  state.speedInfo.speed = r.ReadF32();
  state.speedInfo.speedParameter = MapFileIO::ReadString(r);
  state.speedInfo.speedParameterActive = r.ReadBool();
  return state;
}

void WriteState(BinaryWriter& w, const AnimationStateInfo& state) {
  MapFileIO::WriteString(w, state.stateName);
  w.WriteI32(state.animationIndex);
  WriteList(w, state.transitions, WriteTransition);
  WriteList(w, state.events, WriteEvent);
  w.WriteF32(state.speedInfo.speed);
  MapFileIO::WriteString(w, state.speedInfo.speedParameter);
  w.WriteBool(state.speedInfo.speedParameterActive);
}

AnimationParameterInfo ReadParameter(BinaryReader& r) {
  AnimationParameterInfo parameter;
  parameter.name = MapFileIO::ReadString(r);
  // The hash comes from the stored data and is not computed from the name, so code that fills
  // parameterInfo for writing has to set both.
  parameter.nameHash = r.ReadI32();
  parameter.type = static_cast<AnimatorParameterKind>(r.ReadI32());
  parameter.defaultFloat = r.ReadF32();
  parameter.defaultInt = r.ReadI32();
  parameter.defaultBool = r.ReadBool();
  return parameter;
}

void WriteParameter(BinaryWriter& w, const AnimationParameterInfo& parameter) {
  MapFileIO::WriteString(w, parameter.name);
  w.WriteI32(parameter.nameHash);
  w.WriteI32(static_cast<std::int32_t>(parameter.type));
  w.WriteF32(parameter.defaultFloat);
  w.WriteI32(parameter.defaultInt);
  w.WriteBool(parameter.defaultBool);
}

}  // namespace

// Gives null for a negative index or one past the last clip, which the offset getters turn into
// -1. The pointer refers into animationInfo and is good only until that vector reallocates or is
// destroyed.
const AnimationInfo* BakedAnimationData::Clip(std::int32_t animType) const {
  if (animType < 0 || static_cast<std::size_t>(animType) >= animationInfo.size()) return nullptr;
  return &animationInfo[static_cast<std::size_t>(animType)];
}

// A miss is -1 because 0 is a valid start offset. Any type other than RigidShader gets the skin
// offset.
std::int32_t BakedAnimationData::GetAnimationOffset(std::int32_t animType, RendererShaderType type) const {
  const AnimationInfo* clip = Clip(animType);
  if (!clip) return -1;
  return type == RendererShaderType::RigidShader ? clip->rigidAnimStartOffset : clip->skinAnimStartOffset;
}

// With an offset of 12 and 3 bones, bone 1 at frame 2 is entry 12 + 2 * 3 + 1 = 19 of the tables.
std::int32_t BakedAnimationData::GetCPUDrivenAnimationOffset(std::int32_t animType) const {
  const AnimationInfo* clip = Clip(animType);
  return clip ? clip->cpuDrivenAnimStartOffset : -1;
}

// The choice depends on the pointer alone, the same test in all four bone getters, so names and
// transforms come from one set and their indices match.
const std::vector<std::string>& BakedAnimationData::GetCPUDrivenCustomBoneNames() const {
  return cpuDrivenBoneTransformData ? cpuDrivenBoneTransformData->boneNames : cpuDrivenCustomBoneNames;
}

const std::vector<platform::Vector3>& BakedAnimationData::GetCPUDrivenCustomBoneTranslations() const {
  return cpuDrivenBoneTransformData ? cpuDrivenBoneTransformData->translations : cpuDrivenCustomBoneTranslations;
}

const std::vector<platform::Quaternion>& BakedAnimationData::GetCPUDrivenCustomBoneRotations() const {
  return cpuDrivenBoneTransformData ? cpuDrivenBoneTransformData->rotations : cpuDrivenCustomBoneRotations;
}

// A separate asset with an empty scaling table yields that empty table, with no fallback to the
// embedded one, so test for emptiness before indexing.
const std::vector<platform::Vector3>& BakedAnimationData::GetCPUDrivenCustomBoneScalings() const {
  return cpuDrivenBoneTransformData ? cpuDrivenBoneTransformData->scalings : cpuDrivenCustomBoneScalings;
}

BakedAnimationData BakedAnimationData::Read(std::span<const std::uint8_t> bytes) {
  BinaryReader r(bytes);
  // The version is checked before anything else is interpreted, since another layout would make
  // the later lengths and counts meaningless.
  const std::int32_t version = r.ReadI32();
  if (version != kFormatVersion) {
    throw platform::FormatError(
        platform::Format("baked animation data of version {0}, expected {1}", version, kFormatVersion));
  }
  BakedAnimationData data;
  data.prefabName = MapFileIO::ReadString(r);
  data.animationControllerAssetGuid = MapFileIO::ReadString(r);
  data.originalPrefabGuid = MapFileIO::ReadString(r);
  data.cpuDrivenCustomBoneTranslations = MapFileIO::ReadVector3Array(r);
  data.cpuDrivenCustomBoneRotations = MapFileIO::ReadQuaternionArray(r);
  data.cpuDrivenCustomBoneScalings = MapFileIO::ReadVector3Array(r);
  data.cpuDrivenCustomBoneNames = MapFileIO::ReadStringArray(r);
  if (r.ReadBool()) {
    // The tables are filled through a non-const pointer and then stored as const; copies of the
    // data object share them. Without the presence flag the pointer stays null and the getters use
    // the embedded tables.
    auto bones = std::make_shared<BakedCPUDrivenBoneTransformData>();
    // The names come first here but last among the embedded tables above, so the two blocks of
    // reads are not interchangeable.
    bones->boneNames = MapFileIO::ReadStringArray(r);
    bones->translations = MapFileIO::ReadVector3Array(r);
    bones->rotations = MapFileIO::ReadQuaternionArray(r);
    bones->scalings = MapFileIO::ReadVector3Array(r);
    data.cpuDrivenBoneTransformData = std::move(bones);
  }
  data.animationInfo = ReadList<AnimationInfo>(r, kMinClipBytes, ReadClip);
  data.animationStateInfo = ReadList<AnimationStateInfo>(r, kMinStateBytes, ReadState);
  data.parameterInfo = ReadList<AnimationParameterInfo>(r, kMinParameterBytes, ReadParameter);
  data.useRGBA32Texture = r.ReadBool();
  data.useAnimationBlending = r.ReadBool();
  data.useMaterialCopies = r.ReadBool();
  data.blendType = static_cast<AnimationBlendType>(r.ReadI32());
  return data;
}

// Mirrors Read statement by statement. A change of order or width here needs the same change
// there, and a new kFormatVersion so that data stored in the old layout is refused.
void BakedAnimationData::Write(BinaryWriter& w) const {
  w.WriteI32(kFormatVersion);
  MapFileIO::WriteString(w, prefabName);
  MapFileIO::WriteString(w, animationControllerAssetGuid);
  MapFileIO::WriteString(w, originalPrefabGuid);
  MapFileIO::WriteVector3Array(w, cpuDrivenCustomBoneTranslations);
  MapFileIO::WriteQuaternionArray(w, cpuDrivenCustomBoneRotations);
  MapFileIO::WriteVector3Array(w, cpuDrivenCustomBoneScalings);
  MapFileIO::WriteStringArray(w, cpuDrivenCustomBoneNames);
  // The flag is written even when there is no separate asset, because Read expects it in either
  // case.
  w.WriteBool(cpuDrivenBoneTransformData != nullptr);
  if (cpuDrivenBoneTransformData) {
    MapFileIO::WriteStringArray(w, cpuDrivenBoneTransformData->boneNames);
    MapFileIO::WriteVector3Array(w, cpuDrivenBoneTransformData->translations);
    MapFileIO::WriteQuaternionArray(w, cpuDrivenBoneTransformData->rotations);
    MapFileIO::WriteVector3Array(w, cpuDrivenBoneTransformData->scalings);
  }
  WriteList(w, animationInfo, WriteClip);
  WriteList(w, animationStateInfo, WriteState);
  WriteList(w, parameterInfo, WriteParameter);
  w.WriteBool(useRGBA32Texture);
  w.WriteBool(useAnimationBlending);
  w.WriteBool(useMaterialCopies);
  w.WriteI32(static_cast<std::int32_t>(blendType));
}

}  // namespace HRX::Map
