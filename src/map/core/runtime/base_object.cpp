/*
 * Keeps a registry of objects by id and a queue of objects waiting for their late destruction.
 * Both lists sit in one shared State; the manager owns it and each registered or queued object
 * holds a weak link to it, so an object freed early can strike itself off, and one that outlives
 * the manager finds nothing to touch. A destroy request only flags and queues; Update later runs
 * OnDestroy and drops the registry entry.
 */
#include "map/core/runtime/base_object.h"

#include <algorithm>

#include "map/core/runtime/map.h"

namespace HRX::Map {

bool BaseObject::sAddObjects = true;

BaseObject::BaseObject(std::int32_t id, std::uint32_t flags) : mID(id), mFlag(flags) {
  if (sAddObjects) AddObject(this);
}

BaseObject::~BaseObject() {
  if (auto state = std::static_pointer_cast<MapObjectManager::State>(mManagerState.lock())) {
    MapObjectManager::Forget(*state, this);
  }
}

void BaseObject::AddObject(BaseObject* object) {
  if (Map* map = Map::currentMap()) map->AddObject(object);
}

void BaseObject::RemoveObject(BaseObject* object) {
  if (Map* map = Map::currentMap()) map->RemoveObject(object);
}

void BaseObject::RemoveObject(std::int32_t id) {
  if (Map* map = Map::currentMap()) map->RemoveObject(id);
}

MapObjectManager::MapObjectManager() : mState(std::make_shared<State>()) {}

MapObjectManager::~MapObjectManager() {
  // Objects that outlive the manager must not reach back into it.
  for (auto& [id, object] : mState->mAllObjects) object->mManagerState.reset();
  // The queue is walked as well, since it can hold objects that were never registered or have left
  // the registry.
  for (auto& waiting : mState->mDestroyedObjects) {
    if (waiting.object) waiting.object->mManagerState.reset();
  }
}

void MapObjectManager::Forget(State& state, BaseObject* object) {
  auto it = state.mAllObjects.find(object->mID);
  if (it != state.mAllObjects.end() && it->second == object) state.mAllObjects.erase(it);
  // Cleared in place: Update may be walking the list.
  for (auto& waiting : state.mDestroyedObjects) {
    if (waiting.object == object) waiting.object = nullptr;
  }
}

void MapObjectManager::AddObject(BaseObject* object) {
  if (!object) return;
  // The object replaced here is not told. Its destructor later finds another pointer under the id
  // and leaves that entry alone.
  mState->mAllObjects[object->mID] = object;
  object->mManagerState = mState;
}

void MapObjectManager::RemoveObject(BaseObject* object) {
  if (!object) return;
  auto it = mState->mAllObjects.find(object->mID);
  if (it != mState->mAllObjects.end() && it->second == object) mState->mAllObjects.erase(it);
}

void MapObjectManager::RemoveObject(std::int32_t id) { mState->mAllObjects.erase(id); }

BaseObject* MapObjectManager::FindObject(std::int32_t id) const {
  if (id == 0) return nullptr;
  auto it = mState->mAllObjects.find(id);
  if (it == mState->mAllObjects.end() || it->second->HasObjectFlag(kObjectDestroyed)) return nullptr;
  return it->second;
}

void MapObjectManager::DestroyObject(std::int32_t id) {
  if (id == 0) return;
  auto it = mState->mAllObjects.find(id);
  if (it == mState->mAllObjects.end()) return;
  DestroyObject(it->second);
}

void MapObjectManager::DestroyObject(BaseObject* object) {
  // The flag also guards the queue: a second request, even from within OnDestroy, adds nothing.
  if (!object || object->HasObjectFlag(kObjectDestroyed)) return;
  object->AddObjectFlag(kObjectDestroyed);
  // The lock gives null for an object not made shared, where shared_from_this would throw.
  mState->mDestroyedObjects.push_back({object, object->weak_from_this().lock()});
  // An object that was never registered gets its link here, so that its destructor can still clear
  // the queue entry.
  if (object->mManagerState.expired()) object->mManagerState = mState;
}

void MapObjectManager::Update() {
  // OnDestroy may destroy further objects; they join the list and run in this pass.
  State& state = *mState;
  // Walked by index with the size read anew each round, because a push_back from OnDestroy may
  // move the elements and would invalidate iterators.
  for (std::size_t i = 0; i < state.mDestroyedObjects.size(); ++i) {
    // A copy, so that its keepAlive holds a shared object through this round wherever the vector
    // moves.
    Waiting waiting = state.mDestroyedObjects[i];
    if (!waiting.object) continue;
    waiting.object->OnDestroy();
    waiting.object = state.mDestroyedObjects[i].object;  // null when the owner freed it meanwhile
    if (!waiting.object) continue;
    // A newer object filed under the same id meanwhile keeps its entry.
    auto it = state.mAllObjects.find(waiting.object->mID);
    if (it != state.mAllObjects.end() && it->second == waiting.object) state.mAllObjects.erase(it);
  }
  state.mDestroyedObjects.clear();
}

std::size_t MapObjectManager::ObjectCount() const { return mState->mAllObjects.size(); }
std::size_t MapObjectManager::WaitingCount() const { return mState->mDestroyedObjects.size(); }

}  // namespace HRX::Map
