#include "map/view/animation/baked_animator_frame_cache.h"

#include <algorithm>
#include <cmath>

#include "map/view/animation/custom_animation_state_machine.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace HRX::Map {

namespace {

platform::RunLocal<BakedAnimatorFrameCache> gCache;

const std::int32_t kAnimationParamsID = platform::Shader::PropertyToID("_AnimationParams");
const std::int32_t kBlendParamsID = platform::Shader::PropertyToID("_BlendParams");

// The slot's renderers read their own blocks again, keeping the values last given.
void Unlink(BakedAnimatorFrameCache& cache, std::size_t i) {
  const std::uint8_t linked = cache.linked[i];
  if (!linked) return;
  cache.linked[i] = 0;
  for (std::size_t k = 0; k < cache.rendererCounts[i]; ++k) {
    auto* renderer = static_cast<platform::MeshRenderer*>(
        platform::Object::Resolve(cache.renderers[i * BakedAnimatorFrameCache::kBatchRenderers + k]));
    if (!renderer) continue;
    renderer->UnlinkPropertyBlock(kAnimationParamsID);
    if (linked & BakedAnimatorFrameCache::kLinkedRatio) renderer->UnlinkPropertyBlock(kBlendParamsID);
  }
}

// The state's time and frame as the entry holds them.
void SyncState(BakedAnimatorFrameCache& cache, std::size_t i) {
  if (!(cache.flags[i] & BakedAnimatorFrameCache::kValid)) return;
  CustomAnimationState* state = cache.states[i];
  if (!state) return;
  state->mCurrentTime = cache.times[i];
  state->mCurrentFrame = cache.frames[i];
}

bool Holds(const BakedAnimatorFrameCache& cache, std::int32_t slot, const void* owner) {
  return slot >= 0 && static_cast<std::size_t>(slot) < cache.owners.size() &&
         cache.owners[static_cast<std::size_t>(slot)] == owner;
}

// Frames below this convert to int32 as they stand.
constexpr float kFramesLimit = 2147483648.0f;

// Whether the global state keeps the entry's mode: blending as it does now.
bool ModeHolds(std::uint8_t flags, GlobalAnimationBlendingState global) {
  const bool blending = (flags & BakedAnimatorFrameCache::kBlendingNow) != 0;
  switch (global) {
    case GlobalAnimationBlendingState::EnableAnimationBlending:
      return blending;
    case GlobalAnimationBlendingState::DisableAnimationBlending:
      return !blending;
    default:
      return blending == ((flags & BakedAnimatorFrameCache::kBlendingWhenBaking) != 0);
  }
}

// The least time whose normalized time (time / length, as the state divides) reaches `normalized`: the quotient grows
// with the time, so every time from there on reaches it and none before. -infinity (every frame checks) where it
// cannot be found in a few steps.
float CheckTime(float normalized, float length) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (std::isnan(normalized) || normalized == kInf) return kInf;  // never reached by a time within the clip
  if (normalized == -kInf || !(length > 0)) return -kInf;
  float t = normalized * length;
  if (std::isinf(t)) return t;
  const auto reaches = [&](float time) { return time / length >= normalized; };
  for (int steps = 0; steps < 64; ++steps) {
    if (reaches(t)) {
      const float before = std::nextafter(t, -kInf);
      if (!reaches(before)) return t;
      t = before;
    } else {
      t = std::nextafter(t, kInf);
    }
  }
  return -kInf;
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
  cache.frames.push_back(0);
  cache.stepSpeeds.push_back(0);
  cache.timeSteps.push_back(0);
  cache.lengths.push_back(0);
  cache.totalFrames.push_back(0);
  cache.nextEventTimes.push_back(0);
  cache.firstEventTimes.push_back(0);
  cache.nextCheckNormalized.push_back(0);
  cache.nextCheckTimes.push_back(0);
  cache.ratios.push_back(0);
  cache.flags.push_back(0);
  cache.running.push_back(0);
  cache.stamps.push_back(0);
  cache.rendererCounts.push_back(0);
  cache.renderers.resize(cache.renderers.size() + kBatchRenderers);
  cache.offsets.resize(cache.offsets.size() + kBatchRenderers);
  cache.linked.push_back(0);
  if (cache.owners.size() > cache.drawn.size() * kDrawnChunk) {
    cache.drawn.push_back(std::make_unique<Drawn[]>(kDrawnChunk));
  }
  return static_cast<std::int32_t>(cache.owners.size() - 1);
}

