// The frame step of 10,000 baked animators against a plain loop. Each animator is a map unit's facade over the baked
// animator with one visible tagged renderer; the facades' frame step (what the frame loop runs once a frame) runs
// each one's state machine (time, frame, events, the transition search over the blended transitions the data was
// baked for), then writes the clip offset, frames and blend ratio into the renderer's property block. Frames in which
// only the clip time moves (and the events nobody hears fire, and the clip starts again) go in one pass over the
// animators' flat arrays; an event heard by a callback, a transition or the clip's end of a clip that does not loop
// take each animator's full step. The plain loop
// advances 10,000 clip times with the same speeds and loops and writes the same four numbers and the ratio into
// plain arrays. Before timing, both run the same frames and must agree on every unit's frame.
// - BM_BakedAnimators and BM_PlainClipTimes: time per frame step of all 10,000.
// The printed ratio is baked / plain, promised at most 3.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "map/view/animation/animator_wrapper.h"
#include "map/view/animation/custom_animator.h"
#include "map/view/animation/renderer_tag.h"
#include "platform/assets/asset.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "support/ratios.h"

namespace {

using namespace HRX::Map;

constexpr int kUnits = 10000;
constexpr double kFrameSeconds = 1.0 / 30;
constexpr float kClipSeconds = 1.0f;
constexpr int kClipFrames = 31;

std::shared_ptr<BakedAnimationData> WalkerData() {
  auto data = std::make_shared<BakedAnimationData>();
  data->useAnimationBlending = true;
  for (const char* name : {"idle", "walk"}) {
    AnimationInfo clip;
    clip.clipName = name;
    clip.lengthInSeconds = kClipSeconds;
    clip.loop = true;
    clip.totalFrames = kClipFrames;
    clip.skinAnimStartOffset = data->animationInfo.empty() ? 0 : kClipFrames * 24;
    data->animationInfo.push_back(clip);
  }
  AnimationStateInfo idle;
  idle.stateName = "Idle";
  idle.events.push_back({"Breathe", "", 0, 0, 0.5f});
  AnimationStateInfo walk;
  walk.stateName = "Walk";
  walk.animationIndex = 1;
  walk.events.push_back({"Footstep", "", 0, 0, 0.0f});
  walk.events.push_back({"Footstep", "", 0, 1, 0.5f});
  idle.transitions.push_back({"Idle", "Walk", {{TransitionConditionMode::If, "moving", 0}}, false, true, 0, 0.2f, 0});
  walk.transitions.push_back(
      {"Walk", "Idle", {{TransitionConditionMode::IfNot, "moving", 0}}, false, true, 0, 0.2f, 0});
  data->animationStateInfo = {idle, walk};
  data->parameterInfo.push_back({"moving", platform::Animator::StringToHash("moving"), AnimatorParameterKind::Bool});
  return data;
}

struct Units {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::vector<AnimatorBase*> animators;

  Units() {
    platform::SetClock(clock);
    auto data = WalkerData();
    auto& shader = platform::AssetStore::Make<platform::Shader>("bench/baked");
    auto& material = platform::Material::Create(shader);
    for (int i = 0; i < kUnits; ++i) {
      auto& unit = platform::SceneObject::Create("Unit");
      unit.SetActive(false);
      auto& body = platform::SceneObject::Create("Body", &unit.Transform());
      body.AddComponent<RendererTag>();
      body.AddComponent<platform::MeshRenderer>().material = &material;
      auto& wrapper = unit.AddComponent<AnimatorWrapper>();
      wrapper.useCustomAnimator = true;
      wrapper.SetAnimationData(data, "bench/walker.bytes");
      unit.SetActive(true);
      animators.push_back(&wrapper.Animator());
    }
    clock->AdvanceSeconds(kFrameSeconds);
    platform::FrameLoop::RunFrame();  // first frames; from here Time::Delta() is one frame
  }
  ~Units() {
    platform::Scene::DestroyAll();
    platform::EndRun();
    platform::SetClock(nullptr);
  }

  void Step() { AnimatorWrapper::FrameStep(); }
};

// The same work on plain arrays: clip time, loop, frame, and the renderer's four numbers.
struct PlainClips {
  std::vector<float> time = std::vector<float>(kUnits, 0);
  std::vector<float> offset = std::vector<float>(kUnits, 0);
  std::vector<float> params = std::vector<float>(kUnits * 4, 0);
  std::vector<float> ratio = std::vector<float>(kUnits, 0);
  void Step(float delta) {
    const float timeStep = kClipSeconds / (kClipFrames - 1);
    for (std::size_t i = 0; i < time.size(); ++i) {
      time[i] += delta;
      auto frame = static_cast<std::int32_t>(time[i] / timeStep);
      if (frame >= kClipFrames) {
        time[i] = 0;
        frame = 0;
      }
      params[i * 4] = 0;
      params[i * 4 + 1] = offset[i];
      params[i * 4 + 2] = static_cast<float>(frame);
      params[i * 4 + 3] = 0;
      ratio[i] = 0;
    }
  }
};

void BM_BakedAnimators(benchmark::State& state) {
  Units units;
  for (auto _ : state) {
    units.Step();
    benchmark::ClobberMemory();
  }
  state.counters["animators"] = kUnits;
}
BENCHMARK(BM_BakedAnimators)->Unit(benchmark::kMicrosecond);

void BM_PlainClipTimes(benchmark::State& state) {
  PlainClips plain;
  for (auto _ : state) {
    plain.Step(static_cast<float>(kFrameSeconds));
    benchmark::DoNotOptimize(plain.params.data());
    benchmark::ClobberMemory();
  }
  state.counters["clips"] = kUnits;
}
BENCHMARK(BM_PlainClipTimes)->Unit(benchmark::kMicrosecond);

// Both sides agree on every unit's frame after the same steps, or the comparison means nothing.
bool SameFrames() {
  Units units;
  PlainClips plain;
  plain.Step(static_cast<float>(kFrameSeconds));  // the first frame the units ran in setting up
  for (int step = 0; step < 75; ++step) {
    units.Step();
    plain.Step(platform::Time::Delta());
  }
  for (int i = 0; i < kUnits; ++i) {
    auto* animator = static_cast<CustomAnimator*>(units.animators[static_cast<std::size_t>(i)]);
    const auto* current = animator->stateMachine()->currentState();
    if (!current ||
        current->mCurrentFrame != static_cast<std::int32_t>(plain.params[static_cast<std::size_t>(i) * 4 + 2])) {
      std::printf("unit %d: baked frame %d, plain frame %g\n", i, current ? current->mCurrentFrame : -1,
                  plain.params[static_cast<std::size_t>(i) * 4 + 2]);
      return false;
    }
  }
  return true;
}

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::BeforeRuns([] {
    if (SameFrames()) return true;
    std::fprintf(stderr, "error: the baked animators and the plain loop disagree\n");
    return false;
  });
  hrx::bench::TimeRatio("baked animators / plain clip times, 10,000 units", "BM_BakedAnimators", "BM_PlainClipTimes",
                        hrx::bench::AtMost(3));
  return true;
}();

}  // namespace
