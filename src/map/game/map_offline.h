// The offline map viewer: a scene component that opens a world map without the game logic and without a server, for
// looking at map data. Its first frame calls the facade in the order the game logic is expected to: map size, start,
// load, navigation, debug camera, the map's camera setting, the camera position listener that moves the look-at
// point and the zoom, the ground's switch to the far paper level, the camera at `camerpos`, the look-at range. Late
// in every frame it polls the input and drives the facade, and a few keys try camera and obstacle functions:
//   G  obstacle outlines on or off          P  a short camera shake
//   Z  zoom to the setting's "max" height and back to "world_min", looking at (3600, 3600)
//   C  a curve zoom down to the ground's edge (setting "camera_setting_fte") and back up ("camera_setting")
//   M  a glide to (200, 200) at zoom 2.3    middle button  the obstacle and resource-spot tests under the mouse
// It never unloads the map while it lives; the host that made the scene does. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class DynamicEntity;

class MapOffline : public platform::Behaviour {
  HRX_OBJECT(MapOffline, platform::Behaviour, "HRX::Map::MapOffline")

 public:
  static void Describe(platform::Type<MapOffline>& type);

  static constexpr std::int32_t MAX_NORMAL_CAMERA_HEIGHT = 800;
  static constexpr std::int32_t MIN_PAGER_CAMERA_HEIGHT = 7200;
  // The far level's cover template and camera setting, and the settings of the C key.
  static constexpr const char* kPaperLODPrefab = "Assets/Res/map/PaperLOD/map.prefab";
  static constexpr const char* kPaperLODCameraSetting = "camera_setting_paper_lod";
  static constexpr const char* kGroundCameraSetting = "camera_setting_fte";
  static constexpr const char* kMainCameraSetting = "camera_setting";

  std::string MapName = "main";
  platform::Vector3 camerpos{0, 0, 0};  // the camera root's position: the start, then refreshed every frame
  float camerHeight = 0;                // refreshed every frame
  bool mIsObstacleVisible = false;
  bool mZoomToMax = false;
  bool mCurveZoomIn = true;
  float mTestRadius = 10;

  // True once the first frame has loaded the map.
  bool started() const { return mStarted; }
  // The ground point under the mouse in the last frame.
  platform::Vector3 mouseGroundPoint() const { return mMouseGround; }

  // The troop's object template.
  static constexpr std::string_view kTroopPrefabPath = "troops/troop.prefab";
  // A troop at the position with a random turn about y, added through the dynamic wrapper; null without a current
  // map or when the troop template is not among the assets.
  static std::shared_ptr<DynamicEntity> CreateEntity(const platform::Vector3& position);

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  void Start();
  void InstallPaperLOD();
  void ReadKeys();

  bool mStarted = false;
  platform::Vector3 mMouseGround{0, 0, 0};
};

}  // namespace HRX::Map
