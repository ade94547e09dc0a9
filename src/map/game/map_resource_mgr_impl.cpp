#include "map/game/map_resource_mgr_impl.h"

#include "framework/resources/asset_bundle_layer.h"
#include "framework/resources/resource_mgr.h"
#include "identity/entrance/entrance.h"
#include "map/core/runtime/map_manager.h"
#include "platform/assets/template.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace HRX::Map {

MapResourceMgrImpl::~MapResourceMgrImpl() {
  if (platform::SceneObject* holder = mHolder.Get()) platform::SceneObject::Destroy(holder);
}

// The map name is the one current at the time of the call, so the same path requested during two
// maps' loads gets two counts.
std::string MapResourceMgrImpl::Key(const std::string& path) {
  return path + std::string(kKeySeparator) + MapManager::curLoadMapName();
}

void MapResourceMgrImpl::Count(const std::string& path) { ++_loadPathCountMap[Key(path)]; }

std::int32_t MapResourceMgrImpl::CountOf(const std::string& path, const std::string& mapName) const {
  const auto found = _loadPathCountMap.find(path + std::string(kKeySeparator) + mapName);
  return found == _loadPathCountMap.end() ? 0 : found->second;
}

bool MapResourceMgrImpl::Exists(const std::string& assetPath) { return ResourceMgr::Exists(assetPath); }

platform::Object* MapResourceMgrImpl::LoadResource(const std::string& path, const platform::TypeInfo& type) {
  // Counted before the load and whatever its result, as in the other loaders.
  Count(path);
  return ResourceMgr::LoadResource(type, path, false, true);
}

platform::SceneObject* MapResourceMgrImpl::LoadGameObject(const std::string& path) {
  Count(path);
  return ResourceMgr::LoadGameObject(path);
}

platform::SceneObject* MapResourceMgrImpl::LoadPrefab(const std::string& path) {
  Count(path);
  IAssetBundleLayer* layer = AssetBundleLayer::Get();
  if (!layer) return nullptr;
  const auto record = layer->LoadAssetT(path, platform::TypeOf<platform::Template>(), nullptr, false, true, false);
  platform::Object* asset = record ? record->LoadedAsset() : nullptr;
  if (auto* object = dynamic_cast<platform::SceneObject*>(asset)) return object;
  const auto* source = dynamic_cast<const platform::Template*>(asset);
  if (!source) return nullptr;
  StandIn& standIn = mStandIns[path];
  if (standIn.instance && standIn.source.Get() == asset) return standIn.instance.Get();
  // First need, or the asset was loaded anew since (the old stand-in stays for the maps that point at it).
  if (!mHolder) {
    platform::SceneObject& holder = platform::SceneObject::Create("MapTemplates");
    platform::SceneObject::MarkPersistent(holder);
    holder.SetActive(false);
    mHolder = &holder;
  }
  standIn.source = asset;
  standIn.instance = &source->Instantiate(&mHolder->Transform());
  return standIn.instance.Get();
}

platform::Object* MapResourceMgrImpl::LoadMaterial(const std::string& path) {
  Count(path);
  return ResourceMgr::LoadMaterial(path);
}

platform::Object* MapResourceMgrImpl::LoadTexture(const std::string& path) {
  Count(path);
  return ResourceMgr::LoadTexture(path);
}

std::optional<platform::Bytes> MapResourceMgrImpl::LoadTextBytes(const std::string& assetPath) {
  Count(assetPath);
  return ResourceMgr::LoadTextBytes(assetPath);
}

std::shared_ptr<const platform::Bytes> MapResourceMgrImpl::LoadTextStream(const std::string& assetPath) {
  // Checked first so that a missing file adds no count.
  if (!ResourceMgr::Exists(assetPath)) return nullptr;
  std::optional<platform::Bytes> bytes = LoadTextBytes(assetPath);
  if (!bytes || bytes->empty()) return nullptr;
  return std::make_shared<const platform::Bytes>(std::move(*bytes));
}

void MapResourceMgrImpl::UnloadText(const std::string& assetPath) {
  const auto found = _loadPathCountMap.find(Key(assetPath));
  // Lowers the count so UnloadAll does not release this text again: two loads and one unload leave
  // 1. It stops at zero.
  if (found != _loadPathCountMap.end() && found->second > 0) --found->second;
  ResourceMgr::UnloadText(assetPath);
}

void MapResourceMgrImpl::UnloadAll(const std::string& tarUnlodMapName) {
  if (!Entrance::IsReleaseRes()) return;
  // Only this map's entries go: a map loaded beside it keeps its counts for its own unload.
  for (auto it = _loadPathCountMap.begin(); it != _loadPathCountMap.end();) {
    // The key is split at its first separator, so a path must not contain one itself.
    const auto separator = it->first.find(kKeySeparator);
    if (separator == std::string::npos || it->first.substr(separator + kKeySeparator.size()) != tarUnlodMapName) {
      ++it;
      continue;
    }
    // Path and count are copied out because erase destroys the entry; a count of 3 then gives
    // three Unload calls.
    const std::string path = it->first.substr(0, separator);
    const std::int32_t count = it->second;
    it = _loadPathCountMap.erase(it);
    for (std::int32_t i = 0; i < count; ++i) ResourceMgr::Unload(path, false);
  }
}

}  // namespace HRX::Map
