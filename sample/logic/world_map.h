// The sample logic's world map: installs the map module over the content's assets (the map files come in their
// own archive with the main content), starts the map facade and loads the map list's active map, with the plug-in
// layers its data file names, and drives the facade late in every frame, with the fog, regions, territories and
// troops that no wrapper drives (MapOverlays). A failure to load is shown in the log and leaves the rest of the logic
// running. Lives on the logic's persistent root object; unloads the maps when it goes. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/view/input/gestures.h"
#include "platform/scene/scene_object.h"
#include "sample/logic/map_overlays.h"

namespace Game {

// The map's resource adapter over the client's resource manager. The content keeps templates as node trees, so the
// map reads a template through a stand-in: one instance per path, made on first need under an inactive holder (it
// neither draws nor runs) below `parent`, and kept with the template's asset until the adapter goes.
class ContentMapResources : public HRX::Map::IMapResourceMgr {
 public:
  explicit ContentMapResources(platform::Transform& parent) : parent_(&parent) {}
  ContentMapResources(const ContentMapResources&) = delete;
  ContentMapResources& operator=(const ContentMapResources&) = delete;
  ~ContentMapResources() override;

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

 private:
  platform::Handle<platform::Transform> parent_;
  platform::Handle<platform::SceneObject> holder_;
  std::map<std::string, platform::Handle<platform::SceneObject>, std::less<>> standIns_;
};

class WorldMap : public platform::Behaviour {
  HRX_OBJECT(WorldMap, platform::Behaviour, "Game::WorldMap")

 public:
  static constexpr std::string_view kConfigPath = "maps/mapconfig.bytes";

 private:
  // The look-at range of the facade's map size is centred on 3600; the map's own range replaces it after the load.
  static constexpr std::int32_t kMapSize = 7200;
  // How far (world units) a drag may take the view centre past the map's edge.
  static constexpr float kDragBounceRange = 150;
  // The double click's glide and zoom, in seconds, and the share of the camera height it zooms in to.
  static constexpr float kGlideDuration = 0.8f;
  static constexpr float kGlideZoomDuration = 0.5f;
  static constexpr float kGlideHeightShare = 0.6f;
  // Where the sample city and resource spot stand, from the middle of the map.
  static constexpr platform::Vector3 kCityOffset{-46, 0, 46};
  static constexpr platform::Vector3 kSpotOffset{50, 0, -45};

  void OnCreate() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  HRX::Map::Map* StartMap();
  void DriveModelLayers();
  // A double click glides the camera to look at the clicked ground point and zooms in on it.
  void OnDoubleClick(HRX::Map::Gesture& gesture);
  // A launch link's "map_view=x,z,height[,pan[,frames]]" puts the camera over (x, z) at that height and, with pan,
  // moves the look-at point that many metres along x every frame (for that many frames, or for good): a way to look
  // at the map from the command line.
  void ReadViewRequest();
  void ApplyViewRequest();

  struct ViewRequest {
    float x = 0;
    float z = 0;
    float height = 0;
    float pan = 0;
    int panFrames = -1;  // -1: for good
  };
  std::optional<ViewRequest> view_;
  std::unique_ptr<ContentMapResources> resources_;
  std::unique_ptr<MapOverlays> overlays_;  // the layers no wrapper drives; while the map is loaded
  bool drivenOnce_ = false;
  platform::Rect drivenViewport_;
  float drivenZoom_ = 0;
};

}  // namespace Game
