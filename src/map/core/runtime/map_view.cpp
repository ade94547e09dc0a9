/*
 * Builds and tears down the scene objects behind a loaded map, and makes the template instances
 * that the reusable pool hands out. The constructor creates a root named after the current map
 * with the view-centre marker under it, a pool root outside it, and the pool, whose loader calls
 * back into LoadGameObject. The later calls work through handles and test them for null first, so
 * they do nothing once OnDestroy has reset them. The destructor is defaulted, so the scene objects
 * go only when OnDestroy is called.
 */
#include "map/core/runtime/map_view.h"

#include "map/core/config/map_records.h"
#include "map/core/debug_shapes.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/screen_projection.h"
#include "map/core/model/model_template_render_to_texture.h"
#include "map/core/primitive_objects.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_cameras.h"
#include "platform/render/make_asset.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace HRX::Map {
namespace {

constexpr const char* kDummyPath = "_Dummy";
constexpr float kErrorCubeSize = 10;

// Debug outlines are drawn in one flat colour, unlit.
constexpr const char* kColorShaderName = "Vellorn/Color";
constexpr const char* kColorFragment = R"(
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";

// The lookup by name comes first, so the shader is registered on the first outline and reused by
// later ones.
platform::Shader& ColorShader() {
  if (platform::Shader* shader = platform::Shader::Find(kColorShaderName)) return *shader;
  return platform::Shader::Register(kColorShaderName, platform::Shader::CommonVertexSource(), kColorFragment, {});
}

}  // namespace

MapView::MapView(const platform::Vector3& viewCenter, MapCameras* camera, const config::BackgroundSetting&)
    : mCamera(camera) {
  Map* map = Map::currentMap();
  platform::SceneObject& rootObject = platform::SceneObject::Create(map ? map->name() : std::string());
  mRoot = rootObject;
  // Created without a parent, so switching the map root off does not touch it and OnDestroy has to
  // destroy it separately.
  mPoolObjectRoot = platform::SceneObject::Create("Pool Objects");

  platform::SceneObject& marker = CreateSpherePrimitive("View Center", &rootObject.Transform());
  marker.Transform().SetPosition(viewCenter);
  auto& drawer = marker.AddComponent<DrawBounds>();
  drawer.worldSpace = true;
  drawer.color = platform::Color::Black();
  // The marker starts hidden; SetActive(true) or SetViewCenterActive(true) shows it.
  marker.SetActive(false);
  mViewCenter = marker;

  // The loader captures this view, so the pool must not outlive it; OnDestroy drops the pool
  // before anything else.
  mReusableGameObjectPool =
      std::make_unique<GameObjectPool>([this](const std::string& path) { return LoadGameObject(path); });
  mModelTemplateRenderToTextureGameObjectManager =
      std::make_shared<ModelTemplateRenderToTextureGameObjectManager>(&rootObject);
}

MapView::~MapView() = default;

void MapView::OnDestroy() {
  if (mReusableGameObjectPool) mReusableGameObjectPool->OnDestroy();
  mReusableGameObjectPool.reset();
  platform::SceneObject::Destroy(mViewCenter.Get());
  mViewCenter.Reset();
  platform::SceneObject::Destroy(mRoot.Get());
  mRoot.Reset();
  // The manager is shared and callers may hold copies of the pointer, so it is told to shut down
  // explicitly; resetting this reference alone might not end it.
  if (mModelTemplateRenderToTextureGameObjectManager) mModelTemplateRenderToTextureGameObjectManager->OnDestroy();
  mModelTemplateRenderToTextureGameObjectManager.reset();
  platform::SceneObject::Destroy(mPoolObjectRoot.Get());
  mPoolObjectRoot.Reset();
}

void MapView::SetActive(bool active) {
  if (platform::SceneObject* rootObject = mRoot.Get()) rootObject->SetActive(active);
  SetViewCenterActive(active);
}

// Unlike SetActive, this leaves the marker's own active flag as it was.
void MapView::SetVisible(bool visible) {
  if (platform::SceneObject* rootObject = mRoot.Get()) rootObject->SetActive(visible);
}

void MapView::SetViewCenterActive(bool active) {
  if (platform::SceneObject* marker = mViewCenter.Get()) marker->SetActive(active);
}

