/*
 * Plays baked animations by handing the shader a frame number and a table offset for each visible
 * renderer, and by posing a few listed bones on the CPU from baked tables. OnEnable builds the
 * state machine, the renderer list and a frame cache slot; until it succeeds, the forwarding
 * methods do nothing or return a default. Update first asks the cache for a steady step, which
 * WriteSteady draws. When there is none, FullUpdate advances the machine, writes the frame through
 * WriteBlended or WriteUnblended, and lets RefreshFrameCache decide whether the next frames can be
 * steady. The rest of the animator interface logs an error and returns a fixed value.
 */
#include "map/view/animation/custom_animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/view/animation/animator_wrapper.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {

namespace {

// The two messages differ only in their capital letter, so a log search has to allow for both
// forms.
void NotImplemented() { platform::Console::Error("Not implemented"); }
void NotImplementedOperation() { platform::Console::Error("not implemented"); }

constexpr std::string_view kAnimationParams = "_AnimationParams";
constexpr std::string_view kBlendParams = "_BlendParams";
constexpr std::string_view kSkinBlendingKeyword = "ENABLE_SKIN_ANIM_BLENDING";
constexpr std::string_view kSlerpKeyword = "USE_SLERP_BLENDING";

void SetKeyword(platform::Material& material, std::string_view keyword, bool on) {
  if (on) {
    material.EnableKeyword(keyword);
  } else {
    // Turning the keyword off explicitly matters because a material keeps a keyword that an
    // earlier setup enabled on it.
    material.DisableKeyword(keyword);
  }
}

// The materials a mesh renderer draws with: its submesh list, else its one material.
std::vector<platform::Material*> MaterialsOf(const platform::MeshRenderer& renderer) {
  std::vector<platform::Material*> materials;
  if (renderer.materials.empty()) {
    if (auto* material = renderer.material.Get()) materials.push_back(material);
    return materials;
  }
  for (const auto& material : renderer.materials) {
    if (auto* m = material.Get()) materials.push_back(m);
  }
  return materials;
}

// Looks up a baked sample, giving null for an index outside the table, so callers can leave that
// channel of the bone as it is. The index is signed, so a negative offset is caught before the
// cast turns it into a huge one. With six entries, 5 is the last valid index, and both -1 and 6
// give null.
template <typename T>
const T* At(const std::vector<T>& table, std::int64_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

}  // namespace

// Property blocks are written through these ids and material copies through the names, so both
// forms must stay tied to the same constants.
const std::int32_t CustomAnimator::_AnimationParamsID = platform::Shader::PropertyToID(kAnimationParams);
const std::int32_t CustomAnimator::_BlendParamsID = platform::Shader::PropertyToID(kBlendParams);
const std::int32_t CustomAnimator::_AnimationDataID = platform::Shader::PropertyToID("_AnimationData");
const std::int32_t CustomAnimator::_AnimTextureSizeID = platform::Shader::PropertyToID("_AnimTextureSize");

// Sets up only once: a later enable finds the machine and returns. When the data is missing it
// returns before the machine exists, so the next enable tries again. The wrapper has to sit on the
// same scene object, since its data is read straight away.
void CustomAnimator::OnEnable() {
  if (mStateMachine) return;
  mWrapper = sceneObject().GetComponent<AnimatorWrapper>();
  const auto& data = mWrapper->animationData();
  if (!data) {
    platform::Console::Error("baked animator on " + sceneObject().Name() + " has no animation data");
    return;
  }
  // This comes before SetUpRenderers, which reads mBlendType to choose the slerp keyword.
  mBlendType = data->blendType;
  SetUpRenderers(*data);
  mStateMachine = std::make_shared<CustomAnimationStateMachine>(data->animationInfo, data->animationStateInfo,
                                                                data->parameterInfo, data->useAnimationBlending);
  // The machine learns its slot only after both exist; the destructor undoes this binding with -1.
  mFrameSlot = BakedAnimatorFrameCache::Add(this);
  mStateMachine->BindFrameSlot(mFrameSlot);
}

CustomAnimator::~CustomAnimator() {
  // A negative slot means that none was taken, so there is nothing to give back.
  if (mFrameSlot < 0) return;
  BakedAnimatorFrameCache::Remove(mFrameSlot, this);
  // A callback may keep the machine beyond this animator; it must not reach a slot handed on to another.
  if (mStateMachine) mStateMachine->BindFrameSlot(-1);
}

// Drops the cached steady step, so that the next Update goes through FullUpdate and sees the
// changed state.
void CustomAnimator::InvalidateFrameCache() const {
  if (mFrameSlot >= 0) BakedAnimatorFrameCache::Invalidate(mFrameSlot);
}

// Collects the tagged renderers with their shader type, which later selects the offset table for
// each one, and resolves the CPU-driven bones. A tag whose owner has no mesh renderer is skipped.
void CustomAnimator::SetUpRenderers(const BakedAnimationData& data) {
  for (RendererTag* tag : sceneObject().GetComponentsInChildren<RendererTag>(true)) {
    auto* renderer = tag->Owner().GetComponent<platform::MeshRenderer>();
    if (!renderer) continue;
    RendererEntry entry{tag->shaderType, renderer, {}};
    for (platform::Material* material : MaterialsOf(*renderer)) {
      // The keywords go on before any copy is made below, so the copies start from materials
      // already set up. Without copies they land on the very materials the renderer refers to, and
      // so on anything else drawing with them.
      SetKeyword(*material, kSkinBlendingKeyword, data.useAnimationBlending);
      SetKeyword(*material, kSlerpKeyword, mBlendType == AnimationBlendType::Slerp);
    }
    // With copies, this animator's values are set on the materials themselves, so each renderer
    // needs its own; otherwise they go into the renderer's property block. sharedMaterials lists
    // just the copies made here, which is what OnDestroy may release.
    if (data.useMaterialCopies) {
      // Follows the same rule as MaterialsOf: the single material counts only when the submesh
      // list is empty.
      if (renderer->materials.empty()) {
        if (auto* material = renderer->material.Get()) {
          renderer->material = &platform::Material::Copy(*material);
          entry.sharedMaterials.push_back(renderer->material);
        }
      } else {
        for (auto& material : renderer->materials) {
          if (!material) continue;
          material = &platform::Material::Copy(*material);
          entry.sharedMaterials.push_back(material);
        }
      }
    }
    mRenderers.push_back(std::move(entry));
  }
  // The order of this list is the order of the bones within a baked frame. A path that finds no
  // node must still take its place, or each later bone would read its neighbour's samples.
  for (const std::string& path : data.GetCPUDrivenCustomBoneNames()) {
    mCPUDrivenBones.push_back(sceneObject().Transform().Find(path));
  }
}

// Releases the material copies this animator made. In property block mode the lists are empty and
// nothing happens; clearing them keeps a repeated call from releasing a copy twice.
void CustomAnimator::OnDestroy() {
  for (RendererEntry& entry : mRenderers) {
    for (auto& material : entry.sharedMaterials) {
      if (material) platform::AssetStore::Release(material.Get());
    }
    entry.sharedMaterials.clear();
  }
}

// Sends one frame to the visible renderers and reports whether there were any, which the callers
// use to skip bone work for a hidden model. A missing ratio leaves the blend parameter untouched.
bool CustomAnimator::Write(const BakedAnimationData& data, const CustomAnimationState* current, float currentFrame,
                           const CustomAnimationState* next, float nextFrame, std::optional<float> ratio) {
  bool anyVisible = false;
  for (RendererEntry& entry : mRenderers) {
    platform::MeshRenderer* renderer = entry.renderer.Get();
    // A hidden renderer keeps the values last written to it until a frame in which it is visible
    // again.
    if (!renderer || !renderer->IsVisible()) continue;
    anyVisible = true;
    // Offsets are looked up per renderer, because the shader type of each one takes part in
    // choosing where a clip starts.
    const float currentOffset =
        static_cast<float>(data.GetAnimationOffset(current ? current->animationIndex() : -1, entry.shaderType));
    const float nextOffset =
        next ? static_cast<float>(data.GetAnimationOffset(next->animationIndex(), entry.shaderType)) : 0;
    // The order is next frame, current offset, current frame, next offset, and WriteSteady must
    // pack the same way. Frame 12 at offset 300 blending into frame 4 at offset 900 gives (4, 300,
    // 12, 900).
    const platform::Vector4 params(nextFrame, currentOffset, currentFrame, nextOffset);
    if (data.useMaterialCopies) {
      for (auto& material : entry.sharedMaterials) {
        if (!material) continue;
        material->SetVector(kAnimationParams, params);
        if (ratio) material->SetFloat(kBlendParams, *ratio);
      }
      continue;
    }
    // The renderer's block, changed in place (read, set and given back, without the two copies).
    renderer->SetPropertyBlockVector(_AnimationParamsID, params);
    if (ratio) renderer->SetPropertyBlockFloat(_BlendParamsID, *ratio);
  }
  return anyVisible;
}

// Draws the current state alone: the next frame and offset go out as 0, and no ratio is written.
// Without a current state nothing is written, so the previous pose stays.
void CustomAnimator::WriteUnblended(const BakedAnimationData& data) {
  const CustomAnimationState* current = mStateMachine->currentState();
  if (!current) return;
  const bool visible = Write(data, current, current->currentFrame(), nullptr, 0, std::nullopt);
  if (visible && !data.GetCPUDrivenCustomBoneNames().empty()) PoseBones(data, *current, current->mCurrentFrame);
}

// Draws the current state, mixed with the next one while a transition runs. The ratio is written
// outside transitions too, so the shader's blend value follows the machine instead of keeping one
// from an earlier transition.
void CustomAnimator::WriteBlended(const BakedAnimationData& data) {
  const CustomAnimationState* current = mStateMachine->currentState();
  if (!current) return;
  const CustomAnimationState* next = mStateMachine->nextState();
  const bool inTransition = mStateMachine->IsInTransitionDuration();
  const float ratio = mStateMachine->normalizedDurationRatio();
  // The machine's transition frames can be fractional and are cut to whole frames, so 7.8 is sent
  // as 7. Outside a transition the state's own frame is used.
  const float currentFrame =
      inTransition ? std::trunc(mStateMachine->currentStateFrameInTransitionDuration()) : current->currentFrame();
  const float nextFrame = inTransition ? std::trunc(mStateMachine->nextStateFrameInTransitionDuration()) : 0;
  const bool visible = Write(data, current, currentFrame, inTransition ? next : nullptr, nextFrame, ratio);
  if (!visible || data.GetCPUDrivenCustomBoneNames().empty()) return;
  // Both conditions are needed, because BlendBones takes the next state by reference. A transition
  // without a next state falls back to posing the current one.
  if (inTransition && next) {
    BlendBones(data, *current, *next, ratio);
  } else {
    PoseBones(data, *current, current->mCurrentFrame);
  }
}

// Poses the CPU-driven bones from one baked frame. The tables hold all bones of a frame side by
// side, so the sample index is the clip's offset plus bone count times frame plus bone number.
// With 3 bones, offset 30 and frame 4, the base is 42 and the bones read entries 42, 43 and 44.
void CustomAnimator::PoseBones(const BakedAnimationData& data, const CustomAnimationState& state, std::int32_t frame) {
  const auto& translations = data.GetCPUDrivenCustomBoneTranslations();
  const auto& rotations = data.GetCPUDrivenCustomBoneRotations();
  const auto& scalings = data.GetCPUDrivenCustomBoneScalings();
  const std::int64_t n = static_cast<std::int64_t>(mCPUDrivenBones.size());
  // The frame is widened before it is multiplied, so a large table index cannot overflow 32 bits.
  const std::int64_t base = data.GetCPUDrivenAnimationOffset(state.animationIndex()) + n * std::int64_t{frame};
  for (std::int64_t b = 0; b < n; ++b) {
    platform::Transform* bone = mCPUDrivenBones[static_cast<std::size_t>(b)].Get();
    if (!bone) continue;  // a path that names no node
    // Each channel is checked by itself: a table too short for this index leaves that part of the
    // bone unchanged while the others are still set.
    if (const auto* t = At(translations, base + b)) bone->SetLocalPosition(*t);
    if (const auto* r = At(rotations, base + b)) bone->SetLocalRotation(*r);
    if (const auto* s = At(scalings, base + b)) bone->SetLocalScale(*s);
  }
}

// Mixes one baked frame of each state into the bones, using the same table layout as PoseBones.
// The frames are the states' own mCurrentFrame values, not the transition frames that WriteBlended
// sends to the shader.
void CustomAnimator::BlendBones(const BakedAnimationData& data, const CustomAnimationState& current,
                                const CustomAnimationState& next, float ratio) {
  const auto& translations = data.GetCPUDrivenCustomBoneTranslations();
  const auto& rotations = data.GetCPUDrivenCustomBoneRotations();
  const auto& scalings = data.GetCPUDrivenCustomBoneScalings();
  const std::int64_t n = static_cast<std::int64_t>(mCPUDrivenBones.size());
  const std::int64_t kc = data.GetCPUDrivenAnimationOffset(current.animationIndex()) + n * current.mCurrentFrame;
  const std::int64_t kn = data.GetCPUDrivenAnimationOffset(next.animationIndex()) + n * next.mCurrentFrame;
  // Clamping keeps the mix between the two poses: a ratio of 1.2 counts as 1 and so gives the next
  // pose instead of overshooting it.
  const float c = std::clamp(ratio, 0.0f, 1.0f);
  for (std::int64_t b = 0; b < n; ++b) {
    platform::Transform* bone = mCPUDrivenBones[static_cast<std::size_t>(b)].Get();
    if (!bone) continue;
    const auto* tc = At(translations, kc + b);
    const auto* tn = At(translations, kn + b);
    // A channel is written only when both samples exist, since half a blend would have nothing to
    // mix with. Moving from 2 to 6 at ratio 0.25 gives 2 + 0.25 * 4 = 3.
    if (tc && tn) bone->SetLocalPosition(*tc + c * (*tn - *tc));
    const auto* sc = At(scalings, kc + b);
    const auto* sn = At(scalings, kn + b);
    if (sc && sn) bone->SetLocalScale(*sc + c * (*sn - *sc));
    const auto* rc = At(rotations, kc + b);
    const auto* rn = At(rotations, kn + b);
    // Rotations are slerped here whatever mBlendType says; that setting only selects the shader
    // keyword.
    if (rc && rn) bone->SetLocalRotation(platform::Slerp(*rc, *rn, c));
  }
}

// ---- Callbacks ----

void CustomAnimator::RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                                    AnimationIntEventCallback intEventCallback,
                                                    AnimationFloatEventCallback floatEventCallback) {
  // Callbacks passed in before OnEnable has built the machine are dropped, not kept for later, so
  // callers have to register after that. Once registered, they also move FullUpdate onto its
  // guarded path.
  if (!mStateMachine) return;
  mStateMachine->RegisterAnimationEventCallback(std::move(stringEventCallback), std::move(intEventCallback),
                                                std::move(floatEventCallback));
}
void CustomAnimator::UnregisterAnimationEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationEventCallback();
}
void CustomAnimator::UnregisterAnimationIntEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationIntEventCallback();
}
void CustomAnimator::UnregisterAnimationFloatEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationFloatEventCallback();
}
void CustomAnimator::UnregisterAnimationStringEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationStringEventCallback();
}

