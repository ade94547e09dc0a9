/*
 * Keeps a run-local table from id to effect object and asset path. Loading an effect fills an
 * entry, creating the table through Init when there is none yet, and lookup and destruction go
 * through the id. The path is stored beside the object because the pool needs it when the instance
 * is handed back. Entrance::IsReleaseRes chooses between pooling and plain destruction, and also
 * whether a loaded instance is detached from its parent.
 */
#include "framework/scene_utils/effect_mgr.h"

#include <map>
#include <optional>

#include "framework/resources/resource_mgr.h"
#include "identity/entrance/entrance.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct EffectState {
  platform::Handle<platform::SceneObject> EffectRoot;
  int _effectIdIndex = 0;
  std::optional<std::map<int, EffectMgr::EffectObjAndPath>> _effectObjects;  // made by Init
};
platform::RunLocal<EffectState> g_effects;

// Only ASCII capitals are lowered; other bytes pass unchanged. "Fx/Hit/Spark" with id 7 becomes
// "fx.hit.spark_7".
std::string EffectName(const std::string& assetPath, int id) {
  std::string name = assetPath;
  for (char& c : name) {
    if (c == '/') c = '.';
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return name + "_" + std::to_string(id);
}

}  // namespace

void EffectMgr::Init(const std::string& effectFolder) {
  EffectState& s = *g_effects;
  // Replaces an existing table, so ids given out earlier stop resolving. The id counter is not
  // reset, which keeps new ids distinct from those.
  s._effectObjects.emplace();
  auto& root = platform::SceneObject::Create("EffectRoot");
  platform::SceneObject::MarkPersistent(root);
  s.EffectRoot = &root;
}

int EffectMgr::LoadEffect(const std::string& assetPath, platform::SceneObject*& effectObj) {
  effectObj = ResourceMgr::LoadResource<platform::SceneObject>(assetPath, false, true);
  if (!effectObj) return -1;
  EffectState& s = *g_effects;
  const int id = s._effectIdIndex++;
  effectObj->SetName(EffectName(assetPath, id));
  // A pooled instance still hangs under the pool's container.
  if (Entrance::IsReleaseRes()) effectObj->Transform().SetParent(nullptr);
  if (!s._effectObjects) Init();
  (*s._effectObjects)[id] = {effectObj, assetPath};
  return id;
}

platform::SceneObject* EffectMgr::GetEffect(int id) {
  const EffectState& s = *g_effects;
  if (!s._effectObjects) return nullptr;
  const auto it = s._effectObjects->find(id);
  return it == s._effectObjects->end() ? nullptr : it->second.obj.Get();
}

void EffectMgr::DestroyEffect(int id) {
  EffectState& s = *g_effects;
  if (!s._effectObjects) return;
  const auto it = s._effectObjects->find(id);
  if (it == s._effectObjects->end()) return;
  platform::SceneObject* obj = it->second.obj.Get();
  if (Entrance::IsReleaseRes()) {
    ResourceMgr::UnloadToPool(it->second.path, obj);
  } else if (obj) {
    platform::SceneObject::Destroy(obj);
  }
  // Erased last, because the pool call above still reads the path from this entry.
  s._effectObjects->erase(it);
}

platform::SceneObject* EffectMgr::EffectRoot() { return g_effects->EffectRoot.Get(); }

}  // namespace HRX