// The result is never null: an empty path or a failed load ends in a placeholder, so the pool
// needs no failure case of its own.
platform::SceneObject* MapView::LoadGameObject(const std::string& path) {
  if (path.empty()) return CreateErrorModel(path);
  if (path == kDummyPath) return &platform::SceneObject::Create("Dummy");
  platform::SceneObject* instance = MapModuleResourceMgr::LoadGameObject(path);
  return instance ? instance : CreateErrorModel(path);
}

platform::SceneObject* MapView::CreateErrorModel(const std::string& path) {
  platform::SceneObject& placeholder = platform::SceneObject::Create(path);
  Map* map = Map::currentMap();
  // Only the editor gets a visible cube; elsewhere the placeholder is an empty object and a
  // missing template shows nothing.
  if (map && map->isEditorMode()) {
    platform::SceneObject& cube = platform::SceneObject::Create("Cube", &placeholder.Transform());
    cube.Transform().SetLocalScale({kErrorCubeSize, kErrorCubeSize, kErrorCubeSize});
    cube.AddComponent<platform::MeshRenderer>().mesh = platform::Mesh::Cube();
  }
  return &placeholder;
}

// The registry stores bare pointers and owns none of them. Adding an id again replaces the earlier
// entry.
void MapView::AddMapObjectView(std::int32_t id, MapObjectView* view) { mMapObjectViews[id] = view; }

// The entry is found by id alone, and an id that is not registered is ignored.
void MapView::RemoveMapObjectView(std::int32_t id, MapObjectView*) { mMapObjectViews.erase(id); }

// Uses find rather than the index operator, so asking for an unknown id gives null without adding
// an entry.
MapObjectView* MapView::GetMapObjectView(std::int32_t id) const {
  auto it = mMapObjectViews.find(id);
  return it == mMapObjectViews.end() ? nullptr : it->second;
}

void MapView::MoveViewport(const platform::Vector3& offset, bool moveCamera) {
  if (moveCamera && mCamera) {
    if (platform::Transform* container = mCamera->transform()) container->SetPosition(container->Position() + offset);
  }
  if (platform::SceneObject* marker = mViewCenter.Get()) {
    // The marker keeps its own height: at (10, 2, 5), an offset of (3, 4, -1) takes it to (13, 2,
    // 4).
    platform::Vector3 p = marker->Transform().Position();
    p.x += offset.x;
    p.z += offset.z;
    marker->Transform().SetPosition(p);
  }
}

void MapView::ClearCachedGameObjects(const std::string& path) {
  if (mReusableGameObjectPool) mReusableGameObjectPool->Clear(path);
}

platform::Vector2 MapView::GetViewportSizeFromScreen() const {
  platform::Camera* first = mCamera ? mCamera->firstCamera() : nullptr;
  return first ? ScreenProjection::GetViewportSizeFromScreen(*first) : platform::Vector2(0, 0);
}

platform::SceneObject& MapView::CreateBounds(float width, float height, const platform::Color& color, bool offset) {
  platform::SceneObject& bounds = platform::SceneObject::Create("XZSquareBounds");
  auto& renderer = bounds.AddComponent<platform::MeshRenderer>();
  renderer.mesh = CreateBoundsMesh(1, 1, offset);
  // Each outline gets its own material, so colouring one leaves the others unchanged.
  platform::Material& material = platform::Material::Create(ColorShader(), "XZSquareBounds");
  material.SetColor("_Color", color);
  renderer.material = material;
  // The mesh is a unit square and the size comes from the scale. For 30 by 20 with `offset`,
  // corners at -0.5 and 0.5 land at x -15 and 15 and z -10 and 10.
  bounds.Transform().SetLocalScale({width, 1, height});
  return bounds;
}

platform::Mesh& MapView::CreateBoundsMesh(float width, float height, bool offset) {
  // Without `offset` the first corner sits on the object's origin. With it, 4 by 2 gives a = -2
  // and b = -1, so the corners run from (-2, 0, -1) to (2, 0, 1).
  const float a = offset ? -width / 2 : 0;
  const float b = offset ? -height / 2 : 0;
  platform::Mesh& mesh = platform::Mesh::Create("XZSquareBounds");
  mesh.SetVertices({{a, 0, b}, {a + width, 0, b}, {a + width, 0, b + height}, {a, 0, b + height}});
  mesh.SetLines({0, 1, 1, 2, 2, 3, 3, 0});
  return mesh;
}

}  // namespace HRX::Map