// ---- Properties ----

bool CustomAnimator::enableAnimationBlending() const {
  return mStateMachine && mStateMachine->enableAnimationBlendingNow();
}
float CustomAnimator::speed() const { return mStateMachine ? mStateMachine->speed() : 0; }
void CustomAnimator::setSpeed(float value) {
  if (mStateMachine) mStateMachine->setSpeed(value);
}
// Without a machine this reports WaitUntilFinishTransition, and the setter below discards its
// value, so a type set too early has to be set again.
InterruptionType CustomAnimator::interruptionType() const {
  return mStateMachine ? mStateMachine->interruptionType : InterruptionType::WaitUntilFinishTransition;
}
void CustomAnimator::setInterruptionType(InterruptionType value) {
  if (mStateMachine) mStateMachine->interruptionType = value;
}
bool CustomAnimator::keepAnimatorControllerStateOnDisable() const {
  NotImplemented();
  return false;
}
void CustomAnimator::setKeepAnimatorControllerStateOnDisable(bool) { NotImplemented(); }
std::vector<AnimationParameterInfo> CustomAnimator::parameters() const {
  return mStateMachine ? mStateMachine->parameters() : std::vector<AnimationParameterInfo>{};
}
// The count is taken from the machine's whole parameter list, so it stays in step with what
// parameters() returns.
int CustomAnimator::parameterCount() const {
  return mStateMachine ? static_cast<int>(mStateMachine->parameters().size()) : 0;
}
// Hands out a copy, so the caller holds nothing that points into the machine. The result is empty
// when there is no machine or when the machine returns null for the index.
std::optional<AnimationParameterInfo> CustomAnimator::GetParameter(int index) const {
  const AnimationParameterInfo* parameter = mStateMachine ? mStateMachine->GetParameter(index) : nullptr;
  if (!parameter) return std::nullopt;
  return *parameter;
}

