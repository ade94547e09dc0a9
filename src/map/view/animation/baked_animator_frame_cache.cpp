#include "map/view/animation/baked_animator_frame_cache.h"

#include <algorithm>

#include "map/view/animation/custom_animation_state_machine.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace HRX::Map {

namespace {

platform::RunLocal<BakedAnimatorFrameCache> gCache;

bool Holds(const BakedAnimatorFrameCache& cache, std::int32_t slot, const void* owner) {
  return slot >= 0 && static_cast<std::size_t>(slot) < cache.owners.size() &&
         cache.owners[static_cast<std::size_t>(slot)] == owner;
}

}  // namespace

std::int32_t BakedAnimatorFrameCache::Add(const void* owner) {
  auto& cache = *gCache;
  if (!cache.freeSlots.empty()) {
    const std::int32_t slot = cache.freeSlots.back();
    cache.freeSlots.pop_back();
    cache.owners[static_cast<std::size_t>(slot)] = owner;
    cache.flags[static_cast<std::size_t>(slot)] = 0;
    cache.running[static_cast<std::size_t>(slot)] = 0;
    return slot;
  }
  cache.owners.push_back(owner);
  cache.states.push_back(nullptr);
  cache.times.push_back(0);
  cache.stepSpeeds.push_back(0);
  cache.timeSteps.push_back(0);
  cache.lengths.push_back(0);
  cache.totalFrames.push_back(0);
  cache.nextEventTimes.push_back(0);
  cache.firstEventTimes.push_back(0);
  cache.nextCheckNormalized.push_back(0);
  cache.ratios.push_back(0);
  cache.flags.push_back(0);
  cache.running.push_back(0);
  cache.stamps.push_back(0);
  cache.rendererCounts.push_back(0);
  cache.renderers.resize(cache.renderers.size() + kBatchRenderers);
  cache.offsets.resize(cache.offsets.size() + kBatchRenderers);
  return static_cast<std::int32_t>(cache.owners.size() - 1);
}

void BakedAnimatorFrameCache::Remove(std::int32_t slot, const void* owner) {
  if (!gCache.Exists()) return;  // the run's cache is gone already
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return;
  const auto i = static_cast<std::size_t>(slot);
  cache.owners[i] = nullptr;
  cache.states[i] = nullptr;
  cache.flags[i] = 0;
  cache.running[i] = 0;
  cache.freeSlots.push_back(slot);
}

void BakedAnimatorFrameCache::Invalidate(std::int32_t slot) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (slot >= 0 && static_cast<std::size_t>(slot) < cache.flags.size()) cache.flags[static_cast<std::size_t>(slot)] = 0;
}

void BakedAnimatorFrameCache::Store(std::int32_t slot, const void* owner, const Entry& entry) {
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return;
  const auto i = static_cast<std::size_t>(slot);
  cache.states[i] = entry.state;
  cache.times[i] = entry.state ? entry.state->mCurrentTime : 0;
  cache.stepSpeeds[i] = entry.stepSpeed;
  cache.timeSteps[i] = entry.timeStep;
  cache.lengths[i] = entry.length;
  cache.totalFrames[i] = entry.totalFrames;
  cache.nextEventTimes[i] = entry.nextEventTime;
  cache.firstEventTimes[i] = entry.firstEventTime;
  cache.nextCheckNormalized[i] = entry.nextCheckNormalized;
  cache.ratios[i] = entry.ratio;
  cache.flags[i] = entry.flags;
  cache.rendererCounts[i] = entry.rendererCount;
  for (std::size_t k = 0; k < kBatchRenderers; ++k) {
    cache.renderers[i * kBatchRenderers + k] = entry.renderers[k].Id();
    cache.offsets[i * kBatchRenderers + k] = entry.offsets[k];
  }
}

void BakedAnimatorFrameCache::SetRunning(std::int32_t slot, const void* owner, bool running) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (Holds(cache, slot, owner)) cache.running[static_cast<std::size_t>(slot)] = running ? 1 : 0;
}

const std::vector<std::uint64_t>& BakedAnimatorFrameCache::Stamps() { return gCache->stamps; }

bool BakedAnimatorFrameCache::Stepped(std::int32_t slot, std::uint64_t stamp) {
  auto& cache = *gCache;
  return slot >= 0 && static_cast<std::size_t>(slot) < cache.stamps.size() &&
         cache.stamps[static_cast<std::size_t>(slot)] == stamp;
}

