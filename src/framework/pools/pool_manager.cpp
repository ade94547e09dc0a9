/*
 * Keeps finished engine objects in one list per asset path and hands back the live one added last.
 * RecycleItem wraps an object in a timed item, parks it and appends it to the path's list;
 * GetFreePoolItem takes it out again, and Update drops items that have expired or lost their
 * object. Discard callbacks may call into the pool, so an item leaves its slot before its Unload
 * runs and the loops check their index afresh.
 */
#include "framework/pools/pool_manager.h"

#include <algorithm>

#include <string_view>

#include "framework/core/asset_layer.h"
#include "framework/pools/object_pools.h"
#include "framework/root/entrance_mgr.h"
#include "platform/reflect/type.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

using ItemListPool = HRXListPool<std::unique_ptr<PoolItemBase>>;

bool IsExactly(const platform::TypeInfo& type, std::string_view name) { return type.name == name; }

// Walks from the type itself up its chain of bases, so an exact match counts too.
bool IsKindOf(const platform::TypeInfo& type, std::string_view name) {
  for (const platform::TypeInfo* t = &type; t; t = t->base) {
    if (t->name == name) return true;
  }
  return false;
}

float RealNow() { return static_cast<float>(platform::Time::RealSinceStartup()); }

}  // namespace

// Scene objects, meshes and audio clips must match by exact name, so a type derived from one of
// them falls through to Other. The kind matters later: Unload destroys the object for GameObject
// alone and merely lets go of the rest.
int PoolObjectKind::GetObjectKind(const platform::Object* obj) {
  if (!platform::IsAlive(obj)) return UnKnow;
  const platform::TypeInfo& type = obj->GetType();
  if (IsExactly(type, "platform::SceneObject")) return GameObject;
  if (IsKindOf(type, "platform::Material")) return Material;
  if (IsKindOf(type, "platform::Texture")) return Texture;
  if (IsExactly(type, "platform::Mesh")) return Mesh;
  if (IsKindOf(type, "platform::TextAsset")) return TextAsset;
  if (IsExactly(type, "platform::AudioClip")) return AudioClip;
  return Other;
}

PoolItemBase::PoolItemBase(PoolManager* context, int kind, platform::Object* obj, std::string path,
                           Action destoryAction)
    : Context_(context), Obj_(obj), ObjectKind_(kind), Path_(std::move(path)), DestoryAction_(std::move(destoryAction)) {}

// An empty path marks an item as unloaded, so the path is cleared last, after the asset layer has
// used it. The callback is moved out of the item before it is called, which keeps it from running
// twice.
void PoolItemBase::Unload(bool isUnload) {
  if (Path_.empty()) return;
  if (ObjectKind_ == PoolObjectKind::GameObject) platform::SceneObject::Destroy(Obj_.Get());
  Obj_.Reset();
  if (Action action = std::exchange(DestoryAction_, Action())) action();
  Context_ = nullptr;
  if (isUnload || CanUnload_) AssetLayer::Unload(Path_, false);
  Path_.clear();
}

TimePoolItem::TimePoolItem(PoolManager* context, int kind, platform::Object* obj, std::string path,
                           Action destoryAction)
    : PoolItemBase(context, kind, obj, std::move(path), std::move(destoryAction)) {
  InitPoolItemInfo();
}

void TimePoolItem::InitPoolItemInfo() {
  IsFree_ = true;
  _recycleTime = RealNow();
  _lifeTime = kDefaultLifeTime;
}

// An item armed at 100 s with a life of 15 s stays at 114.9 and goes at 115. CanUnload_ is set
// before Unload, so the asset reference is released whatever needUnload says.
bool TimePoolItem::Update(float f, bool needUnload) {
  if (_lifeTime < 0) return false;
  if (f - _recycleTime < _lifeTime) return false;
  CanUnload_ = true;
  Unload(needUnload);
  return true;
}

platform::Object* PoolManager::GetFreePoolItem(const std::string& path) {
  ItemList** found = _poolItemDic.Find(path);
  if (!found) return nullptr;
  ItemList& list = **found;
  // The test comes before the decrement, so index 0 is visited and the unsigned counter is not
  // used after wrapping: a list of three gives 2, 1, 0.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (i >= list.size() || !list[i]) continue;  // a discard callback may have taken items meanwhile
    if (platform::Object* obj = list[i]->Obj()) {
      // The item is dropped without Unload: the object stays alive, the discard callback does not
      // run, and the asset reference is not released but goes on with the object.
      list[i]->IsFree_ = false;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return obj;
    }
    // Destroyed while it waited: its reference on the asset goes with it. It leaves the list before its discard
    // callback runs, so the callback may use the pool.
    std::unique_ptr<PoolItemBase> item = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    item->Unload(true);
  }
  return nullptr;
}

