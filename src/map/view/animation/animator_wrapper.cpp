#include "map/view/animation/animator_wrapper.h"

#include <map>

#include "map/core/map_resource_mgr.h"
#include "map/view/animation/custom_animator.h"
#include "map/view/animation/renderer_tag.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {

namespace {

platform::RunLocal<GlobalAnimationBlendingState> gBlendingState;

// The enabled facades of the run whose animators have no frame slot; the frame hook steps them once a frame, after
// the slots' batch. A facade disabled leaves a hole that the next one enabled fills. Those with a slot are the
// batch's: it steps them or lists them for their own steps.
struct Running {
  std::vector<platform::Handle<AnimatorWrapper>> wrappers;
  std::vector<std::size_t> holes;
};
platform::RunLocal<Running> gRunning([] {
  platform::FrameLoop::Hook(platform::FramePhase::kFrame).Add(&AnimatorWrapper::FrameStep);
  return Running{};
});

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
  const bool running = running_ >= 0;
  if (running) Run(false);
  mAnimator = MakeAnimator(custom, sceneObject);
  if (running) Run(true);
}

void AnimatorWrapper::InitInGame() {
  const bool running = running_ >= 0;
  if (running) Run(false);
  mAnimator = MakeAnimator(false, Owner());
  mAnimator->OnEnable();
  if (running) Run(true);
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
  if (created_) {
    Run(true);
    return;
  }
  created_ = true;
  // A template names its data asset by path; a facade given its data in code keeps that.
  if (useCustomAnimator && !mAnimationData && !mAnimationDataPath.empty()) {
    mAnimationData = LoadAnimationData(mAnimationDataPath);
  }
  mAnimator = MakeAnimator(useCustomAnimator, Owner());
  mAnimator->OnEnable();
  if (IsActiveAndEnabled()) Run(true);
}

void AnimatorWrapper::Step() {
  if (!mAnimator) return;
  const bool changed = mAnimator->Update(*gBlendingState);
  if (useCustomAnimator && changed && mAnimator)
    ApplyAnimationBlendingStateChange(mAnimator->enableAnimationBlending());
}

void AnimatorWrapper::FrameStep() {
  Running& running = *gRunning;
  // The steady frames of the plain baked models in one pass over flat arrays, then every other facade on its own.
  BakedAnimatorFrameCache::StepAll(*gBlendingState, platform::Time::Delta());
  const auto step = [](AnimatorWrapper* wrapper) {
    try {
      wrapper->Step();
    } catch (...) {
      platform::FrameLoop::ReportCallbackError("AnimatorWrapper frame step");
    }
  };
  // Facades enabled by a step start with the next frame; one disabled by a step before it is skipped.
  const std::vector<platform::ObjectId>& pending = BakedAnimatorFrameCache::Pending();
  const std::size_t pendingCount = pending.size();
  const std::size_t count = running.wrappers.size();
  for (std::size_t i = 0; i < pendingCount; ++i) {
    AnimatorWrapper* wrapper = platform::Handle<AnimatorWrapper>::FromId(pending[i]).Get();
    if (wrapper && wrapper->running_ >= 0) step(wrapper);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (AnimatorWrapper* wrapper = running.wrappers[i].Get()) step(wrapper);
  }
}

void AnimatorWrapper::Run(bool on) {
  Running& running = *gRunning;
  if (runningAnimator_) {
    BakedAnimatorFrameCache::SetRunning(runningSlot_, runningAnimator_, {});
    runningAnimator_ = nullptr;
    runningSlot_ = -1;
  } else if (running_ >= 0) {
    const auto index = static_cast<std::size_t>(running_);
    running.wrappers[index] = {};
    running.holes.push_back(index);
  }
  running_ = -1;
  auto* custom = dynamic_cast<CustomAnimator*>(mAnimator.get());
  if (custom) custom->InvalidateFrameCache();  // the next frame builds its entry anew, the batch then takes it
  if (!on) return;
  const std::int32_t slot = custom ? custom->frameSlot() : -1;
  if (slot >= 0) {
    BakedAnimatorFrameCache::SetRunning(slot, custom, Id());
    runningAnimator_ = custom;
    runningSlot_ = slot;
    running_ = 0;
    return;
  }
  std::size_t index = running.wrappers.size();
  if (!running.holes.empty()) {
    index = running.holes.back();
    running.holes.pop_back();
    running.wrappers[index] = this;
  } else {
    running.wrappers.emplace_back(this);
  }
  running_ = static_cast<std::int32_t>(index);
}

void AnimatorWrapper::OnDisable() {
  Run(false);
  if (mAnimator) mAnimator->OnDisable();
}

void AnimatorWrapper::OnDestroy() {
  Run(false);
  if (mAnimator) mAnimator->OnDestroy();
}

HRX_REGISTER(AnimatorWrapper);
HRX_REGISTER(RendererTag);
HRX_REGISTER(CPUAnimationTag);

}  // namespace HRX::Map