namespace {

// One steady frame of slot i, the same sums in the same order as the state's own step, so both paths give the same
// bits; nothing, with nothing changed, when the full path is due.
std::optional<BakedAnimatorFrameCache::Step> StepSlot(BakedAnimatorFrameCache& cache, std::size_t i,
                                                      GlobalAnimationBlendingState global, float delta) {
  using Cache = BakedAnimatorFrameCache;
  const std::uint8_t flags = cache.flags[i];
  if (!(flags & Cache::kValid)) return std::nullopt;
  const bool blending = (flags & Cache::kBlendingNow) != 0;
  const bool wanted = global == GlobalAnimationBlendingState::EnableAnimationBlending ||
                      (global == GlobalAnimationBlendingState::Off && (flags & Cache::kBlendingWhenBaking) != 0);
  if (blending != wanted) return std::nullopt;  // a change of mode
  float time = cache.times[i] + cache.stepSpeeds[i] * delta;
  auto next = platform::SaturatingCast<std::int32_t>(static_cast<double>(time / cache.timeSteps[i]));
  const bool ends = next >= cache.totalFrames[i];
  // The transition search runs in every blended frame and at the clip's end in either mode.
  if ((blending || ends) && time / cache.lengths[i] >= cache.nextCheckNormalized[i]) return std::nullopt;
  if (ends && !(flags & Cache::kLoops)) return std::nullopt;
  CustomAnimationState& state = *cache.states[i];
  if (time >= cache.nextEventTimes[i]) {
    if (!(flags & Cache::kQuietEvents)) return std::nullopt;  // a callback may run anything
    // Due events only mark themselves fired: nothing hears them.
    const auto& events = state.mAnimStateInfo.events;
    float nextEvent = std::numeric_limits<float>::infinity();
    for (std::size_t e = 0; e < events.size(); ++e) {
      if (state.mTriggeredEvents[e]) continue;
      if (events[e].time > time) {
        nextEvent = std::min(nextEvent, events[e].time);
        continue;
      }
      state.mTriggeredEvents[e] = true;
    }
    cache.nextEventTimes[i] = nextEvent;
  }
  if (ends) {
    // The clip starts again: the time beyond its end is dropped and every event may fire again.
    time = 0;
    next = 0;
    std::fill(state.mTriggeredEvents.begin(), state.mTriggeredEvents.end(), false);
    state.mPaused = false;
    cache.nextEventTimes[i] = cache.firstEventTimes[i];
  }
  cache.times[i] = time;
  state.mCurrentTime = time;
  state.mCurrentFrame = next;
  return BakedAnimatorFrameCache::Step{next, cache.ratios[i], blending};
}

const std::int32_t kAnimationParamsID = platform::Shader::PropertyToID("_AnimationParams");
const std::int32_t kBlendParamsID = platform::Shader::PropertyToID("_BlendParams");

}  // namespace

std::optional<BakedAnimatorFrameCache::Step> BakedAnimatorFrameCache::TryStep(std::int32_t slot, const void* owner,
                                                                              GlobalAnimationBlendingState global,
                                                                              float delta) {
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return std::nullopt;
  return StepSlot(cache, static_cast<std::size_t>(slot), global, delta);
}

void BakedAnimatorFrameCache::StepAll(GlobalAnimationBlendingState global, float delta, std::uint64_t stamp) {
  auto& cache = *gCache;
  const std::size_t count = cache.flags.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!cache.running[i] || !(cache.flags[i] & kBatch)) continue;
    const auto step = StepSlot(cache, i, global, delta);
    if (!step) continue;
    cache.stamps[i] = stamp;
    const auto frame = static_cast<float>(step->frame);
    for (std::size_t k = 0; k < cache.rendererCounts[i]; ++k) {
      auto* renderer =
          static_cast<platform::MeshRenderer*>(platform::Object::Resolve(cache.renderers[i * kBatchRenderers + k]));
      if (!renderer || !renderer->IsVisible()) continue;
      renderer->SetPropertyBlockVector(kAnimationParamsID,
                                       platform::Vector4(0, cache.offsets[i * kBatchRenderers + k], frame, 0));
      if (step->blending) renderer->SetPropertyBlockFloat(kBlendParamsID, step->ratio);
    }
  }
}

}  // namespace HRX::Map