// ---- Play requests ----

void CustomAnimator::Play(std::string_view stateName) {
  if (mStateMachine) mStateMachine->Play(stateName);
}
// The unnamed int is ignored in this and the following overloads: the same machine serves whatever
// value is passed.
void CustomAnimator::Play(std::string_view stateName, int) {
  if (mStateMachine) mStateMachine->Play(stateName);
}
// The normalized time becomes the start offset, and the 0 after it asks for no transition time.
void CustomAnimator::Play(std::string_view stateName, int, float normalizedTime) {
  if (mStateMachine) mStateMachine->Play(stateName, normalizedTime, 0);
}
void CustomAnimator::Play(std::int32_t stateNameHash) {
  if (mStateMachine) mStateMachine->Play(stateNameHash);
}
void CustomAnimator::Play(std::int32_t stateNameHash, int) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, 0, 0);
}
void CustomAnimator::Play(std::int32_t stateNameHash, int, float normalizedTime) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, normalizedTime, 0);
}
// The type of the second argument picks the overload. Play(name, 0, 0.5f) matches the int version
// and starts halfway with no transition, while Play(name, 0.0f, 0.5f) lands here and starts at 0
// with a transition of half the normalized length.
void CustomAnimator::Play(std::string_view stateName, float normalizedStartOffset, float normalizedTransitionDuration) {
  if (mStateMachine) mStateMachine->Play(stateName, normalizedStartOffset, normalizedTransitionDuration);
}
void CustomAnimator::Play(std::int32_t stateNameHash, float normalizedStartOffset, float normalizedTransitionDuration) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, normalizedStartOffset, normalizedTransitionDuration);
}
// The PlayInFixedTime family mirrors Play but goes to the machine's fixed time entry point, so
// offsets and durations must not be given as normalized values.
void CustomAnimator::PlayInFixedTime(std::string_view stateName) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, 0, 0);
}
void CustomAnimator::PlayInFixedTime(std::int32_t stateNameHash) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, 0, 0);
}
void CustomAnimator::PlayInFixedTime(std::string_view stateName, int) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, 0, 0);
}
void CustomAnimator::PlayInFixedTime(std::string_view stateName, int, float fixedTime) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, fixedTime, 0);
}
void CustomAnimator::PlayInFixedTime(std::int32_t stateNameHash, int) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, 0, 0);
}
void CustomAnimator::PlayInFixedTime(std::int32_t stateNameHash, int, float fixedTime) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, fixedTime, 0);
}
// The caller gives the duration before the offset, but the machine takes the offset first, so the
// two swap places here. A duration of 0.25 and an offset of 0.5 become Play(name, 0.5, 0.25). The
// int and the last float have no effect.
void CustomAnimator::CrossFade(std::string_view stateName, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->Play(stateName, offset, duration);
}
void CustomAnimator::CrossFade(std::int32_t stateNameHash, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, offset, duration);
}
// Swaps offset and duration as CrossFade does, but passes them on as fixed time values.
void CustomAnimator::CrossFadeInFixedTime(std::string_view stateName, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, offset, duration);
}
void CustomAnimator::CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, offset, duration);
}

