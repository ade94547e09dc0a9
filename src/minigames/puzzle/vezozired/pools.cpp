/*
 * Keeps idle scene objects for reuse, one list per configured asset path. Get takes the oldest
 * live idle object or instantiates one, then stamps it with its path through PoolItemInfo; Recycle
 * reads that stamp to find the list to return it to. OnCreate has to run before either, because it
 * builds the path index both look up.
 */
#include "minigames/puzzle/vezozired/pools.h"

#include "minigames/puzzle/vezozired/engine_extension.h"
#include "platform/async/task.h"
#include "platform/core/error.h"

namespace mq::VezOzired {
namespace {

platform::RunLocal<platform::Handle<PrefabPoolManager>> g_instance;

// IPoolItem is not a Component type, so each component is cross-cast and those without the
// interface are skipped.
void TellPoolItems(platform::SceneObject& object, bool spawned) {
  for (auto* component : object.GetComponentsInChildren<platform::Component>(true)) {
    if (auto* item = dynamic_cast<IPoolItem*>(component)) {
      if (spawned) {
        item->OnSpawnFromPool();
      } else {
        item->OnRecoverToPool();
      }
    }
  }
}

// Holds handles, not pointers, because the pool or the object may be destroyed during the wait.
// The final Recycle passes -1 to take the immediate branch; passing 0 would start another routine
// each frame.
platform::Task<void> ReturnLater(platform::Handle<PrefabPoolManager> pool,
                                 platform::Handle<platform::SceneObject> object, float delay) {
  if (delay > 0) {
    co_await platform::WaitSeconds(delay);
  } else {
    co_await platform::NextFrame();
  }
  if (pool && object) pool->Recycle(object.Get(), -1);
}

}  // namespace

void PrefabItem::Describe(platform::Type<PrefabItem>& type) {
  type.Field("assetPath", &PrefabItem::assetPath).Field("assetObj", &PrefabItem::assetObj);
}

void PrefabPoolManager::Describe(platform::Type<PrefabPoolManager>& type) {
  type.Field("RootTrans", &PrefabPoolManager::RootTrans).Field("mPrefabArr", &PrefabPoolManager::mPrefabArr);
}

PrefabPoolManager* PrefabPoolManager::Instance() { return g_instance->Get(); }

void PrefabPoolManager::OnCreate() {
  mPrefabDict.clear();
  for (std::size_t i = 0; i < mPrefabArr.size(); ++i) {
    // The map stores positions, so mPrefabArr must not be reordered or shortened afterwards.
    if (!mPrefabDict.emplace(mPrefabArr[i].assetPath, i).second) {
      throw platform::DuplicateKey("PrefabPoolManager: the path " + mPrefabArr[i].assetPath + " is configured twice");
    }
  }
  *g_instance = this;
}

void PrefabPoolManager::OnDestroy() {
  if (g_instance->Get() == this) g_instance->Reset();
}

PrefabItem* PrefabPoolManager::ItemOf(const std::string& path) {
  auto it = mPrefabDict.find(path);
  return it == mPrefabDict.end() ? nullptr : &mPrefabArr[it->second];
}

platform::SceneObject* PrefabPoolManager::Get(const std::string& assetPath) {
  PrefabItem* item = ItemOf(assetPath);
  if (!item) return nullptr;
  platform::SceneObject* object = nullptr;
  // Each entry is removed whether or not it is still alive: with [destroyed, A, B] the loop drops
  // the first, takes A and leaves B.
  while (!item->mPrefabList.empty() && !object) {
    object = item->mPrefabList.front().Get();  // an idle one destroyed meanwhile is skipped
    item->mPrefabList.erase(item->mPrefabList.begin());
  }
  if (object) {
    object->SetActive(true);
    TellPoolItems(*object, true);
  } else {
    // A new instance skips the OnSpawnFromPool call; only reused objects receive it.
    object = InstantiateObject(item->assetObj.Get(), nullptr);
    if (!object) return nullptr;
  }
  EngineExtension::AddCompIfNull<PoolItemInfo>(*object).assetPath = assetPath;
  return object;
}

void PrefabPoolManager::Recycle(platform::SceneObject* object, float delay) {
  if (!object) return;
  auto* info = object->GetComponent<PoolItemInfo>();
  PrefabItem* item = info ? ItemOf(info->assetPath) : nullptr;
  if (!item) {
    platform::SceneObject::Destroy(object);
    return;
  }
  if (delay < 0) {
    Return(*object, *item);
    return;
  }
  platform::Routines::Start(this, ReturnLater(this, object, delay));
}

void PrefabPoolManager::Return(platform::SceneObject& object, PrefabItem& item) {
  // Pool items are told before the object is deactivated and moved under RootTrans, so they still
  // see it where it was used.
  TellPoolItems(object, false);
  object.SetActive(false);
  object.Transform().SetParent(RootTrans.Get(), false);
  object.Transform().SetLocalPosition({0, 0, 0});
  item.mPrefabList.emplace_back(&object);
}

HRX_REGISTER(PoolItemInfo);
HRX_REGISTER(PrefabPoolManager);

}  // namespace mq::VezOzired
