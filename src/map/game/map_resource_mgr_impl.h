// The map's resource adapter: the map engine loads every asset and data file through it, and it loads them through
// the client's resource manager, counting each load under its path and the map being loaded at the time (the map
// manager's last requested map). When a map unloads, its counted loads go back to the resource manager, but only
// while the entrance's memory-saving switch ("clientMemoryFree" = "1") is on; the counts of other maps stay.
//
// Content templates are node trees, not scene objects, so LoadPrefab hands out a stand-in: one inactive instance per
// template asset, made on first need under a hidden holder object and kept while the adapter lives (maps keep
// pointing at it). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "map/core/map_resource_mgr.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapResourceMgrImpl : public IMapResourceMgr {
 public:
  // Between the path and the map name of a count's key.
  static constexpr std::string_view kKeySeparator = "||";

  MapResourceMgrImpl() = default;
  MapResourceMgrImpl(const MapResourceMgrImpl&) = delete;
  MapResourceMgrImpl& operator=(const MapResourceMgrImpl&) = delete;
  ~MapResourceMgrImpl() override;

  // Not counted.
  bool Exists(const std::string& assetPath) override;
  // Counted; a scene-object template comes back as a new instance.
  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo& type) override;
  platform::SceneObject* LoadGameObject(const std::string& path) override;
  // Counted; each call takes one more reference on the template asset. Null when the path holds no template.
  platform::SceneObject* LoadPrefab(const std::string& path) override;
  platform::Object* LoadMaterial(const std::string& path) override;
  platform::Object* LoadTexture(const std::string& path) override;
  std::optional<platform::Bytes> LoadTextBytes(const std::string& assetPath) override;
  // Null and uncounted for a path that does not exist; null (counted once) for missing or empty bytes.
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& assetPath) override;
  // One count off the path's key (never below 0), then the resource manager's text unload.
  void UnloadText(const std::string& assetPath) override;
  // With the memory-saving switch on: every counted load of that map is unloaded by path as many times as it was
  // counted, and that map's entries leave the table. Off: nothing.
  void UnloadAll(const std::string& tarUnlodMapName) override;

  // The count of a path under a map; 0 when the table has no such entry.
  std::int32_t CountOf(const std::string& path, const std::string& mapName) const;
  const std::map<std::string, std::int32_t>& loadPathCountMap() const { return _loadPathCountMap; }

 private:
  static std::string Key(const std::string& path);
  void Count(const std::string& path);

  std::map<std::string, std::int32_t> _loadPathCountMap;
  struct StandIn {
    platform::Handle<platform::Object> source;  // the template asset it was made from
    platform::Handle<platform::SceneObject> instance;
  };
  std::map<std::string, StandIn, std::less<>> mStandIns;
  platform::Handle<platform::SceneObject> mHolder;
};

}  // namespace HRX::Map
