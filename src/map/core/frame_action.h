// Map work cut into small steps. A frame action waits in a named queue of the map's FrameActionManager and runs one
// step at a time, late in the frame, until the frame's time budget is used up, so that loading and showing map content
// spreads over frames instead of stalling one of them.
//
// Ownership: a queue never owns its actions. Each derived action belongs to its own pool (or whoever made it) and
// returns there in OnDestroyImpl, which the queue calls when the action finishes or is removed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

enum class FrameActionType : std::int32_t {
  AddTileObject,
  AddTileObject2,
  RemoveTileObject,
  RemoveTileObject2,
  UpdateTileObject,
  UpdateTileObject2,
  UpdateTileObjects,
  UpdateTileObjects2,
  UpdateTileObjectCull,
  UpdateTileObjectCull2,
  CheckDecorationObjectOverlap,
  CheckDecorationObjectOverlap2,
  SetGridObjectVisibility,
  ShowFrontTile,
  ShowFrontTile2,
  HideFrontTile,
  HideFrontTile2,
  UpdateFrontLayerViewport,
  UpdateFrontLayerViewport2,
  SetObjectActive,
};

class FrameAction {
 public:
  FrameAction() = default;
  FrameAction(const FrameAction&) = delete;
  FrameAction& operator=(const FrameAction&) = delete;
  virtual ~FrameAction() = default;

  // One step; true once the action has finished. An action with children runs its own work first, then one child
  // step a call.
  bool Do();
  // True while a started action with children has children left.
  bool IsRunning() const;
  // Destroys the children in order, forgets them, then runs the action's own clean-up.
  void OnDestroy();
  void AddChildAction(FrameAction* action) { childActions.push_back(action); }
  void AddChildActions(std::span<FrameAction* const> actions);
  void InitAction() { executeTimeStamp = -1; }

  virtual bool isEnabled() const { return true; }
  virtual bool keepAlive() const { return false; }
  virtual std::int64_t key() const = 0;
  virtual FrameActionType type() const = 0;

  std::int64_t executeTimeStamp = 0;  // manager frame at which a kept-alive action last finished
  std::vector<FrameAction*> childActions;
  std::int32_t nextExecutingChildActionIndex = -1;

 protected:
  virtual void OnDestroyImpl() = 0;
  virtual void DoImpl() = 0;
  // Called when a kept-alive action with children starts over.
  virtual void OnFinish() {}

  // The id in the high half, the type (sign-extended) in the low half.
  static std::int64_t MakeKeyHelper(std::int32_t id, FrameActionType type);

 private:
  // The queue and the manager step and destroy their actions through these, inlined, rather than through Do and
  // OnDestroy, which other libraries may interpose.
  friend class FrameActionQueue;
  friend class FrameActionManager;
  bool Run();
  bool Step(const bool& destroyed);
  void Destroy();

  bool* mDestroyedInStep = nullptr;  // set by OnDestroy while a step of this action runs
};

// One named queue: a list run from the head and a map from key to the list node of the action with that key.
// List nodes come from one pool shared by every queue of every map, and the key map keeps its slots between uses,
// so steady-state queueing does not allocate.
//
// The key map is brought up to date when it is asked, and only then are actions asked for their keys: a key is an
// action's identity for as long as it is queued, so it is the same then as at queueing. Each time a node is taken it
// gets a new stamp, larger than every earlier one, and loses it when it leaves the queue; an entry is live while its
// node still has the stamp it was mapped with, so a stale entry answers nothing and its slot is taken again by its
// key or dropped when the map is rebuilt. Once something has looked a key up, queueing records the node and the
// next look-up maps the recorded ones in queueing order. Once the queue has emptied, nothing is recorded until the
// next look-up, which maps every queued node, the larger stamp winning where keys repeat. Either way a later action
// takes the key from an earlier one, and a queue that nobody looks up in touches no hash slot and keeps no record.
// An action that leaves while queued before an earlier one has still taken its key, and its leaving drops the key:
// so the nodes not yet mapped are mapped before it goes, unless it is the oldest in the queue (the head of a queue
// still in stamp order), which cannot have taken a key from anyone still queued.
class FrameActionQueue {
 public:
  // A list node. It stays where it is for the run; once its action has left the queue it may carry another.
  struct QueueNode {
    FrameAction* action = nullptr;
    QueueNode* prev = nullptr;
    QueueNode* next = nullptr;
    std::uint64_t stamp = 0;  // given when the node is taken, 0 while it is idle
  };
  using Node = QueueNode*;

  explicit FrameActionQueue(std::string debugName) : debugName(std::move(debugName)) {}
  FrameActionQueue(const FrameActionQueue&) = delete;
  FrameActionQueue& operator=(const FrameActionQueue&) = delete;