// ---- Parameters ----

bool CustomAnimator::GetBool(std::string_view name) const { return mStateMachine && mStateMachine->GetBool(name); }
bool CustomAnimator::GetBool(std::int32_t id) const { return mStateMachine && mStateMachine->GetBool(id); }
// A result of 0 can mean a stored 0 or a machine not built yet, and the caller cannot tell these
// apart. The bool and float getters behave alike.
std::int32_t CustomAnimator::GetInteger(std::string_view name) const {
  return mStateMachine ? mStateMachine->GetInteger(name) : 0;
}
std::int32_t CustomAnimator::GetInteger(std::int32_t id) const {
  return mStateMachine ? mStateMachine->GetInteger(id) : 0;
}
float CustomAnimator::GetFloat(std::string_view name) const {
  return mStateMachine ? mStateMachine->GetFloat(name) : 0;
}
float CustomAnimator::GetFloat(std::int32_t id) const { return mStateMachine ? mStateMachine->GetFloat(id) : 0; }
// The setters do nothing without a machine, so values set before OnEnable are lost and have to be
// set again.
void CustomAnimator::SetBool(std::string_view name, bool value) {
  if (mStateMachine) mStateMachine->SetBool(name, value);
}
void CustomAnimator::SetBool(std::int32_t id, bool value) {
  if (mStateMachine) mStateMachine->SetBool(id, value);
}
void CustomAnimator::SetInteger(std::string_view name, std::int32_t value) {
  if (mStateMachine) mStateMachine->SetInteger(name, value);
}
void CustomAnimator::SetInteger(std::int32_t id, std::int32_t value) {
  if (mStateMachine) mStateMachine->SetInteger(id, value);
}
void CustomAnimator::SetFloat(std::string_view name, float value) {
  if (mStateMachine) mStateMachine->SetFloat(name, value);
}
void CustomAnimator::SetFloat(std::int32_t id, float value) {
  if (mStateMachine) mStateMachine->SetFloat(id, value);
}
// The two trailing floats are ignored: the value is passed on in full by this one call, with no
// easing toward it.
void CustomAnimator::SetFloat(std::string_view name, float value, float, float) { SetFloat(name, value); }
void CustomAnimator::SetFloat(std::int32_t id, float value, float, float) { SetFloat(id, value); }
void CustomAnimator::SetTrigger(std::string_view name) {
  if (mStateMachine) mStateMachine->SetTrigger(name);
}
void CustomAnimator::SetTrigger(std::int32_t id) {
  if (mStateMachine) mStateMachine->SetTrigger(id);
}
void CustomAnimator::ResetTrigger(std::string_view name) {
  if (mStateMachine) mStateMachine->ResetTrigger(name);
}
void CustomAnimator::ResetTrigger(std::int32_t id) {
  if (mStateMachine) mStateMachine->ResetTrigger(id);
}

// ---- Queries ----

bool CustomAnimator::HasState(int, std::int32_t stateID) const {
  return mStateMachine && mStateMachine->HasState(stateID);
}
bool CustomAnimator::IsInTransition(int) const { return mStateMachine && mStateMachine->IsInTransitionDuration(); }
platform::AnimatorStateInfo CustomAnimator::GetCurrentAnimatorStateInfo(int) const {
  NotImplementedOperation();
  return {};
}
platform::AnimatorStateInfo CustomAnimator::GetNextAnimatorStateInfo(int) const {
  NotImplementedOperation();
  return {};
}

