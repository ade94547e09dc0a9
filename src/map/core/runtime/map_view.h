// The scene side of the loaded map: the root object under which every layer hangs, the camera group, the registry of
// object views, a view-centre marker and the pool of reusable template instances. Made by Map::Load, destroyed by
// Map::Unload; the scene owns the objects, the view names them by handle. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "map/core/object_pools.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Mesh;
}  // namespace platform

namespace HRX::Map {

namespace config {
struct BackgroundSetting;
}  // namespace config

class MapCameras;
class MapObjectView;
class ModelTemplateRenderToTextureGameObjectManager;

class MapView {
 public:
  // The root takes the current map's name; the view becomes the current map's view.
  MapView(const platform::Vector3& viewCenter, MapCameras* camera, const config::BackgroundSetting& background);
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;
  virtual ~MapView();

  // Destroys the pool, the marker, the root and the pool root, forgetting each.
  virtual void OnDestroy();
  virtual void SetActive(bool active);
  void SetVisible(bool visible);
  void SetViewCenterActive(bool active);

  // A new instance of the template; a placeholder named after the path when the path is empty or the template
  // missing, and an empty "Dummy" for "_Dummy". The reusable pool makes its instances with it.
  platform::SceneObject* LoadGameObject(const std::string& path);
  platform::SceneObject* CreateErrorModel(const std::string& path);

  void AddMapObjectView(std::int32_t id, MapObjectView* view);
  void RemoveMapObjectView(std::int32_t id, MapObjectView* view);
  MapObjectView* GetMapObjectView(std::int32_t id) const;
  // Empty once this view is gone: an object view that outlives it, or that goes while another map is current,
  // finds through this the view it registered with.
  std::weak_ptr<MapView*> lifetime() const { return mLifetime; }

  // Moves the marker by the offset's x and z, and the camera container by the whole offset when asked.
  void MoveViewport(const platform::Vector3& offset, bool moveCamera);
  void ClearCachedGameObjects(const std::string& path);
  platform::Vector2 GetViewportSizeFromScreen() const;
  void PostInitialize() {}
  void Resize(float, float) {}

  // A debug outline "XZSquareBounds" of width by height on the ground, centred on the object when `offset`.
  static platform::SceneObject& CreateBounds(float width, float height, const platform::Color& color, bool offset);
  // Four corners on y = 0 joined as lines 0-1, 1-2, 2-3, 3-0.
  static platform::Mesh& CreateBoundsMesh(float width, float height, bool offset);

  platform::SceneObject* root() const { return mRoot.Get(); }
  platform::SceneObject* viewCenter() const { return mViewCenter.Get(); }
  platform::SceneObject* background() const { return mBackground.Get(); }
  MapCameras* camera() const { return mCamera; }
  void set_camera(MapCameras* camera) { mCamera = camera; }
  GameObjectPool* reusableGameObjectPool() const { return mReusableGameObjectPool.get(); }
  platform::SceneObject* poolObjectRoot() const { return mPoolObjectRoot.Get(); }
  const std::shared_ptr<ModelTemplateRenderToTextureGameObjectManager>& modelTemplateRenderToTextureGameObjectManager()
      const {
    return mModelTemplateRenderToTextureGameObjectManager;
  }

 private:
  std::unordered_map<std::int32_t, MapObjectView*> mMapObjectViews;
  MapCameras* mCamera;
  platform::Handle<platform::SceneObject> mRoot;
  platform::Handle<platform::SceneObject> mViewCenter;
  platform::Handle<platform::SceneObject> mBackground;
  std::unique_ptr<GameObjectPool> mReusableGameObjectPool;
  platform::Handle<platform::SceneObject> mPoolObjectRoot;
  std::shared_ptr<ModelTemplateRenderToTextureGameObjectManager> mModelTemplateRenderToTextureGameObjectManager;
  std::shared_ptr<MapView*> mLifetime = std::make_shared<MapView*>(this);
};

}  // namespace HRX::Map
