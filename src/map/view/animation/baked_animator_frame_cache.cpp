#include "map/view/animation/baked_animator_frame_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The state's time and frame as the entry holds them, and its event flags. With lazy events the steady steps mark
// nothing: after a step of the general way, which marks them one by one, the events fired are exactly those at or
// before the time reached, the time only growing until the clip starts again; that start clears them all, and the
// first step after it fires those at the start.
void SyncState(BakedAnimatorFrameCache& cache, std::size_t i) {
  using Cache = BakedAnimatorFrameCache;
  if (!(cache.flags[i] & Cache::kValid)) return;
  CustomAnimationState* state = cache.states[i];
  if (!state) return;
  state->mCurrentTime = cache.times[i];
  state->mCurrentFrame = cache.frames[i];
  if (!(cache.flags[i] & Cache::kLazyEvents)) return;
  if (cache.lazy[i] & Cache::kClearPending) {
    std::fill(state->mTriggeredEvents.begin(), state->mTriggeredEvents.end(), false);
    state->mPaused = false;
    cache.lazy[i] &= ~Cache::kClearPending;
  }
  if ((cache.flags[i] & Cache::kFresh) || (cache.lazy[i] & Cache::kUnstepped)) return;
  const auto& events = state->mAnimStateInfo.events;
  for (std::size_t e = 0; e < events.size(); ++e) {
    if (events[e].time <= cache.times[i]) state->mTriggeredEvents[e] = true;
  }
}

bool Holds(const BakedAnimatorFrameCache& cache, std::int32_t slot, const void* owner) {
  return slot >= 0 && static_cast<std::size_t>(slot) < cache.owners.size() &&
         cache.owners[static_cast<std::size_t>(slot)] == owner;
}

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

// Whether slot i takes the steady step of StepAll: running, a valid batch entry, not fresh, in the mode the global
// state gives it.
void RefreshGate(BakedAnimatorFrameCache& cache, std::size_t i) {
  using Cache = BakedAnimatorFrameCache;
  const std::uint8_t flags = cache.flags[i];
  const bool gate = cache.running[i] &&
                    (flags & (Cache::kValid | Cache::kBatch | Cache::kFresh)) == (Cache::kValid | Cache::kBatch) &&
                    ModeHolds(flags, cache.global);
  cache.dueTimes[i] = gate ? cache.slotDueTimes[i] : -std::numeric_limits<float>::infinity();
}

// A slot made anew: nothing held, out of the frame.
void Clear(BakedAnimatorFrameCache& cache, std::size_t i) {
  cache.times[i] = 0;
  cache.frames[i] = 0;
  cache.flags[i] = 0;
  cache.running[i] = 0;
  cache.lazy[i] = 0;
  cache.rendererCounts[i] = 0;
  cache.dueTimes[i] = -std::numeric_limits<float>::infinity();
}

// Where the steady steps of slot i end: the clip's end, the next transition check, and the next event a callback hears
// (those nobody hears are marked as the state is handed out).
void RefreshDueTime(BakedAnimatorFrameCache& cache, std::size_t i) {
  float due = std::min(cache.endTimes[i], cache.nextCheckTimes[i]);
  if (!(cache.flags[i] & BakedAnimatorFrameCache::kLazyEvents)) due = std::min(due, cache.nextEventTimes[i]);
  cache.slotDueTimes[i] = due;
  RefreshGate(cache, i);
}

}  // namespace

std::int32_t BakedAnimatorFrameCache::Add(const void* owner) {
  auto& cache = *gCache;
  if (!cache.freeSlots.empty()) {
    const std::int32_t slot = cache.freeSlots.back();
    cache.freeSlots.pop_back();
    cache.owners[static_cast<std::size_t>(slot)] = owner;
    Clear(cache, static_cast<std::size_t>(slot));
    cache.facades[static_cast<std::size_t>(slot)] = {};
    return slot;
  }
  cache.times.push_back(0);
  cache.frames.push_back(0);
  cache.stepSpeeds.push_back(0);
  cache.timeSteps.push_back(0);
  cache.dueTimes.push_back(0);
  cache.slotDueTimes.push_back(0);
  cache.steady.push_back(0);
  cache.lazy.push_back(0);
  cache.flags.push_back(0);
  cache.running.push_back(0);
  cache.rendererCounts.push_back(0);
  cache.lengths.push_back(0);
  cache.totalFrames.push_back(0);
  cache.owners.push_back(owner);
  cache.facades.emplace_back();
  cache.states.push_back(nullptr);
  cache.nextEventTimes.push_back(0);
  cache.firstEventTimes.push_back(0);
  cache.nextCheckNormalized.push_back(0);
  cache.nextCheckTimes.push_back(0);
  cache.endTimes.push_back(0);
  cache.ratios.push_back(0);
  cache.renderers.resize(cache.renderers.size() + kBatchRenderers);
  cache.offsets.resize(cache.offsets.size() + kBatchRenderers);
  cache.linked.push_back(0);
  if (cache.owners.size() > cache.drawn.size() * kDrawnChunk) cache.drawn.push_back(std::make_unique<DrawnChunk>());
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
  cache.facades[i] = {};
  Clear(cache, i);
  cache.freeSlots.push_back(slot);
}

