#include "map/core/frame_action.h"

#include "map/core/map_module.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

HRX_REGISTER(FrameActionDebugger);

namespace {

constexpr std::size_t kNodePoolCapacity = 1000;
constexpr std::int64_t kNanosPerMillisecond = 1'000'000;

}  // namespace

FrameActionQueue::NodePool::NodePool() : idle(kNodePoolCapacity, nullptr) {}

platform::RunLocal<FrameActionQueue::NodePool> FrameActionQueue::mNodePool;

bool FrameAction::Do() {
  auto& index = nextExecutingChildActionIndex;
  if (childActions.empty()) {
    DoImpl();
    if (childActions.empty()) return true;
    index = 0;
    return false;
  }
  if (index < 0) {
    DoImpl();
    index = 0;
    return false;
  }
  if (static_cast<std::size_t>(index) >= childActions.size()) {
    OnFinish();
    index = 0;
    DoImpl();
  } else if (isEnabled()) {
    if (childActions[static_cast<std::size_t>(index)]->Do()) ++index;
  }
  if (static_cast<std::size_t>(index) >= childActions.size()) return true;
  return !isEnabled();
}

bool FrameAction::IsRunning() const {
  return nextExecutingChildActionIndex >= 0 &&
         static_cast<std::size_t>(nextExecutingChildActionIndex) < childActions.size();
}

void FrameAction::OnDestroy() {
  // A child's clean-up may hand it back to a pool that reuses it at once, so the list is taken first.
  std::vector<FrameAction*> children = std::move(childActions);
  childActions.clear();
  for (FrameAction* child : children) child->OnDestroy();
  nextExecutingChildActionIndex = -1;
  OnDestroyImpl();
}

void FrameAction::AddChildActions(std::span<FrameAction* const> actions) {
  childActions.insert(childActions.end(), actions.begin(), actions.end());
}

std::int64_t FrameAction::MakeKeyHelper(std::int32_t id, FrameActionType type) {
  const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32;
  const auto low = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(type)));
  return static_cast<std::int64_t>(high | low);
}

FrameAction* FrameActionQueue::FindAction(std::int64_t key) const {
  auto found = mActionMap.find(key);
  return found == mActionMap.end() ? nullptr : *found->second;
}

std::optional<FrameActionQueue::Node> FrameActionQueue::FindActionPos(std::int64_t key) const {
  auto found = mActionMap.find(key);
  if (found == mActionMap.end()) return std::nullopt;
  return found->second;
}

FrameActionQueue::Node FrameActionQueue::TakeNode(FrameAction* action, std::list<FrameAction*>::iterator before) {
  auto& idle = mNodePool->idle;
  if (idle.empty()) idle.emplace_back(nullptr);
  // Nodes come back at the end, so the last one back is the first out again.
  Node node = std::prev(idle.end());
  mActions.splice(before, idle, node);
  *node = action;
  mActionMap.insert_or_assign(action->key(), node);
  return node;
}

void FrameActionQueue::AddAction(FrameAction* action, bool addFirst) {
  TakeNode(action, addFirst ? mActions.begin() : mActions.end());
}

void FrameActionQueue::AddActions(std::span<FrameAction* const> actions, bool addFirst) {
  for (FrameAction* action : actions) AddAction(action, addFirst);
}

void FrameActionQueue::InsertAction(Node pos, FrameAction* action) { TakeNode(action, std::next(pos)); }

void FrameActionQueue::PromoteAction(Node node) { mActions.splice(mActions.begin(), mActions, node); }

bool FrameActionQueue::RemoveAction(std::int64_t key) {
  auto found = mActionMap.find(key);
  if (found == mActionMap.end()) return false;
  Node node = found->second;
  mActionMap.erase(found);
  FrameAction* action = *node;
  Unqueue(node);
  action->OnDestroy();
  return true;
}

bool FrameActionQueue::RemoveActionsOfType(FrameActionType type) {
  // Keys are collected first: an action's clean-up may queue or remove others.
  std::vector<std::int64_t> keys;
  for (auto it = mActions.rbegin(); it != mActions.rend(); ++it) {
    FrameAction* action = *it;
    if (!action->IsRunning() && action->type() == type) keys.push_back(action->key());
  }
  bool removed = false;
  for (std::int64_t key : keys) removed = RemoveAction(key) || removed;
  return removed;
}

void FrameActionQueue::ReleaseAction(Node node) {
  FrameAction* action = *node;
  const std::int64_t key = action->key();
  if (auto found = mActionMap.find(key); found != mActionMap.end() && found->second == node) mActionMap.erase(found);
  Unqueue(node);
  action->OnDestroy();
}

void FrameActionQueue::Unqueue(Node node) {
  if (&*node == mStepping) mSteppingRemoved = true;
  *node = nullptr;
  mNodePool->idle.splice(mNodePool->idle.end(), mActions, node);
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

void FrameActionManager::AddAction(int layerKey, FrameAction* action, bool addFirst) {
  mActionQueue.at(Index(layerKey))->AddAction(action, addFirst);
  NotifyDebugger();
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
  mStopWatch.Restart();
  // Indexes, not iterators: an action's work may add a queue.
  for (std::size_t i = 0; i < mActionQueue.size(); ++i) {
    if (!Execute(*mActionQueue[i])) break;
  }
  NotifyDebugger();
  ++mCurrentTimeStamp;
}

bool FrameActionManager::Execute(FrameActionQueue& queue) {
  while (!queue.Empty()) {
    FrameActionQueue::Node node = queue.Head();
    FrameAction* action = *node;
    // A kept-alive action that already finished this frame: everything before it has had its turn.
    if (action->executeTimeStamp == mCurrentTimeStamp) return true;
    queue.BeginStep(node);
    const bool finished = action->Do();
    // An action whose step removed it from the queue has been destroyed already.
    if (queue.EndStep() && finished) {
      if (action->keepAlive()) {
        queue.MoveToTail(node);
        action->executeTimeStamp = mCurrentTimeStamp;
      } else {
        queue.ReleaseAction(node);
      }
    }
    if (mStopWatch.ElapsedNanos() / kNanosPerMillisecond >= mOneFrameMaxExecuteTime) return false;
  }
  return true;
}

void FrameActionManager::NotifyDebugger() {
  if (FrameActionDebugger* debugger = mDebugger.Get()) debugger->Refresh();
}

void FrameActionManager::OnDestroy() {
  if (FrameActionDebugger* debugger = mDebugger.Get()) platform::SceneObject::Destroy(&debugger->Owner());
  mDebugger = {};
}

}  // namespace HRX::Map