platform::AnimatorTransitionInfo CustomAnimator::GetAnimatorTransitionInfo(int) const {
  NotImplementedOperation();
  return {};
}
std::vector<platform::AnimatorClipInfo> CustomAnimator::GetCurrentAnimatorClipInfo(int) const {
  NotImplementedOperation();
  return {};
}
// The list passed in is left untouched, so entries it held before the call are still there
// afterwards. The same goes for the next-clip version.
void CustomAnimator::GetCurrentAnimatorClipInfo(int, std::vector<platform::AnimatorClipInfo>&) const {
  NotImplementedOperation();
}
int CustomAnimator::GetCurrentAnimatorClipInfoCount(int) const {
  NotImplementedOperation();
  return 0;
}
std::vector<platform::AnimatorClipInfo> CustomAnimator::GetNextAnimatorClipInfo(int) const {
  NotImplementedOperation();
  return {};
}
void CustomAnimator::GetNextAnimatorClipInfo(int, std::vector<platform::AnimatorClipInfo>&) const {
  NotImplementedOperation();
}
int CustomAnimator::GetNextAnimatorClipInfoCount(int) const {
  NotImplementedOperation();
  return 0;
}
std::string CustomAnimator::GetLayerName(int) const {
  NotImplementedOperation();
  return {};
}
// Returns 0 for any name, so the result does not show whether such a layer exists.
int CustomAnimator::GetLayerIndex(std::string_view) const {
  NotImplementedOperation();
  return 0;
}
float CustomAnimator::GetLayerWeight(int) const {
  NotImplementedOperation();
  return 0;
}
// The weight is discarded, and GetLayerWeight goes on returning 0.
void CustomAnimator::SetLayerWeight(int, float) { NotImplementedOperation(); }

bool CustomAnimator::applyRootMotion() const {
  NotImplemented();
  return false;
}
void CustomAnimator::setApplyRootMotion(bool) { NotImplemented(); }
bool CustomAnimator::hasRootMotion() const {
  NotImplemented();
  return false;
}
platform::Vector3 CustomAnimator::deltaPosition() const {
  NotImplemented();
  return {0, 0, 0};
}
// Returns the identity and not a zeroed value, so a caller that multiplies by it keeps its
// rotation unchanged.
platform::Quaternion CustomAnimator::deltaRotation() const {
  NotImplemented();
  return platform::IdentityQuaternion();
}
platform::Vector3 CustomAnimator::velocity() const {
  NotImplemented();
  return {0, 0, 0};
}
platform::Vector3 CustomAnimator::rootPosition() const {
  NotImplemented();
  return {0, 0, 0};
}
void CustomAnimator::setRootPosition(const platform::Vector3&) { NotImplemented(); }
platform::Quaternion CustomAnimator::rootRotation() const {
  NotImplemented();
  return platform::IdentityQuaternion();
}
void CustomAnimator::setRootRotation(const platform::Quaternion&) { NotImplemented(); }

// Advances the animation by one frame and returns the machine's change flag. A steady step returns
// false, as it only moves the current clip along.
bool CustomAnimator::Update(GlobalAnimationBlendingState state) {
  if (!mStateMachine) return false;
  // Both paths below go through the wrapper for the animation data, so a wrapper that has gone
  // away ends the update here.
  if (!mWrapper.Get()) return false;
  if (const auto step = BakedAnimatorFrameCache::TryStep(mFrameSlot, this, state, platform::Time::Delta())) {
    WriteSteady(*step);
    return false;
  }
  // The flag is a local because a callback inside FullUpdate may destroy this animator. For the
  // same reason no member may be touched after that call.
  bool changed = false;
  FullUpdate(state, changed);
  return changed;
}

// Runs the machine, draws the result and rebuilds the cache entry. It returns false only when a
// callback dropped this animator during the step; missing data merely skips the drawing and still
// returns true.
bool CustomAnimator::FullUpdate(GlobalAnimationBlendingState state, bool& changed) {
  AnimatorWrapper* wrapper = mWrapper.Get();
  if (!mStateMachine->HasEventCallbacks()) {
    // Without callbacks nothing outside runs in the step, so the animator, its machine and its data stay put.
    changed = mStateMachine->Update(state);
    // A plain pointer is enough on this path, since no callback can replace the data between this
    // read and the last use.
    const BakedAnimationData* data = wrapper->animationData().get();
    if (!data) return true;
    if (mStateMachine->enableAnimationBlendingNow()) {
      WriteBlended(*data);
    } else {
      WriteUnblended(*data);
    }
    // The refresh has to follow the machine's update, because the entry records the time, event
    // flags and state that the update leaves behind.
    RefreshFrameCache(*data);
    return true;
  }
  const auto machine = mStateMachine;  // keeps the data and machine alive if a callback drops this animator
  const auto data = wrapper->animationData();
  changed = machine->Update(state);
  // The member mStateMachine and this local each count as an owner, so a count of 1 means that
  // only the local is left and no member may be read any more.
  if (machine.use_count() == 1) return false;  // this animator is gone
  if (!data) return true;
  if (machine->enableAnimationBlendingNow()) {
    WriteBlended(*data);
  } else {
    WriteUnblended(*data);
  }
  // A callback may have replaced the facade's data meanwhile: the cache is built only from the data now in use.
  if (AnimatorWrapper* now = mWrapper.Get(); now && now->animationData() == data) RefreshFrameCache(*data);
  return true;
}

