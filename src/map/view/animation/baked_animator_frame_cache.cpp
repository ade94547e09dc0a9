#include "map/view/animation/baked_animator_frame_cache.h"

#include <algorithm>

#include "map/view/animation/custom_animation_state_machine.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"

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
}

std::optional<BakedAnimatorFrameCache::Step> BakedAnimatorFrameCache::TryStep(std::int32_t slot, const void* owner,
                                                                              GlobalAnimationBlendingState global,
                                                                              float delta) {
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return std::nullopt;
  const auto i = static_cast<std::size_t>(slot);
  const std::uint8_t flags = cache.flags[i];
  if (!(flags & kValid)) return std::nullopt;
  const bool blending = (flags & kBlendingNow) != 0;
  const bool wanted = global == GlobalAnimationBlendingState::EnableAnimationBlending ||
                      (global == GlobalAnimationBlendingState::Off && (flags & kBlendingWhenBaking) != 0);
  if (blending != wanted) return std::nullopt;  // a change of mode
  // The same sums, in the same order, as the state's own step, so both paths give the same bits.
  float time = cache.times[i] + cache.stepSpeeds[i] * delta;
  auto next = platform::SaturatingCast<std::int32_t>(static_cast<double>(time / cache.timeSteps[i]));
  const bool ends = next >= cache.totalFrames[i];
  // The transition search runs in every blended frame and at the clip's end in either mode.
  if ((blending || ends) && time / cache.lengths[i] >= cache.nextCheckNormalized[i]) return std::nullopt;
  if (ends && !(flags & kLoops)) return std::nullopt;
  CustomAnimationState& state = *cache.states[i];
  if (time >= cache.nextEventTimes[i]) {
    if (!(flags & kQuietEvents)) return std::nullopt;  // a callback may run anything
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
  return Step{next, cache.ratios[i], blending};
}

}  // namespace HRX::Map
