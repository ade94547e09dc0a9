#include "map/core/frame_action.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "map/core/map_module.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

HRX_REGISTER(FrameActionDebugger);

namespace {

constexpr std::size_t kNodePoolCapacity = 1000;
constexpr std::int64_t kNanosPerMillisecond = 1'000'000;

}  // namespace

FrameActionQueue::NodePool::NodePool() { AddBlock(kNodePoolCapacity); }

void FrameActionQueue::NodePool::AddBlock(std::size_t count) {
  blocks.push_back(std::make_unique<QueueNode[]>(count));
  QueueNode* block = blocks.back().get();
  capacity += count;
  // Every node can be idle at once, so handing one back never allocates.
  idle.reserve(capacity);
  for (std::size_t i = count; i-- > 0;) idle.push_back(&block[i]);
}

platform::RunLocal<FrameActionQueue::RunNodePool> FrameActionQueue::mNodePool;

// A step may remove the running action from its queue (its own work, or a child's step that removes the parent),
// and the clean-up may hand the action back to a pool that frees or reuses it: once OnDestroy has run, Do returns
// without reading a member.
[[gnu::always_inline]] inline bool FrameAction::Run() {
  bool destroyed = false;
  bool* const outer = std::exchange(mDestroyedInStep, &destroyed);
  struct Restore {
    FrameAction& action;
    bool& destroyed;
    bool* outer;
    ~Restore() {
      if (!destroyed) {
        action.mDestroyedInStep = outer;
      } else if (outer) {
        *outer = true;
      }
    }
  } restore{*this, destroyed, outer};
  return Step(destroyed) || destroyed;
}

bool FrameAction::Do() { return Run(); }

// Inlined into Run, which the manager's step inlines in turn: calls between them would otherwise go through the
// library's interposable entry points.
[[gnu::always_inline]] inline bool FrameAction::Step(const bool& destroyed) {
  auto& index = nextExecutingChildActionIndex;
  if (childActions.empty()) {
    DoImpl();
    if (destroyed) return true;
    if (childActions.empty()) return true;
    index = 0;
    return false;
  }
  if (index < 0) {
    DoImpl();
    if (destroyed) return true;
    index = 0;
    return false;
  }
  if (static_cast<std::size_t>(index) >= childActions.size()) {
    OnFinish();
    if (destroyed) return true;
    index = 0;
    DoImpl();
    if (destroyed) return true;
  } else if (isEnabled()) {
    const bool childFinished = childActions[static_cast<std::size_t>(index)]->Do();
    if (destroyed) return true;
    if (childFinished) ++index;
  }
  if (static_cast<std::size_t>(index) >= childActions.size()) return true;
  return !isEnabled();
}

bool FrameAction::IsRunning() const {
  return nextExecutingChildActionIndex >= 0 &&
         static_cast<std::size_t>(nextExecutingChildActionIndex) < childActions.size();
}

[[gnu::always_inline]] inline void FrameAction::Destroy() {
  if (bool* const destroyed = std::exchange(mDestroyedInStep, nullptr)) *destroyed = true;
  if (!childActions.empty()) {
    // A child's clean-up may hand it back to a pool that reuses it at once, so the list is taken first.
    std::vector<FrameAction*> children = std::move(childActions);
    childActions.clear();
    for (FrameAction* child : children) child->OnDestroy();
  }
  nextExecutingChildActionIndex = -1;
  OnDestroyImpl();
}

void FrameAction::OnDestroy() { Destroy(); }

void FrameAction::AddChildActions(std::span<FrameAction* const> actions) {
  childActions.insert(childActions.end(), actions.begin(), actions.end());
}

std::int64_t FrameAction::MakeKeyHelper(std::int32_t id, FrameActionType type) {
  const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32;
  const auto low = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(type)));
  return static_cast<std::int64_t>(high | low);
}

std::size_t FrameActionQueue::KeyMap::Home(std::int64_t key) const {
  // Keys put an id in one half and a type in the other, or pack coordinates: every bit is mixed into the low ones
  // that the mask keeps, so that no layout of keys piles up in one run of slots.
  auto bits = static_cast<std::uint64_t>(key);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<std::size_t>(bits) & (mSlots.size() - 1);
}

std::size_t FrameActionQueue::KeyMap::Probe(std::int64_t key) const {
  const std::size_t mask = mSlots.size() - 1;
  std::size_t at = Home(key);
  while (mSlots[at].node && mSlots[at].key != key) at = (at + 1) & mask;
  return at;
}

FrameActionQueue::Node FrameActionQueue::KeyMap::Find(std::int64_t key) const {
  if (mUsed == 0) return nullptr;
  const Slot& slot = mSlots[Probe(key)];
  return slot.Live() ? slot.node : nullptr;
}

void FrameActionQueue::KeyMap::Reserve(std::size_t more) {
  if (2 * (mUsed + more) > mSlots.size()) Rebuild(more);
}

void FrameActionQueue::KeyMap::Assign(std::int64_t key, Node node) {
  if (2 * (mUsed + 1) > mSlots.size()) Rebuild(1);
  Slot& slot = mSlots[Probe(key)];
  if (!slot.node) ++mUsed;
  slot = {key, node, node->stamp};
}