// Describes the coming frames in one cache entry, provided the current state simply plays on: no
// next state, no transition, no pause, and no transition ready to be taken. The entry also holds
// the times at which this stops being true, such as the next event or exit time.
void CustomAnimator::RefreshFrameCache(const BakedAnimationData& data) {
  CustomAnimationStateMachine& machine = *mStateMachine;
  CustomAnimationState* current = machine.currentState();
  BakedAnimatorFrameCache::Entry entry;
  if (!current || machine.nextState() || machine.IsInTransitionDuration() || current->mPaused) {
    BakedAnimatorFrameCache::Store(mFrameSlot, this, entry);  // left invalid: every frame takes the full path
    return;
  }
  // The entry keeps a bare pointer to the state, so it must be dropped before the machine discards
  // or replaces that state.
  entry.state = current;
  // The two speeds are multiplied once and frozen: 1.5 for the state and 2 for the machine are
  // stored as 3. Whatever changes either one has to invalidate the entry.
  entry.stepSpeed = current->Speed(machine) * machine.speed();
  entry.timeStep = current->mTimeStep;
  entry.length = current->mAnimInfo.lengthInSeconds;
  entry.totalFrames = current->mAnimInfo.totalFrames;
  const auto& events = current->mAnimStateInfo.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    // The first event time ignores the triggered flags, while the next one counts only events
    // still to come. With events at 0.2, 0.5 and 0.9 and the first one triggered, they are 0.2 and
    // 0.5. mTriggeredEvents must run parallel to the event list.
    entry.firstEventTime = std::min(entry.firstEventTime, events[i].time);
    if (!current->mTriggeredEvents[i]) entry.nextEventTime = std::min(entry.nextEventTime, events[i].time);
  }
  // The transition search (every frame while blending, at the clip's end in either mode) finds nothing until a
  // parameter changes, which drops the entry, or the time reaches an exit time not yet reached.
  const bool blending = machine.enableAnimationBlendingNow();
  const float normalizedTime = current->mCurrentTime / entry.length;
  for (auto& transition : current->mTransitions) {
    // An exit time not yet reached cannot match now, so it only sets when to look again. At 0.4,
    // with exit times of 0.9 and 0.6, the next check falls at 0.6.
    if (!transition.MatchExitTimeOnly(normalizedTime)) {
      entry.nextCheckNormalized = std::min(entry.nextCheckNormalized, transition.mExitTime);
      continue;
    }
    // A transition without conditions counts as found only when the clip does not loop. One with
    // conditions is tested against the machine's present parameters.
    const bool found =
        transition.mConditions.empty() ? !current->mAnimInfo.loop : transition.WouldMatch(normalizedTime, machine);
    if (!found) continue;
    // While blending, the match would be taken on the very next frame, so a fresh, invalid entry
    // replaces the half-filled one. Otherwise the check time drops to minus infinity, which stays
    // the minimum whatever the remaining transitions add.
    if (blending) {
      BakedAnimatorFrameCache::Store(mFrameSlot, this, BakedAnimatorFrameCache::Entry{});
      return;
    }
    // Without blending the search waits for the clip's end, which then takes the full path.
    entry.nextCheckNormalized = -std::numeric_limits<float>::infinity();
  }
  // The ratio is stored because WriteSteady sends it to the shader without asking the machine.
  entry.ratio = machine.normalizedDurationRatio();
  // The valid flag is set only here, after all the early returns, so an entry stored by one of
  // them cannot be used for a step.
  entry.flags = BakedAnimatorFrameCache::kValid;
  if (blending) entry.flags |= BakedAnimatorFrameCache::kBlendingNow;
  // The answer for the Off setting is recorded beside the present one, since TryStep is handed the
  // global state anew each frame.
  if (machine.IsAnimationBlendingEnabledNow(GlobalAnimationBlendingState::Off)) {
    entry.flags |= BakedAnimatorFrameCache::kBlendingWhenBaking;
  }
  if (current->mAnimInfo.loop) entry.flags |= BakedAnimatorFrameCache::kLoops;
  // Without callbacks nobody is told when an event time passes. Registering one makes this flag
  // untrue, so the entry has to be dropped then.
  if (!machine.HasEventCallbacks()) entry.flags |= BakedAnimatorFrameCache::kQuietEvents;
  // Offsets are fixed for as long as the state is current, so WriteSteady can use them without the
  // data asset.
  for (RendererEntry& renderer : mRenderers) {
    renderer.currentOffset =
        static_cast<float>(data.GetAnimationOffset(current->animationIndex(), renderer.shaderType));
  }
  mWriteMaterialCopies = data.useMaterialCopies;
  // The facade's frame step writes the steady frames of plain models in one pass over all of them.
  if (mCPUDrivenBones.empty() && !data.useMaterialCopies &&
      mRenderers.size() <= BakedAnimatorFrameCache::kBatchRenderers) {
    entry.flags |= BakedAnimatorFrameCache::kBatch;
    // The size check above bounds the count before it is narrowed to a byte and used to fill the
    // entry's renderer and offset slots.
    entry.rendererCount = static_cast<std::uint8_t>(mRenderers.size());
    for (std::size_t k = 0; k < mRenderers.size(); ++k) {
      entry.renderers[k] = mRenderers[k].renderer;
      entry.offsets[k] = mRenderers[k].currentOffset;
    }
  }
  BakedAnimatorFrameCache::Store(mFrameSlot, this, entry);
}

// Draws a frame that the cache has already stepped. A step marked as written needs nothing more,
// for instance when the batch pass has covered this model.
void CustomAnimator::WriteSteady(const BakedAnimatorFrameCache::Step& step) {
  if (step.written) return;
  if (!mCPUDrivenBones.empty()) {
    // The bones need the data asset's tables: the general writers do both.
    const BakedAnimationData* data = mWrapper->animationData().get();
    if (!data) return;
    // These writers take the frame from the state itself and not from the step, so the state has
    // to be up to date by now.
    if (step.blending) {
      WriteBlended(*data);
    } else {
      WriteUnblended(*data);
    }
    return;
  }
  const auto frame = static_cast<float>(step.frame);
  for (RendererEntry& entry : mRenderers) {
    platform::MeshRenderer* renderer = entry.renderer.Get();
    if (!renderer || !renderer->IsVisible()) continue;
    // Uses the layout of Write with both next values at 0: frame 12 at offset 300 becomes (0, 300,
    // 12, 0).
    const platform::Vector4 params(0, entry.currentOffset, frame, 0);
    if (mWriteMaterialCopies) {
      for (auto& material : entry.sharedMaterials) {
        if (!material) continue;
        material->SetVector(kAnimationParams, params);
        // The ratio is sent only when blending, which matches Write being called without one from
        // WriteUnblended.
        if (step.blending) material->SetFloat(kBlendParams, step.ratio);
      }
      continue;
    }
    renderer->SetPropertyBlockVector(_AnimationParamsID, params);
    if (step.blending) renderer->SetPropertyBlockFloat(_BlendParamsID, step.ratio);
  }
}

