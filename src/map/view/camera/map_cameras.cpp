/*
 * Looks the cameras up once, at construction, and keeps them as handles that come up empty when
 * the scene destroys an object. Reads and conversions go through firstCamera(), which looks only
 * at the front handle; writes go through cameras(), which skips handles that are gone. So once the
 * front camera is destroyed the getters fall back to 0, false or the zero vector, while the
 * setters still reach the remaining cameras.
 */
#include "map/view/camera/map_cameras.h"

#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

// Looks one level deep only and returns the first match, so of two children with the same name the
// earlier one counts.
platform::Transform* DirectChild(platform::SceneObject& root, std::string_view name) {
  for (platform::Transform* child : root.Transform().Children()) {
    if (child->Owner().Name() == name) return child;
  }
  return nullptr;
}

}  // namespace

MapCameras::MapCameras(platform::SceneObject& mapCameraRoot, bool sceneView) {
  if (sceneView) {
    mCameraContainerObject = mapCameraRoot;
    if (auto* camera = mapCameraRoot.GetComponent<platform::Camera>()) mCameras.emplace_back(camera);
    return;
  }
  platform::Transform* mainCamera = DirectChild(mapCameraRoot, "MainCamera");
  // An inactive "MainCamera" is passed over for the container below. An active one ends the search
  // even if it carries no camera component; the group then has a container and an empty camera
  // list.
  if (mainCamera && mainCamera->Owner().ActiveSelf()) {
    mCameraContainerObject = mainCamera->Owner();
    if (auto* camera = mainCamera->Owner().GetComponent<platform::Camera>()) mCameras.emplace_back(camera);
    return;
  }
  if (platform::Transform* container = DirectChild(mapCameraRoot, "MapCameraContainer")) {
    mCameraContainerObject = container->Owner();
    for (auto* camera : container->Owner().GetComponentsInChildren<platform::Camera>(true)) {
      mCameras.emplace_back(camera);
    }
  }
}

// Does not move on to the second camera when the first is gone: the result is null although
// cameras() may still hold others.
platform::Camera* MapCameras::firstCamera() const { return mCameras.empty() ? nullptr : mCameras.front().Get(); }

// Builds a new list of raw pointers on each call. The pointers are valid only as long as the scene
// keeps the cameras, so fetch the list again rather than storing it.
std::vector<platform::Camera*> MapCameras::cameras() const {
  std::vector<platform::Camera*> out;
  for (const auto& camera : mCameras) {
    if (camera) out.push_back(camera.Get());
  }
  return out;
}

platform::Transform* MapCameras::transform() const {
  platform::SceneObject* container = mCameraContainerObject.Get();
  return container ? &container->Transform() : nullptr;
}

// The 0 returned without a first camera also makes the zoom actions' current VDF 0, as that is a
// product with this value.
float MapCameras::fieldOfView() const {
  const platform::Camera* first = firstCamera();
  return first ? first->fieldOfView : 0;
}

void MapCameras::set_fieldOfView(float fov) {
  for (platform::Camera* camera : cameras()) camera->fieldOfView = fov;
}

float MapCameras::orthographicSize() const {
  const platform::Camera* first = firstCamera();
  return first ? first->orthographicSize : 0;
}

void MapCameras::set_orthographicSize(float size) {
  for (platform::Camera* camera : cameras()) camera->orthographicSize = size;
}

float MapCameras::nearClipPlane() const {
  const platform::Camera* first = firstCamera();
  return first ? first->nearClipPlane : 0;
}

void MapCameras::set_nearClipPlane(float distance) {
  for (platform::Camera* camera : cameras()) camera->nearClipPlane = distance;
}

bool MapCameras::orthographic() const {
  const platform::Camera* first = firstCamera();
  return first && first->orthographic;
}

void MapCameras::set_orthographic(bool orthographic) {
  for (platform::Camera* camera : cameras()) camera->orthographic = orthographic;
}

// A camera switched off stays in the list, so the getters and conversions go on using it.
void MapCameras::set_enabled(bool enabled) {
  for (platform::Camera* camera : cameras()) camera->SetEnabled(enabled);
}

// The header only forward-declares the camera type, so its GetComponent template reaches the
// camera's object through this function, compiled where the type is complete.
platform::SceneObject& MapCameras::CameraObject(platform::Camera& camera) { return camera.Owner(); }

float MapCameras::farClipPlane() const {
  const platform::Camera* first = firstCamera();
  return first ? first->farClipPlane : 0;
}

void MapCameras::set_farClipPlane(float distance) {
  for (platform::Camera* camera : cameras()) camera->farClipPlane = distance;
}

// The zero vector for a missing camera looks the same as a real hit at the origin; callers that
// must tell them apart check firstCamera() first.
platform::Vector3 MapCameras::ViewportToWorldPoint(const platform::Vector3& p) const {
  const platform::Camera* first = firstCamera();
  return first ? first->ViewportToWorldPoint(p) : platform::Vector3(0, 0, 0);
}

platform::Vector3 MapCameras::WorldToViewportPoint(const platform::Vector3& p) const {
  const platform::Camera* first = firstCamera();
  return first ? first->WorldToViewportPoint(p) : platform::Vector3(0, 0, 0);
}

platform::Vector3 MapCameras::WorldToScreenPoint(const platform::Vector3& p) const {
  const platform::Camera* first = firstCamera();
  return first ? first->WorldToScreenPoint(p) : platform::Vector3(0, 0, 0);
}

platform::Vector3 MapCameras::ScreenToWorldPoint(const platform::Vector3& p) const {
  const platform::Camera* first = firstCamera();
  return first ? first->ScreenToWorldPoint(p) : platform::Vector3(0, 0, 0);
}

}  // namespace HRX::Map