void FrameActionQueue::KeyMap::AssignUnlessNewer(std::int64_t key, Node node) {
  if (2 * (mUsed + 1) > mSlots.size()) Rebuild(1);
  Slot& slot = mSlots[Probe(key)];
  if (!slot.node) {
    ++mUsed;
  } else if (slot.Live() && slot.stamp > node->stamp) {
    return;
  }
  slot = {key, node, node->stamp};
}

// Sized so that the live entries and `more` new ones fill at most a quarter, so that a rebuild follows at least a
// quarter of the table's worth of inserts; stale entries are left behind.
void FrameActionQueue::KeyMap::Rebuild(std::size_t more) {
  std::size_t live = 0;
  for (const Slot& slot : mSlots) live += slot.Live() ? 1 : 0;
  const std::size_t wanted = std::max<std::size_t>(16, std::bit_ceil(4 * (live + more)));
  std::vector<Slot> old = std::exchange(mSlots, std::vector<Slot>(wanted, Slot{0, nullptr, 0}));
  mUsed = 0;
  for (const Slot& slot : old) {
    if (!slot.Live()) continue;
    mSlots[Probe(slot.key)] = slot;
    ++mUsed;
  }
}

void FrameActionQueue::MapRecorded() const {
  const std::size_t count = mUnindexed.size();
  if (count == 0) return;
  mActionMap.Reserve(count);
  // The slots of a long record lie all over the table: the keys of a few are read and their slots asked for before
  // any is written, so that their loads overlap. Only actions still queued are asked: the others may be gone.
  constexpr std::size_t kBatch = 8;
  std::int64_t keys[kBatch];
  for (std::size_t first = 0; first < count; first += kBatch) {
    const std::size_t batch = std::min(kBatch, count - first);
    for (std::size_t j = 0; j < batch; ++j) {
      const Unindexed& recorded = mUnindexed[first + j];
      if (recorded.node->stamp != recorded.stamp) continue;  // left the queue already
      keys[j] = recorded.node->action->key();
      mActionMap.Prefetch(keys[j]);
    }
    for (std::size_t j = 0; j < batch; ++j) {
      const Unindexed& recorded = mUnindexed[first + j];
      if (recorded.node->stamp != recorded.stamp) continue;
      mActionMap.Assign(keys[j], recorded.node);
    }
  }
  mUnindexed.clear();
}

// Every map entry is stale while nothing is recorded (the queue was empty when recording stopped), so the queued
// nodes are all there is to map; list order is not queueing order, hence the stamps.
void FrameActionQueue::MapQueued() const {
  mActionMap.Reserve(mCount);
  constexpr std::size_t kBatch = 8;
  Node batch[kBatch];
  std::int64_t keys[kBatch];
  for (Node node = mEnd.next; node != &mEnd;) {
    std::size_t size = 0;
    for (; size < kBatch && node != &mEnd; node = node->next, ++size) {
      batch[size] = node;
      keys[size] = node->action->key();
      mActionMap.Prefetch(keys[size]);
    }
    for (std::size_t j = 0; j < size; ++j) mActionMap.AssignUnlessNewer(keys[j], batch[j]);
  }
}

void FrameActionQueue::MapPending() const {
  if (!mRecording) {
    MapQueued();
    mRecording = true;
  }
  MapRecorded();
}

FrameActionQueue::Node FrameActionQueue::Lookup(std::int64_t key) const {
  MapPending();
  return mActionMap.Find(key);
}

FrameAction* FrameActionQueue::FindAction(std::int64_t key) const {
  const Node node = Lookup(key);
  return node ? node->action : nullptr;
}

std::optional<FrameActionQueue::Node> FrameActionQueue::FindActionPos(std::int64_t key) const {
  const Node node = Lookup(key);
  if (!node) return std::nullopt;
  return node;
}

void FrameActionQueue::AddAction(FrameAction* action, bool addFirst) { TakeNode(action, addFirst ? mEnd.next : &mEnd); }

void FrameActionQueue::AddActions(std::span<FrameAction* const> actions, bool addFirst) {
  for (FrameAction* action : actions) AddAction(action, addFirst);
}

void FrameActionQueue::InsertAction(Node pos, FrameAction* action) { TakeNode(action, pos->next); }

void FrameActionQueue::PromoteAction(Node node) {
  if (node != mEnd.next) mInStampOrder = false;
  Unlink(node);
  LinkBefore(node, mEnd.next);
}

bool FrameActionQueue::RemoveAction(std::int64_t key) {
  const Node node = Lookup(key);
  if (!node) return false;
  FrameAction* action = node->action;
  Unqueue(node);
  action->Destroy();
  return true;
}

bool FrameActionQueue::RemoveActionsOfType(FrameActionType type) {
  // Keys are collected first: an action's clean-up may queue or remove others.
  std::vector<std::int64_t> keys;
  for (Node node = mEnd.prev; node != &mEnd; node = node->prev) {
    FrameAction* action = node->action;
    if (!action->IsRunning() && action->type() == type) keys.push_back(action->key());
  }
  bool removed = false;
  for (std::int64_t key : keys) removed = RemoveAction(key) || removed;
  return removed;
}