std::vector<std::string> CustomAnimator::GetAnimationNames() const {
  return mStateMachine ? mStateMachine->GetAnimationNames() : std::vector<std::string>{};
}
bool CustomAnimator::IsPlayingAnimation(std::string_view animStateName) const {
  return mStateMachine && mStateMachine->IsPlayingAnimation(animStateName);
}
// Returns 0 both at the start of a clip and when nothing is playing; GetCurrentStateName helps to
// tell the two apart.
float CustomAnimator::GetCurrentNormalizedTime() const {
  const CustomAnimationState* current = mStateMachine ? mStateMachine->currentState() : nullptr;
  if (!current) return 0;
  return current->GetNormalizedCurrentTime();
}
std::string CustomAnimator::GetCurrentStateName() const {
  const CustomAnimationState* state = mStateMachine ? mStateMachine->currentState() : nullptr;
  return state ? state->animStateInfo().stateName : std::string();
}
// The name is empty when the machine has no next state, and also before it exists.
std::string CustomAnimator::GetNextStateName() const {
  const CustomAnimationState* state = mStateMachine ? mStateMachine->nextState() : nullptr;
  return state ? state->animStateInfo().stateName : std::string();
}

bool CustomAnimator::hasTransformHierarchy() const {
  NotImplemented();
  return false;
}

platform::AnimatorUpdateMode CustomAnimator::updateMode() const {
  NotImplemented();
  return platform::AnimatorUpdateMode::Normal;
}

void CustomAnimator::setUpdateMode(platform::AnimatorUpdateMode) { NotImplemented(); }

// The returned mode is fixed and steers nothing: hidden renderers are skipped by the visibility
// checks in Write and WriteSteady.
platform::AnimatorCullingMode CustomAnimator::cullingMode() const {
  NotImplemented();
  return platform::AnimatorCullingMode::AlwaysAnimate;
}

void CustomAnimator::setCullingMode(platform::AnimatorCullingMode) { NotImplemented(); }

// The false returned here says nothing about the machine's event callbacks, which are not governed
// by this property.
bool CustomAnimator::fireEvents() const {
  NotImplemented();
  return false;
}

void CustomAnimator::setFireEvents(bool) { NotImplemented(); }

void CustomAnimator::setLogWarnings(bool) { NotImplemented(); }

platform::Vector3 CustomAnimator::bodyPosition() const {
  NotImplemented();
  return platform::Vector3(0, 0, 0);
}

void CustomAnimator::setBodyPosition(const platform::Vector3&) { NotImplemented(); }

platform::Quaternion CustomAnimator::bodyRotation() const {
  NotImplemented();
  return platform::IdentityQuaternion();
}

void CustomAnimator::setBodyRotation(const platform::Quaternion&) { NotImplemented(); }

platform::Vector3 CustomAnimator::angularVelocity() const {
  NotImplemented();
  return platform::Vector3(0, 0, 0);
}

// Returns 1 and not 0, so that a length scaled by it stays as it was.
float CustomAnimator::humanScale() const {
  NotImplemented();
  return 1;
}

bool CustomAnimator::isHuman() const {
  NotImplemented();
  return false;
}

bool CustomAnimator::isOptimizable() const {
  NotImplemented();
  return false;
}
bool CustomAnimator::stabilizeFeet() const {
  NotImplemented();
  return false;
}
void CustomAnimator::setStabilizeFeet(bool) { NotImplemented(); }
float CustomAnimator::gravityWeight() const {
  NotImplemented();
  return 0;
}
float CustomAnimator::feetPivotActive() const {
  NotImplemented();
  return 0;
}
void CustomAnimator::setFeetPivotActive(float) { NotImplemented(); }
bool CustomAnimator::layersAffectMassCenter() const {
  NotImplemented();
  return false;
}
void CustomAnimator::setLayersAffectMassCenter(bool) { NotImplemented(); }
// Calls Create each time instead of returning a stored graph, so the result is not tied to this
// animator's playback.
platform::PlayableGraph CustomAnimator::playableGraph() const {
  NotImplemented();
  return platform::PlayableGraph::Create();
}
bool CustomAnimator::hasBoundPlayables() const {
  NotImplemented();
  return false;
}
std::vector<platform::StateMachineBehaviour*> CustomAnimator::GetBehaviours() const {
  NotImplementedOperation();
  return {};
}
std::vector<platform::StateMachineBehaviour*> CustomAnimator::GetBehaviours(std::int32_t, int) const {
  NotImplementedOperation();
  return {};
}

float CustomAnimator::leftFeetBottomHeight() const {
  NotImplemented();
  return 0;
}

float CustomAnimator::rightFeetBottomHeight() const {
  NotImplemented();
  return 0;
}

// The result is null whatever setAvatar was given, so callers have to check it before use.
platform::Avatar* CustomAnimator::avatar() const {
  NotImplemented();
  return nullptr;
}

void CustomAnimator::setAvatar(platform::Avatar*) { NotImplemented(); }

// Null here does not mean that the animator is idle, as playback is driven by mStateMachine and
// not by a controller.
platform::AnimatorController* CustomAnimator::runtimeAnimatorController() const {
  NotImplemented();
  return nullptr;
}

void CustomAnimator::setRuntimeAnimatorController(platform::AnimatorController*) { NotImplemented(); }

