// The sample logic's world map: installs the map module over the content's assets (the map files come in their
// own archive with the main content) and loads the map list's active map, with the plug-in layers its data file
// names. A failure to load is shown in the log and leaves the rest of the logic running. Lives on the logic's
// persistent root object; unloads the maps when it goes. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "map/core/map_resource_mgr.h"
#include "platform/scene/scene_object.h"

namespace Game {

// The map's resource adapter over the client's resource manager.
class ContentMapResources : public HRX::Map::IMapResourceMgr {
 public:
  bool Exists(const std::string& path) override;
  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo& type) override;
  platform::SceneObject* LoadGameObject(const std::string& path) override;
  platform::SceneObject* LoadPrefab(const std::string& path) override;
  platform::Object* LoadMaterial(const std::string& path) override;
  platform::Object* LoadTexture(const std::string& path) override;
  std::optional<platform::Bytes> LoadTextBytes(const std::string& path) override;
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) override;
  void UnloadText(const std::string& path) override;
  void UnloadAll(const std::string& mapName) override {}
};

class WorldMap : public platform::Behaviour {
  HRX_OBJECT(WorldMap, platform::Behaviour, "Game::WorldMap")

 public:
  static constexpr std::string_view kConfigPath = "maps/mapconfig.bytes";

 private:
  void OnCreate() override;
  void OnDestroy() override;
  platform::SceneObject& MakeCameraRoot();

  std::unique_ptr<ContentMapResources> resources_;
};

}  // namespace Game