void BakedAnimatorFrameCache::Invalidate(std::int32_t slot) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (slot < 0 || static_cast<std::size_t>(slot) >= cache.flags.size()) return;
  SyncState(cache, static_cast<std::size_t>(slot));
  cache.flags[static_cast<std::size_t>(slot)] = 0;
  RefreshGate(cache, static_cast<std::size_t>(slot));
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
  // The first step after this one marks the events due by itself, then writes every value of the renderers.
  cache.flags[i] = entry.flags ? static_cast<std::uint8_t>(entry.flags | kFresh) : 0;
  if ((cache.flags[i] & kQuietEvents) && entry.stepSpeed >= 0) cache.flags[i] |= kLazyEvents;
  cache.lazy[i] = entry.rendererCount > 1 ? kMoreRenderers : 0;
  // The steady step starts the clip again itself when nothing is to be looked for at its end.
  if ((cache.flags[i] & (kLazyEvents | kLoops | kBatch)) == (kLazyEvents | kLoops | kBatch) &&
      entry.nextCheckNormalized == std::numeric_limits<float>::infinity()) {
    cache.lazy[i] |= kWraps;
  }
  RefreshGate(cache, i);
  cache.rendererCounts[i] = entry.rendererCount;
  cache.nextEventTimes[i] = entry.nextEventTime;
  cache.firstEventTimes[i] = entry.firstEventTime;
  cache.nextCheckNormalized[i] = entry.nextCheckNormalized;
  // The search runs in every blended frame, and at the clip's end, which takes the general way anyway.
  cache.nextCheckTimes[i] = (entry.flags & kBlendingNow) ? CheckTime(entry.nextCheckNormalized, entry.length)
                                                         : std::numeric_limits<float>::infinity();
  cache.endTimes[i] = CheckTime(static_cast<float>(entry.totalFrames), entry.timeStep);
  RefreshDueTime(cache, i);
  cache.ratios[i] = entry.ratio;
  Unlink(cache, i);
  for (std::size_t k = 0; k < kBatchRenderers; ++k) {
    cache.renderers[i * kBatchRenderers + k] = entry.renderers[k].Id();
    cache.offsets[i * kBatchRenderers + k] = entry.offsets[k];
  }
  if (!(entry.flags & kBatch)) return;
  // The batch's renderers read their values from the arrays from here on, starting from those they hold.
  const bool ratio = (entry.flags & kBlendingNow) != 0;
  cache.linked[i] = kLinkedParams | (ratio ? kLinkedRatio : 0);
  for (std::size_t k = 0; k < entry.rendererCount; ++k) {
    platform::MeshRenderer* renderer = entry.renderers[k].Get();
    if (!renderer) continue;
    platform::Vector4& params = cache.DrawnParams(i, k);
    params = renderer->PropertyBlock().GetVector("_AnimationParams");
    renderer->LinkPropertyBlockVector(kAnimationParamsID, &params);
    if (ratio) {
      float& drawnRatio = cache.DrawnRatio(i);
      drawnRatio = renderer->PropertyBlock().GetFloat("_BlendParams");
      renderer->LinkPropertyBlockFloat(kBlendParamsID, &drawnRatio);
    }
  }
}

void BakedAnimatorFrameCache::Sync(std::int32_t slot) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (slot >= 0 && static_cast<std::size_t>(slot) < cache.flags.size())
    SyncState(cache, static_cast<std::size_t>(slot));
}

void BakedAnimatorFrameCache::SetRunning(std::int32_t slot, const void* owner, platform::ObjectId facade) {
  if (!gCache.Exists()) return;
  auto& cache = *gCache;
  if (!Holds(cache, slot, owner)) return;
  const auto i = static_cast<std::size_t>(slot);
  cache.facades[i] = facade;
  cache.running[i] = facade == platform::ObjectId{} ? 0 : 1;
  RefreshGate(cache, i);
}

