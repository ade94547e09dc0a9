// The map's camera group: the container object below the camera root (its position is the camera position, its y the
// camera height, its rotation the camera orientation) and the engine cameras in it. The first camera serves every
// conversion; camera properties are written to all of them. The scene owns the objects; the group names them.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Camera;
}  // namespace platform

namespace HRX::Map {

class MapCameras {
 public:
  // With sceneView the root itself carries the one camera. Otherwise an active direct child "MainCamera" is the
  // container with its camera; failing that, the direct child "MapCameraContainer" with every camera in and below it.
  MapCameras(platform::SceneObject& mapCameraRoot, bool sceneView);

  // The first camera's; setting writes every camera in list order.
  float fieldOfView() const;
  void set_fieldOfView(float fov);
  float orthographicSize() const;
  void set_orthographicSize(float size);
  bool orthographic() const;
  void set_orthographic(bool orthographic);
  float nearClipPlane() const;
  void set_nearClipPlane(float distance);
  // Switches every camera on or off.
  void set_enabled(bool enabled);
  float farClipPlane() const;
  void set_farClipPlane(float distance);

  // The first camera's conversions; the zero vector once it is gone.
  platform::Vector3 ViewportToWorldPoint(const platform::Vector3& p) const;
  platform::Vector3 WorldToViewportPoint(const platform::Vector3& p) const;
  platform::Vector3 WorldToScreenPoint(const platform::Vector3& p) const;
  platform::Vector3 ScreenToWorldPoint(const platform::Vector3& p) const;

  // The container; null once it is gone.
  platform::Transform* transform() const;
  platform::SceneObject* sceneObject() const { return mCameraContainerObject.Get(); }
  platform::Camera* firstCamera() const;
  std::vector<platform::Camera*> cameras() const;
  // The first component of that type on the cameras' objects, in list order, or null.
  template <typename T>
  T* GetComponent() const;

 private:
  static platform::SceneObject& CameraObject(platform::Camera& camera);

  platform::Handle<platform::SceneObject> mCameraContainerObject;
  std::vector<platform::Handle<platform::Camera>> mCameras;
};

template <typename T>
T* MapCameras::GetComponent() const {
  for (platform::Camera* camera : cameras()) {
    if (T* found = CameraObject(*camera).template GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace HRX::Map
