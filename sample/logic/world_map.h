// The sample logic's world map, driven through the map facade as the game drives it: the map size, the facade's
// start (which installs the map module from the content's configuration over its own resource and touch adapters),
// the load of the map list's active map with the plug-in layers its data file names, the map's camera setting, the
// camera listener that moves the look-at point and the zoom, the camera over the middle of the map and the map's
// look-at range; then, late in every frame, the input poll and the facade's frame, with the fog, regions,
// territories and troops that no wrapper drives (MapOverlays). A tap on the map goes to the facade, which clicks the
// pointer listener of what it hits (the markers). A failure to load is shown in the log and leaves the rest of the
// logic running. Lives on the logic's persistent root object; unloads the maps when it goes. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "map/core/runtime/map.h"
#include "map/view/input/gestures.h"
#include "platform/scene/scene_object.h"
#include "sample/logic/map_overlays.h"
#include "sample/logic/map_territories.h"
#include "sample/logic/paper_map_transition.h"

namespace Game {

class WorldMap : public platform::Behaviour {
  HRX_OBJECT(WorldMap, platform::Behaviour, "Game::WorldMap")

 public:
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
  // A tap picks what lies under it.
  void OnTap(HRX::Map::Gesture& gesture);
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
  std::unique_ptr<MapOverlays> overlays_;  // the layers no wrapper drives; while the map is loaded
  std::unique_ptr<MapTerritories> territories_;  // the alliances' territories; while the map is loaded
  // The ground's switch to the whole-map level, shared with the ground layer while the map is loaded.
  std::shared_ptr<HRX::Map::IGroundLayerLODSwitchTransitionHandler> groundSwitch_;
  bool drivenOnce_ = false;
  platform::Rect drivenViewport_;
  float drivenZoom_ = 0;
};

}  // namespace Game
