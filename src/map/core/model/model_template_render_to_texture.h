// Impostors of model templates: flat quads on the ground that carry a picture of the template taken once from above.
// The manager takes each template's picture on first use and keeps it, makes the impostor objects
// ("RenderTextureGameObject") and recycles them per template. RenderTextureModel requires and releases them.
//
// Pictures are taken only on a map opened by the map editing tool, which gives the manager its picture renderer;
// elsewhere no impostor can be made and Require gives null. The map view makes the manager with its root as parent
// and destroys it with itself. The manager owns the pictures, the idle impostors and their meshes and materials;
// impostors handed out belong to the scene (they go with the map's root). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class RenderTexture;
}  // namespace platform

namespace HRX::Map {

class RenderObjectToTexture;

class ModelTemplateRenderToTextureGameObjectManager {
 public:
  static constexpr const char* kObjectName = "RenderTextureGameObject";
  static constexpr const char* kShaderName = "Vellorn/Transparent";
  static constexpr int kPictureSize = 512;
  static constexpr int kPictureDepth = 16;
  static constexpr float kCameraExtraDistance = 40;
  static constexpr float kLift = 0.05f;  // above the requested position, so the quad does not fight the ground
  static constexpr int kRenderQueue = 3202;

  explicit ModelTemplateRenderToTextureGameObjectManager(platform::SceneObject* parent);
  ModelTemplateRenderToTextureGameObjectManager(const ModelTemplateRenderToTextureGameObjectManager&) = delete;
  ModelTemplateRenderToTextureGameObjectManager& operator=(const ModelTemplateRenderToTextureGameObjectManager&) =
      delete;
  ~ModelTemplateRenderToTextureGameObjectManager();

  // An active impostor of the template at the position raised by kLift, with the rotation and local scale: the last
  // idle one, or a new one. Raises MissingObject when the id names no model template of the current map; null when
  // the template has no picture and none can be taken (a map not opened by the editing tool).
  platform::SceneObject* Require(std::int32_t modelTemplateID, const platform::Vector3& position,
                                 const platform::Vector3& scale, const platform::Quaternion& rotation);
  // Keeps the object idle for the template: deactivated and moved to the top of the scene. Null is ignored; an
  // object of a template that has no picture cannot be one of its impostors and is destroyed with an error.
  void Release(std::int32_t modelTemplateID, platform::SceneObject* object);
  // Destroys the idle impostors with their meshes and materials, the pictures and the renderer; at once on a map of
  // the editing tool, at the end of the frame otherwise.
  void OnDestroy();

  RenderObjectToTexture* renderObjectToTexture() const { return mRenderObjectToTexture.get(); }
  // The template's picture; null before it was taken.
  platform::RenderTexture* GetRenderTexture(std::int32_t modelTemplateID) const;
  std::size_t idleCount(std::int32_t modelTemplateID) const;

  // The impostor shaders, registered on first use when the content has not registered its own.
  static void RegisterShaders();

 private:
  platform::SceneObject* CreateGameObject(std::int32_t modelTemplateID);
  platform::RenderTexture* TakePicture(std::int32_t modelTemplateID, platform::SceneObject& instance);

  std::unique_ptr<RenderObjectToTexture> mRenderObjectToTexture;
  std::unordered_map<std::int32_t, platform::Handle<platform::RenderTexture>> mRenderTextures;
  std::unordered_map<std::int32_t, std::vector<platform::Handle<platform::SceneObject>>> mModelTemplateRenderTextures;
  // The quad and material of every impostor made, idle or handed out: those handed out go with the map's root,
  // and their assets go here.
  std::vector<platform::Handle<platform::Asset>> mMadeAssets;
  bool mIsEditor = false;
};

}  // namespace HRX::Map
