// The hot values of every baked animator's frame step, in flat arrays across all animators, one entry (slot) per
// animator. Most frames of a map unit only move its clip time: no transition can start, no event callback runs, and a
// looping clip at most starts again. For those frames the step reads these arrays, which lie next to each other for
// units made one after another, instead of walking the animator's machine, updater, state, transitions and
// parameters; the new time and frame stay in the arrays, and so do the event flags of events nobody hears (the
// current state is given them whenever it is asked for or changed: Sync, Invalidate). An entry is built from the
// state machine after a frame that took the full path, and is dropped whenever the machine changes by any other way (a
// play request, a parameter, the speed, a callback, a change of mode, a reset of a state), so the next frame takes the
// full path again and rebuilds it. The values of the states and transitions that an entry copies (speed, clip, events,
// exit times, the paused flag) are read when it is built: change them through the machine's operations, not by writing
// the fields. Main thread.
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
    kFresh = 64,              // the next step takes the general way: it fires the due events and writes every value
    kLazyEvents = 128,        // quiet events with a time that only grows: marked fired as the state is handed out
  };
  // What a slot with kLazyEvents owes its state's event flags (the lazy array).
  enum Lazy : std::int32_t {
    kClearPending = 1,   // the clip started again since the flags were last written: all are clear
    kUnstepped = 2,      // and no step ran since, so the events at its start are not yet due
    kMoreRenderers = 4,  // (any slot) the steady step writes more than the first renderer's frame
    kWraps = 8,          // the steady step starts the looping clip again at its end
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

  // Whether the slot's animator runs in the frame's batch, and the facade (an object id) that steps it when the batch
  // cannot; an empty id takes it out. A slot starts out of it.
  static void SetRunning(std::int32_t slot, const void* owner, platform::ObjectId facade);
  // One frame of every running slot: those whose frame only moves the time are stepped here, the facades of the
  // others are listed in Pending() for their animators' own steps. A batch slot's renderers read their values from
  // the arrays when drawn (linked to them from Store until the full path runs again), so the step touches no
  // renderer: a hidden one reads the frame that runs once it is drawn, as it would have been written the frame it
  // shows again.
  static void StepAll(GlobalAnimationBlendingState global, float delta);
  // The facades that the last StepAll left to their own steps, in slot order.
  static const std::vector<platform::ObjectId>& Pending();

  // The arrays; one instance per run. First what the steady step reads and writes of every slot.
  std::vector<float> times;          // the current state's time
  std::vector<std::int32_t> frames;  // and its frame
  std::vector<float> stepSpeeds;
  std::vector<float> timeSteps;
  // The least time at which a step needs more than the time: the clip's end, the next event a callback hears, the
  // next transition check while blending; -infinity for a slot that takes no steady step (RefreshGate).
  std::vector<float> dueTimes;
  std::vector<std::int32_t> steady;  // the last StepAll took the steady step
  std::vector<std::int32_t> lazy;    // Lazy bits
  std::vector<float> slotDueTimes;   // the due time of the slot's entry, whether or not it takes the steady step
  // The rest.
  std::vector<std::uint8_t> flags;
  std::vector<std::uint8_t> running;
  std::vector<std::uint8_t> rendererCounts;
  std::vector<float> lengths;
  std::vector<std::int32_t> totalFrames;
  GlobalAnimationBlendingState global = GlobalAnimationBlendingState::Off;  // the one the gates were set for
  std::vector<const void*> owners;
  std::vector<platform::ObjectId> facades;
  std::vector<CustomAnimationState*> states;
  std::vector<float> nextEventTimes;
  std::vector<float> firstEventTimes;
  std::vector<float> nextCheckNormalized;
  std::vector<float> nextCheckTimes;  // the clip time at which nextCheckNormalized is reached, while blending
  std::vector<float> endTimes;        // the clip time whose frame is the clip's frame count
  std::vector<float> ratios;
  std::vector<platform::ObjectId> renderers;  // kBatchRenderers per slot
  std::vector<float> offsets;                 // kBatchRenderers per slot
  std::vector<std::int32_t> freeSlots;
  std::vector<platform::ObjectId> pending;

  // The values the batch gives its renderers. Each renderer's block reads them through a link when it is drawn, so
  // the batch writes here and touches no renderer; they sit in chunks that never move, as the links point into them.
  // A steady frame changes only the frame, the z of each vector.
  static constexpr std::size_t kDrawnChunk = 1024;
  struct DrawnChunk {
    float ratio[kDrawnChunk];                                // "_BlendParams", linked while the machine blends
    platform::Vector4 params[kBatchRenderers][kDrawnChunk];  // "_AnimationParams" of each renderer
  };
  std::vector<std::unique_ptr<DrawnChunk>> drawn;
  std::vector<std::uint8_t> linked;  // per slot: kLinkedParams, kLinkedRatio
  static constexpr std::uint8_t kLinkedParams = 1;
  static constexpr std::uint8_t kLinkedRatio = 2;
  float& DrawnRatio(std::size_t slot) { return drawn[slot / kDrawnChunk]->ratio[slot % kDrawnChunk]; }
  platform::Vector4& DrawnParams(std::size_t slot, std::size_t renderer) {
    return drawn[slot / kDrawnChunk]->params[renderer][slot % kDrawnChunk];
  }

  BakedAnimatorFrameCache() = default;
  BakedAnimatorFrameCache(BakedAnimatorFrameCache&&) = default;
  BakedAnimatorFrameCache& operator=(BakedAnimatorFrameCache&&) = default;
  // The renderers still linked to the arrays keep their last values as their own.
  ~BakedAnimatorFrameCache();
};

}  // namespace HRX::Map