platform::Quaternion CustomAnimator::targetRotation() const {
  NotImplemented();
  return platform::IdentityQuaternion();
}

platform::Vector3 CustomAnimator::targetPosition() const {
  NotImplemented();
  return platform::Vector3(0, 0, 0);
}

bool CustomAnimator::isMatchingTarget() const {
  NotImplemented();
  return false;
}

platform::Vector3 CustomAnimator::pivotPosition() const {
  NotImplemented();
  return platform::Vector3(0, 0, 0);
}

float CustomAnimator::pivotWeight() const {
  NotImplemented();
  return 1;
}

void CustomAnimator::ApplyBuiltinRootMotion() { NotImplemented(); }

// Returns null for whatever bone is asked for. The bones this class does move are found by path in
// SetUpRenderers.
platform::Transform* CustomAnimator::GetBoneTransform(platform::HumanBodyBones) const {
  NotImplementedOperation();
  return nullptr;
}

platform::Vector3 CustomAnimator::GetIKHintPosition(platform::AvatarIKHint) const {
  NotImplementedOperation();
  return platform::Vector3(0, 0, 0);
}

float CustomAnimator::GetIKHintPositionWeight(platform::AvatarIKHint) const {
  NotImplementedOperation();
  return 0;
}

platform::Vector3 CustomAnimator::GetIKPosition(platform::AvatarIKGoal) const {
  NotImplementedOperation();
  return platform::Vector3(0, 0, 0);
}

float CustomAnimator::GetIKPositionWeight(platform::AvatarIKGoal) const {
  NotImplementedOperation();
  return 0;
}

platform::Quaternion CustomAnimator::GetIKRotation(platform::AvatarIKGoal) const {
  NotImplementedOperation();
  return platform::IdentityQuaternion();
}

float CustomAnimator::GetIKRotationWeight(platform::AvatarIKGoal) const {
  NotImplementedOperation();
  return 0;
}

void CustomAnimator::InterruptMatchTarget() { NotImplementedOperation(); }

void CustomAnimator::InterruptMatchTarget(bool) { NotImplementedOperation(); }

bool CustomAnimator::IsParameterControlledByCurve(std::int32_t) const {
  NotImplementedOperation();
  return false;
}

bool CustomAnimator::IsParameterControlledByCurve(std::string_view) const {
  NotImplementedOperation();
  return false;
}

// Nothing is moved or scheduled by either overload, and isMatchingTarget stays false afterwards.
void CustomAnimator::MatchTarget(const platform::Vector3&, const platform::Quaternion&, platform::AvatarTarget,
                                 const platform::MatchTargetWeightMask&, float) {
  NotImplementedOperation();
}

void CustomAnimator::MatchTarget(const platform::Vector3&, const platform::Quaternion&, platform::AvatarTarget,
                                 const platform::MatchTargetWeightMask&, float, float) {
  NotImplementedOperation();
}

// Does not repeat the setup: renderers and bones collected by OnEnable stay as they are, even if
// the hierarchy has changed since.
void CustomAnimator::Rebind() { NotImplementedOperation(); }

void CustomAnimator::SetBoneLocalRotation(platform::HumanBodyBones, const platform::Quaternion&) {
  NotImplementedOperation();
}

void CustomAnimator::SetIKHintPosition(platform::AvatarIKHint, const platform::Vector3&) { NotImplementedOperation(); }

void CustomAnimator::SetIKHintPositionWeight(platform::AvatarIKHint, float) { NotImplementedOperation(); }

void CustomAnimator::SetIKPosition(platform::AvatarIKGoal, const platform::Vector3&) { NotImplementedOperation(); }

void CustomAnimator::SetIKPositionWeight(platform::AvatarIKGoal, float) { NotImplementedOperation(); }

void CustomAnimator::SetIKRotation(platform::AvatarIKGoal, const platform::Quaternion&) { NotImplementedOperation(); }

void CustomAnimator::SetIKRotationWeight(platform::AvatarIKGoal, float) { NotImplementedOperation(); }

void CustomAnimator::SetLookAtPosition(const platform::Vector3&) { NotImplementedOperation(); }

void CustomAnimator::SetLookAtWeight(float) { NotImplementedOperation(); }

// The overloads differ only in how many weights they accept, and none of them stores a value.
void CustomAnimator::SetLookAtWeight(float, float) { NotImplementedOperation(); }

void CustomAnimator::SetLookAtWeight(float, float, float) { NotImplementedOperation(); }

void CustomAnimator::SetLookAtWeight(float, float, float, float) { NotImplementedOperation(); }

void CustomAnimator::SetLookAtWeight(float, float, float, float, float) { NotImplementedOperation(); }

void CustomAnimator::SetTarget(platform::AvatarTarget, float) { NotImplementedOperation(); }

void CustomAnimator::WriteDefaultValues() { NotImplementedOperation(); }

// The mode reads Offline even after StartPlayback or StartRecording, because those calls change no
// state.
platform::AnimatorRecorderMode CustomAnimator::recorderMode() const {
  NotImplemented();
  return platform::AnimatorRecorderMode::Offline;
}

float CustomAnimator::recorderStopTime() const {
  NotImplemented();
  return 0;
}

void CustomAnimator::setRecorderStopTime(float) { NotImplemented(); }

float CustomAnimator::recorderStartTime() const {
  NotImplemented();
  return 0;
}

void CustomAnimator::setRecorderStartTime(float) { NotImplemented(); }

// Reads 0 whatever the setter was given; GetCurrentNormalizedTime is the one that follows the
// running clip.
float CustomAnimator::playbackTime() const {
  NotImplemented();
  return 0;
}

void CustomAnimator::setPlaybackTime(float) { NotImplemented(); }

void CustomAnimator::StartPlayback() { NotImplementedOperation(); }

void CustomAnimator::StartRecording(int) { NotImplementedOperation(); }

void CustomAnimator::StopPlayback() { NotImplementedOperation(); }

void CustomAnimator::StopRecording() { NotImplementedOperation(); }

}  // namespace HRX::Map