void BakedAnimatorFrameCache::Remove(std::int32_t slot, const void* owner) {
  if (!gCache.Exists()) return;  // the run's cache is gone already
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return;
  const auto i = static_cast<std::size_t>(slot);
  SyncState(cache, i);
  Unlink(cache, i);
  cache.owners[i] = nullptr;
  cache.states[i] = nullptr;
  cache.flags[i] = 0;
  cache.running[i] = 0;
  cache.freeSlots.push_back(slot);
}

void BakedAnimatorFrameCache::Invalidate(std::int32_t slot) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (slot < 0 || static_cast<std::size_t>(slot) >= cache.flags.size()) return;
  SyncState(cache, static_cast<std::size_t>(slot));
  cache.flags[static_cast<std::size_t>(slot)] = 0;
  Unlink(cache, static_cast<std::size_t>(slot));
}

BakedAnimatorFrameCache::~BakedAnimatorFrameCache() {
  for (std::size_t i = 0; i < linked.size(); ++i) Unlink(*this, i);
}

void BakedAnimatorFrameCache::Store(std::int32_t slot, const void* owner, const Entry& entry) {
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return;
  const auto i = static_cast<std::size_t>(slot);
  cache.states[i] = entry.state;
  cache.times[i] = entry.state ? entry.state->mCurrentTime : 0;
  cache.frames[i] = entry.state ? entry.state->mCurrentFrame : 0;
  cache.stepSpeeds[i] = entry.stepSpeed;
  cache.timeSteps[i] = entry.timeStep;
  cache.lengths[i] = entry.length;
  cache.totalFrames[i] = entry.totalFrames;
  cache.nextEventTimes[i] = entry.nextEventTime;
  cache.firstEventTimes[i] = entry.firstEventTime;
  cache.nextCheckNormalized[i] = entry.nextCheckNormalized;
  // The search runs in every blended frame, and at the clip's end, which takes the general way anyway.
  cache.nextCheckTimes[i] = (entry.flags & kBlendingNow) ? CheckTime(entry.nextCheckNormalized, entry.length)
                                                          : std::numeric_limits<float>::infinity();
  cache.ratios[i] = entry.ratio;
  cache.flags[i] = entry.flags;
  Unlink(cache, i);
  cache.rendererCounts[i] = entry.rendererCount;
  for (std::size_t k = 0; k < kBatchRenderers; ++k) {
    cache.renderers[i * kBatchRenderers + k] = entry.renderers[k].Id();
    cache.offsets[i * kBatchRenderers + k] = entry.offsets[k];
  }
  if (!(entry.flags & kBatch)) return;
  // The batch's renderers read their values from the arrays from here on, starting from those they hold.
  Drawn& drawn = cache.DrawnOf(i);
  const bool ratio = (entry.flags & kBlendingNow) != 0;
  cache.linked[i] = kLinkedParams | (ratio ? kLinkedRatio : 0);
  for (std::size_t k = 0; k < entry.rendererCount; ++k) {
    platform::MeshRenderer* renderer = entry.renderers[k].Get();
    if (!renderer) continue;
    drawn.params[k] = renderer->PropertyBlock().GetVector("_AnimationParams");
    renderer->LinkPropertyBlockVector(kAnimationParamsID, &drawn.params[k]);
    if (ratio) {
      drawn.ratio = renderer->PropertyBlock().GetFloat("_BlendParams");
      renderer->LinkPropertyBlockFloat(kBlendParamsID, &drawn.ratio);
    }
  }
}

void BakedAnimatorFrameCache::Sync(std::int32_t slot) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (slot >= 0 && static_cast<std::size_t>(slot) < cache.flags.size()) SyncState(cache, static_cast<std::size_t>(slot));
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
  cache.frames[i] = next;
  return BakedAnimatorFrameCache::Step{next, cache.ratios[i], blending};
}

}  // namespace

