// The hot values of every baked animator's frame step, in flat arrays across all animators, one entry (slot) per
// animator. Most frames of a map unit only move its clip time: no transition can start, no event callback runs, and a
// looping clip at most starts again. For those frames the step reads these arrays, which lie next to each other for
// units made one after another, instead of walking the animator's machine, updater, state, transitions and
// parameters; the new time and frame stay in the arrays (the current state is given them whenever it is asked for
// or changed: Sync, Invalidate), and only when an event nobody hears falls due or the clip starts again are the
// state's event flags written. An entry is built from the state machine after a frame that took
// the full path, and is dropped whenever the machine changes by any other way (a play request, a parameter, the
// speed, a callback, a change of mode, a reset of a state), so the next frame takes the full path again and rebuilds
// it. The values of the states and transitions that an entry copies (speed, clip, events, exit times, the paused flag)
// are read when it is built: change them through the machine's operations, not by writing the fields. Main thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "map/view/animation/custom_animation_state_machine.h"
#include "platform/math/math.h"
#include "platform/scene/object.h"

namespace platform {
class MeshRenderer;
}

namespace HRX::Map {

class BakedAnimatorFrameCache {
 public:
  enum Flag : std::uint8_t {
    kValid = 1,               // the entry may be used in the next frame
    kBlendingNow = 2,         // the machine blends: the transition search runs every frame
    kBlendingWhenBaking = 4,  // the data asset's blending flag, to tell a change of mode
    kLoops = 8,               // the clip starts again at its end
    kQuietEvents = 16,        // no event callback is set: due events only mark themselves fired
    kBatch = 32,              // the steady frames are written by StepAll: renderers held here, no bones, no copies
  };
  // Renderers an entry writes in the batch; an animator with more takes its own steps.
  static constexpr std::size_t kBatchRenderers = 4;

  // An entry of the arrays, owned by `owner` (compared, never followed).
  static std::int32_t Add(const void* owner);
  // Nothing for a slot that `owner` does not hold (a slot of an earlier run, say).
  static void Remove(std::int32_t slot, const void* owner);
  // The next frame of the slot's animator takes the full path; its current state gets the time and frame held here.
  static void Invalidate(std::int32_t slot);
  // The slot's current state gets the time and frame held here; the entry stays.
  static void Sync(std::int32_t slot);

  // What an entry holds, taken from the machine after a full frame.
  struct Entry {
    CustomAnimationState* state = nullptr;  // the current state, not in a transition and with nothing waiting
    float stepSpeed = 0;                    // state speed times animator speed
    float timeStep = 0;                     // seconds per sampled frame
    float length = 0;                       // clip seconds
    std::int32_t totalFrames = 0;
    // The full path is due once the time reaches the first event not yet fired, or (while blending) once the
    // normalized time reaches the next exit time of a transition of the state.
    float nextEventTime = std::numeric_limits<float>::infinity();
    float firstEventTime = std::numeric_limits<float>::infinity();  // once the clip has started again
    float nextCheckNormalized = std::numeric_limits<float>::infinity();
    float ratio = 0;  // the blend ratio the renderers are given outside a transition
    std::uint8_t flags = 0;
    // With kBatch: the tagged renderers and the current clip's offset for each.
    std::uint8_t rendererCount = 0;
    platform::Handle<platform::MeshRenderer> renderers[kBatchRenderers];
    float offsets[kBatchRenderers] = {};
  };
  static void Store(std::int32_t slot, const void* owner, const Entry& entry);

  // What a frame that only moved the time gives the renderers.
  struct Step {
    std::int32_t frame = 0;
    float ratio = 0;
    bool blending = false;  // the ratio is written
    bool written = false;   // the renderers read the values from the arrays, which hold them already
  };
  // One frame of the slot's current state with the global blending state, when nothing but its time moves: the new
  // time and frame are written into the state (and, for a batch slot, its renderers' values into the arrays).
  // Nothing, with nothing changed, when the full path is due; a batch slot's renderers then read their own blocks
  // again, which the full path writes.
  static std::optional<Step> TryStep(std::int32_t slot, const void* owner, GlobalAnimationBlendingState global,
                                     float delta);

  // Whether the slot's animator runs in the frame's batch (its facade is enabled); a slot starts out of it.
  static void SetRunning(std::int32_t slot, const void* owner, bool running);
  // One frame of every running batch slot whose frame only moves its time; each slot stepped is marked with `stamp`.
  // The others are left to their animators' steps. A batch slot's renderers read their values from the arrays when
  // drawn (linked to them from Store until the full path runs again), so the step touches no renderer: a hidden one
  // reads the frame that runs once it is drawn, as it would have been written the frame it shows again.
  static void StepAll(GlobalAnimationBlendingState global, float delta, std::uint64_t stamp);
  // Whether StepAll stepped the slot under `stamp`.
  static bool Stepped(std::int32_t slot, std::uint64_t stamp);
  // The stamp of each slot, for a caller that asks for many slots in a row.
  static const std::vector<std::uint64_t>& Stamps();

  // The arrays; one instance per run.
  std::vector<const void*> owners;
  std::vector<CustomAnimationState*> states;
  std::vector<float> times;           // the current state's time
  std::vector<std::int32_t> frames;  // and its frame
  std::vector<float> stepSpeeds;
  std::vector<float> timeSteps;
  std::vector<float> lengths;
  std::vector<std::int32_t> totalFrames;
  std::vector<float> nextEventTimes;
  std::vector<float> firstEventTimes;
  std::vector<float> nextCheckNormalized;
  std::vector<float> nextCheckTimes;  // the clip time at which nextCheckNormalized is reached, while blending
  std::vector<float> ratios;
  std::vector<std::uint8_t> flags;
  std::vector<std::uint8_t> running;
  std::vector<std::uint64_t> stamps;
  std::vector<std::uint8_t> rendererCounts;
  std::vector<platform::ObjectId> renderers;  // kBatchRenderers per slot
  std::vector<float> offsets;                 // kBatchRenderers per slot
  std::vector<std::int32_t> freeSlots;

  // The values the batch gives its renderers. Each renderer's block reads them through a link when it is drawn, so
  // the batch writes here and touches no renderer; they sit in chunks that never move, as the links point into them.
  struct Drawn {
    float ratio = 0;                            // "_BlendParams", linked while the machine blends
    platform::Vector4 params[kBatchRenderers];  // "_AnimationParams" of each renderer, the first beside the ratio
  };
  static constexpr std::size_t kDrawnChunk = 1024;
  std::vector<std::unique_ptr<Drawn[]>> drawn;
  std::vector<std::uint8_t> linked;  // per slot: kLinkedParams, kLinkedRatio
  static constexpr std::uint8_t kLinkedParams = 1;
  static constexpr std::uint8_t kLinkedRatio = 2;
  Drawn& DrawnOf(std::size_t slot) { return drawn[slot / kDrawnChunk][slot % kDrawnChunk]; }

  BakedAnimatorFrameCache() = default;
  BakedAnimatorFrameCache(BakedAnimatorFrameCache&&) = default;
  BakedAnimatorFrameCache& operator=(BakedAnimatorFrameCache&&) = default;
  // The renderers still linked to the arrays keep their last values as their own.
  ~BakedAnimatorFrameCache();
};

}  // namespace HRX::Map