  bool HasAction(std::int64_t key) const { return Lookup(key) != nullptr; }
  FrameAction* FindAction(std::int64_t key) const;
  std::optional<Node> FindActionPos(std::int64_t key) const;
  // A key already mapped is mapped to the new action; the earlier action stays queued.
  void AddAction(FrameAction* action, bool addFirst);
  // With addFirst each goes to the head, so the last of the list ends up first.
  void AddActions(std::span<FrameAction* const> actions, bool addFirst);
  void InsertAction(Node pos, FrameAction* action);
  void PromoteAction(Node node);
  // Destroys and unqueues the action mapped to the key, running or not.
  bool RemoveAction(std::int64_t key);
  // Removes every action of the type that is not running, from the tail to the head.
  bool RemoveActionsOfType(FrameActionType type);

  bool Empty() const { return mCount == 0; }
  std::size_t Count() const { return mCount; }
  Node Head() { return mEnd.next; }
  // Moves the node to the tail without touching the key map (a kept-alive action that finished).
  void MoveToTail(Node node) {
    if (node->next != &mEnd) mInStampOrder = false;
    Unlink(node);
    LinkBefore(node, &mEnd);
  }
  // Unqueues a node, which drops its key entry unless a later action has taken the key, destroys its action and
  // pools the node.
  void ReleaseAction(Node node);
  // Forgets the recorded nodes that left the queue before their keys were mapped; the manager calls it once a frame
  // so that a queue nobody looks up in keeps a record no longer than itself.
  void ForgetReleased();

  // Brackets one step of the head action. EndStep is false when the step removed its own action from the queue.
  void BeginStep(Node node) {
    mStepping = node;
    mSteppingRemoved = false;
  }
  bool EndStep() {
    mStepping = nullptr;
    return !mSteppingRemoved;
  }

  const std::string debugName;

 private:
  // Key to node, by open addressing: linear probing over a power-of-two table kept at most half full. An entry is
  // live while its node still has the stamp it had when mapped. Entries are never erased, so a probe ends at
  // the first free slot; a rebuild keeps the live ones.
  class KeyMap {
   public:
    Node Find(std::int64_t key) const;
    void Prefetch(std::int64_t key) const {
      if (!mSlots.empty()) __builtin_prefetch(&mSlots[Home(key)]);
    }
    // Room for `more` new entries without a rebuild in between.
    void Reserve(std::size_t more);
    void Assign(std::int64_t key, Node node);
    // As Assign, unless the key's live entry names a node queued later.
    void AssignUnlessNewer(std::int64_t key, Node node);

   private:
    struct Slot {
      std::int64_t key;
      Node node;
      std::uint64_t stamp;
      bool Live() const { return node && node->stamp == stamp; }
    };
    std::size_t Home(std::int64_t key) const;
    // The slot holding the key, or the free slot where it would go.
    std::size_t Probe(std::int64_t key) const;
    // Without the stale entries, with room for `more`.
    void Rebuild(std::size_t more);

    std::vector<Slot> mSlots;
    std::size_t mUsed = 0;  // slots holding an entry, live or stale
  };

  // A queued node whose key is not mapped yet, with the stamp it had then.
  struct Unindexed {
    Node node;
    std::uint64_t stamp;
  };

  // Idle list nodes shared by every queue of every map, in blocks that stay while a queue uses them: each queue
  // holds the pool of the run it was made in, so a queue that outlives its run never reaches freed nodes, and an
  // entry of its key map never names freed memory.
  struct NodePool {
    NodePool();
    void AddBlock(std::size_t count);
    std::vector<std::unique_ptr<QueueNode[]>> blocks;
    std::size_t capacity = 0;
    // The last one back is the first out again. An array rather than a list through the nodes: taking one then
    // needs no read of the node that was taken before it.
    std::vector<QueueNode*> idle;
    std::uint64_t lastStamp = 0;
  };
  struct RunNodePool {
    std::shared_ptr<NodePool> pool = std::make_shared<NodePool>();
  };
  static platform::RunLocal<RunNodePool> mNodePool;

  // The manager queues and releases through the inlined forms.
  friend class FrameActionManager;
  void Release(Node node);

  // The node mapped to the key, after mapping the recorded ones.
  Node Lookup(std::int64_t key) const;
  // Maps every queued node that is not mapped yet.
  void MapPending() const;
  void MapRecorded() const;
  void MapQueued() const;
  Node TakeNode(FrameAction* action, Node before);
  void Unqueue(Node node);
  static void Unlink(Node node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
  }
  static void LinkBefore(Node node, Node before) {
    node->prev = before->prev;
    node->next = before;
    before->prev->next = node;
    before->prev = node;
  }

