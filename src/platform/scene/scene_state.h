// Internal to the scene and the frame loop: the run's scene objects and behaviour lists.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace platform {

struct SceneState {
  std::list<std::unique_ptr<SceneObject>> objects;  // every scene object, in the order made
  // Per callback (PerFrameCallback's bit order): the running behaviours that override it, null where one left
  // during a frame.
  std::array<std::vector<Behaviour*>, kPerFrameLists> running;
  // Behaviours that began to run while a walk of the lists was in progress, per list. They join `running` when the
  // last walk ends, so that a walk reads its list through one address and count taken at its start: while a walk
  // is in progress the lists neither grow nor close their holes, they only gain holes.
  std::array<std::vector<Behaviour*>, kPerFrameLists> joined;
  // Walks of the lists in progress (more than one when a callback runs a frame of its own).
  int walks = 0;
  // Per object slot: where a running behaviour stands in each of the lists (stale for slots of other objects); past
  // the end of `running`, its place in `joined`.
  std::vector<std::array<std::uint32_t, kPerFrameLists>> runIndex;
  bool runningHasHoles = false;
  // Running behaviours whose OnFirstFrame has not run yet; while there are none, the lists need no test for it.
  std::size_t runningNotStarted = 0;
  std::vector<Handle<Behaviour>> pendingStart;
  std::vector<Object*> pendingFree;
  struct DelayedDestroy {
    ObjectId id;
    double at;
  };
  std::vector<DelayedDestroy> delayed;
  std::string activeName;
  int loadCount = 0;
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads;
  Event<const std::string&> loaded;
  bool firstLoadHooksRun = false;
  bool beforeFirstLoadHooksRun = false;

  ~SceneState();
};

SceneState& GetSceneState();

// The size of the behaviour slot that starts at `memory`, or 0 for memory that is not one (a behaviour on the heap).
std::size_t BehaviourSlotBytes(const void* memory);

// Behaviour bookkeeping shared by the scene objects and the frame loop.
struct SceneAccess {
  // Brings a behaviour's running state in line with its enabled flag and its object's hierarchy.
  static void Refresh(Behaviour& behaviour);
  static void Start(Behaviour& behaviour);
  static void CallFrame(Behaviour& b) { b.OnFrame(); }
  static void CallLateFrame(Behaviour& b) { b.OnLateFrame(); }
  static void CallFixedStep(Behaviour& b) { b.OnFixedStep(); }
  static bool Started(const Behaviour& b) { return b.started_; }
  static void SetRunning(Behaviour& b, bool running) {
    if (b.running_ == running) return;
    b.running_ = running;
    if (b.started_) return;
    if (running) {
      ++GetSceneState().runningNotStarted;
    } else {
      --GetSceneState().runningNotStarted;
    }
  }
  static void RunPendingLoads();
  static void Mark(Object& o) { o.MarkDestroyed(); }
  static auto& Entry(SceneObject& o) { return o.sceneEntry_; }
  static std::uint32_t& Index(Behaviour& b, std::size_t list) {
    auto& places = GetSceneState().runIndex;
    const std::uint32_t slot = b.Id().slot;
    if (slot >= places.size()) places.resize(std::size_t{slot} + 1);
    return places[slot][list];
  }
  static std::vector<std::unique_ptr<Component>>& Components(SceneObject& o) { return o.components_; }
  static void RunPendingStarts();
  // Around a walk of the per-frame lists: the last walk to end lets the behaviours that joined meanwhile into the
  // lists.
  static void BeginWalk(SceneState& s) { ++s.walks; }
  static void EndWalk(SceneState& s) {
    if (--s.walks != 0) return;
    for (const auto& joined : s.joined) {
      if (!joined.empty()) return AddJoined(s);
    }
  }
  static void AddJoined(SceneState& s);
  // Scene states dropped so far (runs ended): a walk that sees the count move has lost its lists to the end of the
  // run. A count, not the state's address, as the next run's state may take the same memory. Seen only inside this
  // library, so that the walks read it directly, not through the library's indirection table.
  [[gnu::visibility("hidden")]] static inline std::uint64_t runsEnded = 0;
};

}  // namespace platform
