// The hot values of every baked animator's frame step, in flat arrays across all animators, one entry (slot) per
// animator. Most frames of a map unit only move its clip time: no transition can start, no event callback runs, and a
// looping clip at most starts again. For those frames the step reads these arrays, which lie next to each other for
// units made one after another, instead of walking the animator's machine, updater, state, transitions and
// parameters; it writes only the new time and frame (and, when an event nobody hears falls due or the clip starts
// again, the event flags) into the current state. An entry is built from the state machine after a frame that took
// the full path, and is dropped whenever the machine changes by any other way (a play request, a parameter, the
// speed, a callback, a change of mode, a reset of a state), so the next frame takes the full path again and rebuilds
// it. The values of the states and transitions that an entry copies (speed, clip, events, exit times, the paused flag)
// are read when it is built: change them through the machine's operations, not by writing the fields. Main thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "map/view/animation/custom_animation_state_machine.h"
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
  // The next frame of the slot's animator takes the full path.
  static void Invalidate(std::int32_t slot);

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
  };
  // One frame of the slot's current state with the global blending state, when nothing but its time moves: the new
  // time and frame are written into the state. Nothing, with nothing changed, when the full path is due.
  static std::optional<Step> TryStep(std::int32_t slot, const void* owner, GlobalAnimationBlendingState global,
                                     float delta);

  // Whether the slot's animator runs in the frame's batch (its facade is enabled); a slot starts out of it.
  static void SetRunning(std::int32_t slot, const void* owner, bool running);
  // One frame of every running slot whose frame only moves its time, its renderers written as the animator's own step
  // would write them; each slot stepped is marked with `stamp`. The others are left to their animators' steps.
  static void StepAll(GlobalAnimationBlendingState global, float delta, std::uint64_t stamp);
  // Whether StepAll stepped the slot under `stamp`.
  static bool Stepped(std::int32_t slot, std::uint64_t stamp);
  // The stamp of each slot, for a caller that asks for many slots in a row.
  static const std::vector<std::uint64_t>& Stamps();

  // The arrays; one instance per run.
  std::vector<const void*> owners;
  std::vector<CustomAnimationState*> states;
  std::vector<float> times;  // the current state's time, copied into the state every frame
  std::vector<float> stepSpeeds;
  std::vector<float> timeSteps;
  std::vector<float> lengths;
  std::vector<std::int32_t> totalFrames;
  std::vector<float> nextEventTimes;
  std::vector<float> firstEventTimes;
  std::vector<float> nextCheckNormalized;
  std::vector<float> ratios;
  std::vector<std::uint8_t> flags;
  std::vector<std::uint8_t> running;
  std::vector<std::uint64_t> stamps;
  std::vector<std::uint8_t> rendererCounts;
  std::vector<platform::ObjectId> renderers;  // kBatchRenderers per slot
  std::vector<float> offsets;                 // kBatchRenderers per slot
  std::vector<std::int32_t> freeSlots;
};

}  // namespace HRX::Map
