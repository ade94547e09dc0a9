#include "map/view/animation/animator_wrapper.h"

#include <map>

#include "map/core/map_resource_mgr.h"
#include "map/view/animation/custom_animator.h"
#include "platform/core/console.h"
#include "map/view/animation/renderer_tag.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

namespace {

platform::RunLocal<GlobalAnimationBlendingState> gBlendingState;

constexpr std::string_view kBlendingKeyword = "ENABLE_SKIN_ANIM_BLENDING";

// Data assets by path, shared read-only by every facade of a model while one of them holds it.
platform::RunLocal<std::map<std::string, std::weak_ptr<const BakedAnimationData>, std::less<>>> gLoadedData;

std::shared_ptr<const BakedAnimationData> LoadAnimationData(const std::string& path) {
  auto& loaded = *gLoadedData;
  if (const auto it = loaded.find(path); it != loaded.end()) {
    if (auto data = it->second.lock()) return data;
  }
  const auto bytes = MapModuleResourceMgr::LoadTextBytes(path);
  MapModuleResourceMgr::UnloadText(path);
  if (!bytes) {
    platform::Console::Error("baked animation data " + path + " is missing");
    return nullptr;
  }
  try {
    auto data = std::make_shared<const BakedAnimationData>(BakedAnimationData::Read(*bytes));
    loaded[path] = data;
    return data;
  } catch (const platform::Error& e) {
    platform::Console::Error("baked animation data " + path + " is damaged: " + e.what());
    return nullptr;
  }
}

std::unique_ptr<AnimatorBase> MakeAnimator(bool custom, platform::SceneObject& sceneObject) {
  if (custom) return std::make_unique<CustomAnimator>(sceneObject);
  return std::make_unique<EngineAnimator>(sceneObject);
}

}  // namespace

void AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState state) { *gBlendingState = state; }
GlobalAnimationBlendingState AnimatorWrapper::globalAnimationBlendingState() { return *gBlendingState; }

void AnimatorWrapper::SetAnimationData(std::shared_ptr<const BakedAnimationData> data, std::string path) {
  mAnimationData = std::move(data);
  mAnimationDataPath = std::move(path);
  if (auto* custom = dynamic_cast<CustomAnimator*>(mAnimator.get())) custom->InvalidateFrameCache();
}

AnimatorBase& AnimatorWrapper::Animator() const {
  if (!mAnimator) throw platform::MissingObject("the animator of " + Owner().Name() + " is not made yet");
  return *mAnimator;
}

void AnimatorWrapper::RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                                     AnimationIntEventCallback intEventCallback,
                                                     AnimationFloatEventCallback floatEventCallback) {
  if (mAnimator) {
    mAnimator->RegisterAnimationEventCallback(std::move(stringEventCallback), std::move(intEventCallback),
                                              std::move(floatEventCallback));
  }
}
void AnimatorWrapper::UnregisterAnimationEventCallback() {
  if (mAnimator) mAnimator->UnregisterAnimationEventCallback();
}
void AnimatorWrapper::UnregisterAnimationIntEventCallback() {
  if (mAnimator) mAnimator->UnregisterAnimationIntEventCallback();
}
void AnimatorWrapper::UnregisterAnimationFloatEventCallback() {
  if (mAnimator) mAnimator->UnregisterAnimationFloatEventCallback();
}
void AnimatorWrapper::UnregisterAnimationStringEventCallback() {
  if (mAnimator) mAnimator->UnregisterAnimationStringEventCallback();
}

void AnimatorWrapper::InitInEditor(bool custom, platform::SceneObject& sceneObject) {
  if (custom == useCustomAnimator) return;
  useCustomAnimator = custom;
  mAnimator = MakeAnimator(custom, sceneObject);
}

void AnimatorWrapper::InitInGame() {
  mAnimator = MakeAnimator(false, Owner());
  mAnimator->OnEnable();
}

void AnimatorWrapper::ApplyAnimationBlendingStateChange(bool enable) {
  for (RendererTag* tag : Owner().GetComponentsInChildren<RendererTag>(true)) {
    auto* renderer = tag->Owner().GetComponent<platform::MeshRenderer>();
    if (!renderer) continue;
    auto apply = [enable](platform::Material* material) {
      if (!material) return;
      if (enable) {
        material->EnableKeyword(kBlendingKeyword);
      } else {
        material->DisableKeyword(kBlendingKeyword);
      }
    };
    apply(renderer->material.Get());
    for (const auto& material : renderer->materials) apply(material.Get());
  }
}

void AnimatorWrapper::OnEnable() {
  // Made once, when the object first comes alive with the fields its template gave it; later enables send nothing.
  if (created_) return;
  created_ = true;
  // A template names its data asset by path; a facade given its data in code keeps that.
  if (useCustomAnimator && !mAnimationData && !mAnimationDataPath.empty()) {
    mAnimationData = LoadAnimationData(mAnimationDataPath);
  }
  mAnimator = MakeAnimator(useCustomAnimator, Owner());
  mAnimator->OnEnable();
}

void AnimatorWrapper::OnFrame() {
  if (!mAnimator) return;
  const bool changed = mAnimator->Update(*gBlendingState);
  if (useCustomAnimator && changed && mAnimator)
    ApplyAnimationBlendingStateChange(mAnimator->enableAnimationBlending());
}

void AnimatorWrapper::OnDisable() {
  if (mAnimator) mAnimator->OnDisable();
}

void AnimatorWrapper::OnDestroy() {
  if (mAnimator) mAnimator->OnDestroy();
}

HRX_REGISTER(AnimatorWrapper);
HRX_REGISTER(RendererTag);
HRX_REGISTER(CPUAnimationTag);

}  // namespace HRX::Map