void FrameActionQueue::ReleaseAction(Node node) { Release(node); }

[[gnu::always_inline]] inline void FrameActionQueue::Release(Node node) {
  FrameAction* action = node->action;
  Unqueue(node);
  action->Destroy();
}

void FrameActionQueue::ForgetReleased() {
  if (mCount == 0) {
    // Every recorded node has left and every entry is stale: until the next look-up there is nothing to record.
    mUnindexed.clear();
    mRecording = false;
    return;
  }
  std::erase_if(mUnindexed, [](const Unindexed& recorded) { return recorded.node->stamp != recorded.stamp; });
}

[[gnu::always_inline]] inline void FrameActionQueue::Unqueue(Node node) {
  if (node == mStepping) mSteppingRemoved = true;
  const bool oldest = mInStampOrder && node == mEnd.next;
  if (!oldest && (!mRecording || !mUnindexed.empty())) MapPending();
  Unlink(node);
  if (--mCount == 0) mInStampOrder = true;
  NodePool& pool = *mPool;
  // An idle node's links are written when it is taken again.
  node->action = nullptr;
  node->stamp = 0;
  pool.idle.push_back(node);
}

FrameActionManager::FrameActionManager(bool /*isEditorMode*/)
    : mOneFrameMaxExecuteTime(MapModule::frameActionMaxExecuteTime()) {}

int FrameActionManager::AddQueue(const std::string& debugName) {
  for (std::size_t i = 0; i < mActionQueue.size(); ++i) {
    if (mActionQueue[i]->debugName == debugName) return static_cast<int>(i);
  }
  mActionQueue.push_back(std::make_unique<FrameActionQueue>(debugName));
  return static_cast<int>(mActionQueue.size() - 1);
}

void FrameActionManager::AddActions(int layerKey, std::span<FrameAction* const> actions, bool addFirst) {
  mActionQueue.at(Index(layerKey))->AddActions(actions, addFirst);
  NotifyDebugger();
}

void FrameActionManager::InsertFrameAction(int queueIndex, FrameActionQueue::Node pos, FrameAction* action) {
  mActionQueue.at(Index(queueIndex))->InsertAction(pos, action);
  NotifyDebugger();
}

bool FrameActionManager::RemoveActionsOfType(int index, FrameActionType type) {
  const bool removed = mActionQueue.at(Index(index))->RemoveActionsOfType(type);
  NotifyDebugger();
  return removed;
}

bool FrameActionManager::RemoveAction(int layerKey, std::int64_t key) {
  const bool removed = mActionQueue.at(Index(layerKey))->RemoveAction(key);
  NotifyDebugger();
  return removed;
}

void FrameActionManager::Update() {
  // Whole milliseconds at least the budget are nanoseconds at least the budget's; a budget of 0 or less ends the
  // run after its first step.
  const std::int64_t budget = std::max<std::int64_t>(mOneFrameMaxExecuteTime, 0);
  constexpr std::int64_t kLongestBudget = std::numeric_limits<std::int64_t>::max() / kNanosPerMillisecond;
  mStopWatch.Restart(budget > kLongestBudget ? std::numeric_limits<std::int64_t>::max()
                                             : budget * kNanosPerMillisecond);
  // Indexes, not iterators: an action's work may add a queue.
  for (std::size_t i = 0; i < mActionQueue.size(); ++i) {
    if (!Execute(*mActionQueue[i])) break;
  }
  for (const auto& queue : mActionQueue) queue->ForgetReleased();
  NotifyDebugger();
  ++mCurrentTimeStamp;
}

bool FrameActionManager::Execute(FrameActionQueue& queue) {
  while (!queue.Empty()) {
    FrameActionQueue::Node node = queue.Head();
    FrameAction* action = node->action;
    // A kept-alive action that already finished this frame: everything before it has had its turn.
    if (action->executeTimeStamp == mCurrentTimeStamp) return true;
    // The next action is most often the next one stepped; asking for it now overlaps its load with this step. The
    // sentinel carries no action.
    if (FrameAction* next = node->next->action) __builtin_prefetch(next);
    queue.BeginStep(node);
    const bool finished = action->Run();
    // An action whose step removed it from the queue has been destroyed already.
    if (queue.EndStep() && finished) {
      if (action->keepAlive()) {
        queue.MoveToTail(node);
        action->executeTimeStamp = mCurrentTimeStamp;
      } else {
        queue.Release(node);
      }
    }
    if (mStopWatch.LimitReached()) return false;
  }
  return true;
}

void FrameActionManager::RefreshDebugger() {
  if (FrameActionDebugger* debugger = mDebugger.Get()) debugger->Refresh();
}

void FrameActionManager::OnDestroy() {
  if (FrameActionDebugger* debugger = mDebugger.Get()) platform::SceneObject::Destroy(&debugger->Owner());
  mDebugger = {};
}

}  // namespace HRX::Map
