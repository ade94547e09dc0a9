/*
 * Converts between a camera position and the ground point it looks at, using the camera
 * container's forward direction and the current map.
 */
#include "map/view/camera/camera_geometry.h"

#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"

namespace HRX::Map {

platform::Vector3 MapCameraForward() {
  const Map* map = Map::currentMap();
  // The current map's own camera group comes first; the manager's is used when there is no map or
  // the map has none.
  MapCameras* group = map && map->camera() ? map->camera() : MapCameraMgr::MapCamera();
  platform::Transform* container = group ? group->transform() : nullptr;
  return container ? container->Forward() : platform::Vector3(0, -1, 0);
}

platform::Vector3 CameraPositionLookingAt(float x, float y, float z, float height) {
  const Map* map = Map::currentMap();
  // Without a map the camera stands straight above the point.
  if (!map) return {x, y + height, z};
  return map->CalculateCameraPositionFromLookAtPosition(x, z, height, y);
}

platform::Vector3 ViewCentreFrom(const platform::Vector3& cameraPos) {
  const platform::Vector3 forward = MapCameraForward();
  // A camera looking along the ground sees no centre; the point under it stands in.
  if (forward.y == 0) return {cameraPos.x, 0, cameraPos.z};
  return Map::GetViewCenterFromCamera(forward, cameraPos);
}

}  // namespace HRX::Map