  std::shared_ptr<NodePool> mPool = mNodePool->pool;
  QueueNode mEnd{nullptr, &mEnd, &mEnd};  // the list's sentinel: next is the head, prev the tail
  std::size_t mCount = 0;
  // These change on look-ups, which are const to the queue's users.
  mutable KeyMap mActionMap;
  mutable std::vector<Unindexed> mUnindexed;
  // False from the moment the queue is found empty until the next look-up: no node is recorded meanwhile.
  mutable bool mRecording = false;
  // True while the list runs from the smallest stamp to the largest: set when the queue is empty, kept by queueing
  // at the tail, lost by anything else that places a node.
  bool mInStampOrder = true;
  Node mStepping = nullptr;  // the node whose action is taking a step
  bool mSteppingRemoved = false;
};

// Inspector companion of a manager: tells its display that the queues changed.
class FrameActionDebugger : public platform::Component {
  HRX_OBJECT(FrameActionDebugger, platform::Component, "HRX::Map::FrameActionDebugger")

 public:
  platform::Event<>& RefreshEvent() { return refreshEvent_; }
  void Refresh() {
    if (!refreshEvent_.Empty()) refreshEvent_.Invoke();
  }

  std::vector<bool> queueFoldState;

 private:
  platform::Event<> refreshEvent_;
};

// The map's queues of frame actions and their per-frame run within a budget of milliseconds.
class FrameActionManager {
 public:
  explicit FrameActionManager(bool isEditorMode = false);

  // The index of the queue with that name, appended when there is none. Indexes never change.
  int AddQueue(const std::string& debugName);

  bool HasAction(int layerKey, std::int64_t key) const { return mActionQueue.at(Index(layerKey))->HasAction(key); }
  FrameAction* FindAction(int layerKey, std::int64_t key) const {
    return mActionQueue.at(Index(layerKey))->FindAction(key);
  }
  std::optional<FrameActionQueue::Node> FindActionPos(int layerKey, std::int64_t key) const {
    return mActionQueue.at(Index(layerKey))->FindActionPos(key);
  }
  void PromoteAction(int layerKey, FrameActionQueue::Node node) {
    mActionQueue.at(Index(layerKey))->PromoteAction(node);
  }
  // Inline: queueing is the hot path of every layer's streaming, and a call into the library costs as much as the
  // queueing itself.
  void AddAction(int layerKey, FrameAction* action, bool addFirst);
  void AddActions(int layerKey, std::span<FrameAction* const> actions, bool addFirst);
  void InsertFrameAction(int queueIndex, FrameActionQueue::Node pos, FrameAction* action);
  bool RemoveActionsOfType(int index, FrameActionType type);
  bool RemoveAction(int layerKey, std::int64_t key);

  // Runs the queues in index order until the frame's budget is used up; at least one step runs.
  void Update();
  // Destroys the attached debugger's scene object. Queued actions stay as they are.
  void OnDestroy();

  // Attaches an inspector to be told of every change to the queues.
  void SetDebugger(platform::Handle<FrameActionDebugger> debugger) { mDebugger = debugger; }
  std::int64_t currentTimeStamp() const { return mCurrentTimeStamp; }
  int QueueCount() const { return static_cast<int>(mActionQueue.size()); }
  const FrameActionQueue& Queue(int index) const { return *mActionQueue.at(Index(index)); }

 private:
  static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
  // False once the budget is used up.
  bool Execute(FrameActionQueue& queue);
  void NotifyDebugger() {
    if (mDebugger.Id()) RefreshDebugger();
  }
  void RefreshDebugger();

  std::vector<std::unique_ptr<FrameActionQueue>> mActionQueue;
  platform::StepStopwatch mStopWatch;
  std::int64_t mOneFrameMaxExecuteTime;  // milliseconds
  std::int64_t mCurrentTimeStamp = 0;
  platform::Handle<FrameActionDebugger> mDebugger;
};

inline FrameActionQueue::Node FrameActionQueue::TakeNode(FrameAction* action, Node before) {
  NodePool& pool = *mPool;
  if (pool.idle.empty()) pool.AddBlock(pool.capacity);
  Node node = pool.idle.back();
  pool.idle.pop_back();
  // Idle nodes are seldom in the cache after a long queue has run; asking for the one that many takes ahead lets a
  // run of queueing overlap their loads (a take costs a few nanoseconds, a load from memory far more).
  constexpr std::size_t kAhead = 16;
  if (pool.idle.size() >= kAhead) __builtin_prefetch(pool.idle[pool.idle.size() - kAhead], 1);
  node->action = action;
  node->stamp = ++pool.lastStamp;
  if (before != &mEnd) mInStampOrder = false;
  LinkBefore(node, before);
  ++mCount;
  if (mRecording) mUnindexed.push_back({node, node->stamp});
  return node;
}

inline void FrameActionManager::AddAction(int layerKey, FrameAction* action, bool addFirst) {
  FrameActionQueue& queue = *mActionQueue.at(Index(layerKey));
  queue.TakeNode(action, addFirst ? queue.mEnd.next : &queue.mEnd);
  NotifyDebugger();
}

// Holds one stopwatch for the map's statistics.
class StopWatchWrapper {
 public:
  platform::Stopwatch mWatch;
};

}  // namespace HRX::Map