namespace {

// The renderers of a linked slot read these when drawn; hidden ones too, as a renderer reads them only when drawn.
void WriteDrawn(BakedAnimatorFrameCache& cache, std::size_t i, const BakedAnimatorFrameCache::Step& step) {
  const auto frame = static_cast<float>(step.frame);
  BakedAnimatorFrameCache::Drawn& drawn = cache.DrawnOf(i);
  const float* offsets = &cache.offsets[i * BakedAnimatorFrameCache::kBatchRenderers];
  for (std::size_t k = 0; k < cache.rendererCounts[i]; ++k) drawn.params[k] = platform::Vector4(0, offsets[k], frame, 0);
  drawn.ratio = step.ratio;
}

}  // namespace

std::optional<BakedAnimatorFrameCache::Step> BakedAnimatorFrameCache::TryStep(std::int32_t slot, const void* owner,
                                                                              GlobalAnimationBlendingState global,
                                                                              float delta) {
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return std::nullopt;
  const auto i = static_cast<std::size_t>(slot);
  auto step = StepSlot(cache, i, global, delta);
  if (!cache.linked[i]) return step;
  if (!step) {
    Unlink(cache, i);  // the full path writes the renderers' own blocks
    return step;
  }
  WriteDrawn(cache, i, *step);
  step->written = true;
  return step;
}

void BakedAnimatorFrameCache::StepAll(GlobalAnimationBlendingState global, float delta, std::uint64_t stamp) {
  auto& cache = *gCache;
  const std::size_t count = cache.flags.size();
  constexpr std::uint8_t kReady = kValid | kBatch;
  // Whether the global state keeps an entry's mode, by its two blending bits.
  bool modeHolds[4];
  for (std::uint8_t bits = 0; bits < 4; ++bits) modeHolds[bits] = ModeHolds(static_cast<std::uint8_t>(bits << 1), global);
  static_assert(kBlendingNow == 2 && kBlendingWhenBaking == 4);
  // The arrays as plain pointers: the stores below cannot move them, which the compiler cannot see through vectors.
  const std::uint8_t* flagsOf = cache.flags.data();
  const std::uint8_t* running = cache.running.data();
  float* times = cache.times.data();
  std::int32_t* frames = cache.frames.data();
  const float* stepSpeeds = cache.stepSpeeds.data();
  const float* timeSteps = cache.timeSteps.data();
  const std::int32_t* totalFrames = cache.totalFrames.data();
  const float* nextEventTimes = cache.nextEventTimes.data();
  const float* nextCheckTimes = cache.nextCheckTimes.data();
  const float* ratios = cache.ratios.data();
  const float* offsets = cache.offsets.data();
  const std::uint8_t* rendererCounts = cache.rendererCounts.data();
  std::uint64_t* stamps = cache.stamps.data();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t flags = flagsOf[i];
    if ((flags & kReady) != kReady || !running[i]) continue;
    // Most frames: within the clip, before the next event and the next transition check, in the mode of the entry.
    // The rest go the general way of StepSlot, which gives the same bits for these.
    const float time = times[i] + stepSpeeds[i] * delta;
    const float quotient = time / timeSteps[i];
    const bool within = quotient >= 0 && quotient < kFramesLimit;
    const auto next = within ? static_cast<std::int32_t>(quotient) : 0;
    if (!within || next >= totalFrames[i] || time >= nextEventTimes[i] || time >= nextCheckTimes[i] ||
        !modeHolds[(flags >> 1) & 3]) {
      const auto step = StepSlot(cache, i, global, delta);
      if (!step) continue;
      stamps[i] = stamp;
      WriteDrawn(cache, i, *step);
      continue;
    }
    times[i] = time;
    frames[i] = next;
    stamps[i] = stamp;
    Drawn& drawn = cache.DrawnOf(i);
    const float frame = static_cast<float>(next);
    for (std::size_t k = 0; k < rendererCounts[i]; ++k) {
      drawn.params[k] = platform::Vector4(0, offsets[i * kBatchRenderers + k], frame, 0);
    }
    drawn.ratio = ratios[i];
  }
}

}  // namespace HRX::Map