const std::vector<platform::ObjectId>& BakedAnimatorFrameCache::Pending() { return gCache->pending; }

namespace {

// One steady frame of slot i, the same sums in the same order as the state's own step, so both paths give the same
// bits; nothing, with nothing changed, when the full path is due.
std::optional<BakedAnimatorFrameCache::Step> StepSlot(BakedAnimatorFrameCache& cache, std::size_t i,
                                                      GlobalAnimationBlendingState global, float delta) {
  using Cache = BakedAnimatorFrameCache;
  const std::uint8_t flags = cache.flags[i];
  if (!(flags & Cache::kValid)) return std::nullopt;
  const bool blending = (flags & Cache::kBlendingNow) != 0;
  if (!ModeHolds(flags, global)) return std::nullopt;  // a change of mode
  float time = cache.times[i] + cache.stepSpeeds[i] * delta;
  auto next = platform::SaturatingCast<std::int32_t>(static_cast<double>(time / cache.timeSteps[i]));
  const bool ends = next >= cache.totalFrames[i];
  // The transition search runs in every blended frame and at the clip's end in either mode.
  if ((blending || ends) && time / cache.lengths[i] >= cache.nextCheckNormalized[i]) return std::nullopt;
  if (ends && !(flags & Cache::kLoops)) return std::nullopt;
  const bool lazy = (flags & Cache::kLazyEvents) != 0;
  // Lazy events are marked here only when the steps since the clip's start or the entry's making marked none.
  const bool exact = !lazy || (flags & Cache::kFresh) || (cache.lazy[i] & Cache::kUnstepped);
  if (exact && time >= cache.nextEventTimes[i] && !ends) {
    if (!(flags & Cache::kQuietEvents)) return std::nullopt;  // a callback may run anything
    SyncState(cache, i);                                      // the flags as they stand, before these are marked
    CustomAnimationState& state = *cache.states[i];
    // Due events only mark themselves fired: nothing hears them.
    const auto& events = state.mAnimStateInfo.events;
    float nextEvent = std::numeric_limits<float>::infinity();
    for (std::size_t e = 0; e < events.size(); ++e) {
      if (events[e].time > time) {
        if (!state.mTriggeredEvents[e]) nextEvent = std::min(nextEvent, events[e].time);
        continue;
      }
      state.mTriggeredEvents[e] = true;
    }
    cache.nextEventTimes[i] = nextEvent;
  } else if (exact && ends && time >= cache.nextEventTimes[i] && !(flags & Cache::kQuietEvents)) {
    return std::nullopt;
  }
  cache.flags[i] = static_cast<std::uint8_t>(flags & ~Cache::kFresh);
  if (flags & Cache::kFresh) RefreshGate(cache, i);
  cache.lazy[i] &= ~Cache::kUnstepped;
  if (ends) {
    // The clip starts again: the time beyond its end is dropped and every event may fire again (the events due in
    // this step are marked and cleared at once: nothing hears them).
    time = 0;
    next = 0;
    cache.nextEventTimes[i] = cache.firstEventTimes[i];
    if (lazy) {
      cache.lazy[i] |= Cache::kClearPending | Cache::kUnstepped;
    } else {
      CustomAnimationState& state = *cache.states[i];
      std::fill(state.mTriggeredEvents.begin(), state.mTriggeredEvents.end(), false);
      state.mPaused = false;
      RefreshDueTime(cache, i);
    }
  } else if (exact) {
    RefreshDueTime(cache, i);
  }
  cache.times[i] = time;
  cache.frames[i] = next;
  return BakedAnimatorFrameCache::Step{next, cache.ratios[i], blending};
}

// The renderers of a linked slot read these when drawn; hidden ones too, as a renderer reads them only when drawn.
void WriteDrawn(BakedAnimatorFrameCache& cache, std::size_t i, const BakedAnimatorFrameCache::Step& step) {
  const auto frame = static_cast<float>(step.frame);
  const float* offsets = &cache.offsets[i * BakedAnimatorFrameCache::kBatchRenderers];
  for (std::size_t k = 0; k < cache.rendererCounts[i]; ++k) {
    cache.DrawnParams(i, k) = platform::Vector4(0, offsets[k], frame, 0);
  }
  cache.DrawnRatio(i) = step.ratio;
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

void BakedAnimatorFrameCache::StepAll(GlobalAnimationBlendingState global, float delta) {
  constexpr float kNoStep = -std::numeric_limits<float>::infinity();
  constexpr float kMostTime = std::numeric_limits<float>::max();
  auto& cache = *gCache;
  cache.pending.clear();
  const std::size_t count = cache.flags.size();
  if (global != cache.global) {
    cache.global = global;
    for (std::size_t i = 0; i < count; ++i) RefreshGate(cache, i);
  }
  // Most frames: within the clip, before the next event heard and the next transition check, in the entry's mode. A
  // pass free of branches takes those and marks them steady.
  float* times = cache.times.data();
  std::int32_t* frames = cache.frames.data();
  const float* stepSpeeds = cache.stepSpeeds.data();
  const float* timeSteps = cache.timeSteps.data();
  const float* dueTimes = cache.dueTimes.data();
  std::int32_t* steady = cache.steady.data();
  std::int32_t* lazy = cache.lazy.data();
  const std::uint8_t* running = cache.running.data();
  const std::uint8_t* rendererCounts = cache.rendererCounts.data();
  // A block at a time, so that the second pass finds the first one's results in the nearest cache.
  constexpr std::size_t kBlock = 256;
  static_assert(kDrawnChunk % kBlock == 0);
  for (std::size_t base = 0; base < count; base += kBlock) {
    const std::size_t end = std::min(count, base + kBlock);
    platform::Vector4* params = cache.drawn[base / kDrawnChunk]->params[0] + base % kDrawnChunk;
    // A slot out of the steady step has a due time of -infinity. The first renderer's frame is written here, the
    // others' and the lazy bits' by the pass below, which the steady value (2) sends there.
// The debug build's optimiser does not vectorize; the request is for the optimised one.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wpass-failed"
#pragma clang loop vectorize(enable) interleave(enable)
    for (std::size_t i = base; i < end; ++i) {
      const float time = times[i] + stepSpeeds[i] * delta;
      const bool ok = (time >= 0) & (time < dueTimes[i]);
      const float quotient = time / timeSteps[i];
      const auto next = static_cast<std::int32_t>(ok ? quotient : 0.0f);
      times[i] = ok ? time : times[i];
      frames[i] = ok ? next : frames[i];
      float& z = params[i - base].z;
      z = ok ? static_cast<float>(next) : z;
      steady[i] = ok ? (lazy[i] & (kUnstepped | kMoreRenderers) ? 2 : 1) : 0;
    }
#pragma clang diagnostic pop
    // Then the other renderers' frames of the steady slots, and the general way of StepSlot for the rest, which gives
    // the same bits for the frames above; what that cannot step goes to its facade.
    for (std::size_t i = base; i < end; ++i) {
      // Runs of plain steady slots are passed over eight at a time.
      constexpr std::uint64_t kTwoSteady = 0x0000000100000001u;
      if (i + 8 <= end) {
        std::uint64_t words[4];
        std::memcpy(words, steady + i, sizeof words);
        if ((words[0] == kTwoSteady) & (words[1] == kTwoSteady) & (words[2] == kTwoSteady) & (words[3] == kTwoSteady)) {
          i += 7;
          continue;
        }
      }
      const std::int32_t state = steady[i];
      if (state == 1) continue;
      if (state == 2) {
        const auto frame = static_cast<float>(frames[i]);
        for (std::size_t k = 1; k < rendererCounts[i]; ++k) cache.DrawnParams(i, k).z = frame;
        cache.lazy[i] &= ~kUnstepped;  // a step ran
        continue;
      }
      // A looping clip with lazy events and no transition to look for at its end (kWraps) starts again here: its due
      // time is its end. Every event is cleared; those at the start fire with the next step.
      if ((lazy[i] & kWraps) && dueTimes[i] > kNoStep) {
        const float time = times[i] + stepSpeeds[i] * delta;
        if (time >= dueTimes[i] && time <= kMostTime) {
          times[i] = 0;
          frames[i] = 0;
          for (std::size_t k = 0; k < rendererCounts[i]; ++k) cache.DrawnParams(i, k).z = 0;
          cache.lazy[i] |= kClearPending | kUnstepped;
          continue;
        }
      }
      if (!running[i]) continue;
      if (cache.flags[i] & kBatch) {
        if (const auto step = StepSlot(cache, i, global, delta)) {
          WriteDrawn(cache, i, *step);
          continue;
        }
      }
      cache.pending.push_back(cache.facades[i]);
    }
  }
}

}  // namespace HRX::Map