void PoolManager::RecycleItem(const std::string& path, platform::Object* obj, float lifeTime, Action action) {
  if (path.empty() || !platform::IsAlive(obj)) return;
  // Without this check an object recycled twice would sit in the list twice and could be handed to
  // two callers. The search covers this path's list only.
  if (PoolItemBase* pooled = IsHaveSameGameObject(path, obj)) {
    pooled->InitPoolItemInfo();
    HidePoolItem(*pooled);
    return;
  }
  std::unique_ptr<PoolItemBase> item = CreatePoolItem(path, obj, std::move(action));
  // The cast holds because CreatePoolItem builds nothing but TimePoolItem; another item type there
  // would need a change here.
  if (lifeTime != 0) static_cast<TimePoolItem&>(*item).SetLiftTime(lifeTime);
  HidePoolItem(*item);
  AddPoolItem(std::move(item));
}

void PoolManager::AddPoolItem(std::unique_ptr<PoolItemBase> item) {
  if (!item) return;
  ItemList** found = _poolItemDic.Find(item->Path());
  // The first item of a path borrows a list from the shared list pool; Update returns it when a
  // sweep finds it empty.
  ItemList* list = found ? *found : _poolItemDic.Set(item->Path(), ItemListPool::Get());
  list->push_back(std::move(item));
}

void PoolManager::Update() {
  const float now = EntranceMgr::realtimeSinceStartup();
  // After a sweep at 12 s, calls before 17 s return here.
  if (now - _lastsUpdateTime < kSweepInterval) return;
  _lastsUpdateTime = now;
  std::vector<std::string>* emptied = HRXListPool<std::string>::Get();
  for (auto& [path, list] : _poolItemDic) {
    // A list emptied further down in this pass stays in the map until a later sweep. Paths are
    // gathered here and erased after the loop, so this branch does not remove entries from the map
    // being walked.
    if (list->empty()) {
      emptied->push_back(path);
      continue;
    }
    for (std::size_t i = list->size(); i-- > 0;) {
      ItemList& items = *list;
      if (i >= items.size()) continue;  // a discard callback took items from this list
      if (!items[i]) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (!items[i]->Obj()) {
        std::unique_ptr<PoolItemBase> item = std::move(items[i]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        item->Unload(true);
      } else if (items[i]->IsFree()) {
        SweepFreeItem(items, i, now);
      }
    }
  }
  for (const std::string& path : *emptied) {
    ItemListPool::Release(*_poolItemDic.Find(path));
    _poolItemDic.Erase(path);
  }
  HRXListPool<std::string>::Release(emptied);
}

// The item waits outside its slot, which stays empty, while it decides: an expiring item runs its discard callback,
// and that may use the pool, this very list included.
void PoolManager::SweepFreeItem(ItemList& items, std::size_t index, float now) {
  // Counted before the move, though the emptied slot would still count as an entry.
  const bool onlyItem = items.size() == 1;
  std::unique_ptr<PoolItemBase> item = std::move(items[index]);
  if (!item->Update(now, onlyItem)) {
    items[index] = std::move(item);  // nothing ran, so the list is as it was
    return;
  }
  // The callback may have shifted the entries, so the empty slot is searched for instead of
  // trusting the index: with two entries and the slot at 1, taking entry 0 moves the slot to 0.
  if (auto slot = std::find(items.begin(), items.end(), nullptr); slot != items.end()) items.erase(slot);
}

std::size_t PoolManager::Count(const std::string& path) const {
  const ItemList* const* found = _poolItemDic.Find(path);
  return found ? (*found)->size() : 0;
}

PoolItemBase* PoolManager::IsHaveSameGameObject(const std::string& path, const platform::Object* obj) const {
  const ItemList* const* found = _poolItemDic.Find(path);
  if (!found) return nullptr;
  for (const auto& item : **found) {
    // A slot is empty while SweepFreeItem runs a callback, hence the null test.
    if (item && item->Obj() == obj) return item.get();
  }
  return nullptr;
}

std::unique_ptr<PoolItemBase> PoolManager::CreatePoolItem(const std::string& path, platform::Object* obj,
                                                          Action action) {
  return std::make_unique<TimePoolItem>(this, PoolObjectKind::GetObjectKind(obj), obj, path, std::move(action));
}

// An object that is not a scene object, or one recycled while there is no pool container, is
// pooled without being moved.
void PoolManager::HidePoolItem(PoolItemBase& item) {
  auto* sceneObject = dynamic_cast<platform::SceneObject*>(item.Obj());
  if (!sceneObject) return;
  FrameContainers* containers = EntranceMgr::container();
  platform::Transform* parking = containers ? containers->poolContainer.Get() : nullptr;
  if (parking) sceneObject->Transform().SetParent(parking, true);
}

}  // namespace HRX
