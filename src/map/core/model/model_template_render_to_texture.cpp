/*
 * Makes flat ground quads that stand in for whole templates, and recycles them. Require takes an
 * idle quad or has CreateGameObject build one from a pooled level-0 instance, which is drawn and
 * measured before it goes back to the pool. Pictures and idle quads are kept in two maps by
 * template id, and Release uses the picture map to tell whether a template can have impostors.
 * OnDestroy has to run before the manager goes, as the destructor does none of that work.
 */
#include "map/core/model/model_template_render_to_texture.h"

#include "map/core/layer_helper.h"
#include "map/core/model/current_map_lookup.h"
#include "map/core/model/model_template.h"
#include "map/core/model/render_object_to_texture.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace HRX::Map {
namespace {

// The picture as it was taken, clear where the template is not. A picture is cleared to transparent black, so its
// colours already carry their coverage: it blends premultiplied, or every filtered edge would darken towards black.
constexpr const char* kTransparentFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  vec4 picture = texture(_MainTex, vUv);
  fragColor = vec4(picture.rgb * _Color.rgb, picture.a) * _Color.a;
}
)";

// The second pass of a picture: opaque work redrawn in its flat colours, unshaded and solid.
constexpr const char* kReplacementFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = vec4((texture(_MainTex, vUv) * _Color).rgb, 1.0); }
)";

void ReleaseAsset(platform::Asset* asset, bool immediate) {
  if (immediate) {
    platform::AssetStore::ReleaseImmediate(asset);
  } else {
    platform::AssetStore::Release(asset);
  }
}

// The quad over the template's ground box, in the object's own x-z plane, wound to face up.
platform::Mesh& MakeQuad(const platform::Vector3& min, const platform::Vector3& max) {
  platform::Mesh& mesh = platform::Mesh::Create(ModelTemplateRenderToTextureGameObjectManager::kObjectName);
  mesh.SetVertices({{min.x, 0, min.z}, {min.x, 0, max.z}, {max.x, 0, max.z}, {max.x, 0, min.z}});
  mesh.SetTriangles({0, 1, 2, 0, 2, 3});
  // u follows x and v follows z, matching the picture, which is taken from above with the forward
  // axis towards its top edge.
  mesh.SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh.RecalculateNormals();
  return mesh;
}

}  // namespace

// Runs before a Find whose result is dereferenced, here and in RenderObjectToTexture::Render. A
// name already found is left as it is.
void ModelTemplateRenderToTextureGameObjectManager::RegisterShaders() {
  if (!platform::Shader::Find(kShaderName)) {
    platform::Shader::Register(
        kShaderName, platform::Shader::CommonVertexSource(), kTransparentFragment,
        {platform::BlendMode::kPremultiplied, platform::CullMode::kOff, false, true, platform::kTransparentQueue})
        .SetTag("RenderType", "Transparent");
  }
  if (!platform::Shader::Find(RenderObjectToTexture::kReplacementShaderName)) {
    platform::Shader::Register(RenderObjectToTexture::kReplacementShaderName, platform::Shader::CommonVertexSource(),
                               kReplacementFragment, {})
        .SetTag("RenderType", "Opaque");
  }
}

ModelTemplateRenderToTextureGameObjectManager::ModelTemplateRenderToTextureGameObjectManager(
    platform::SceneObject* parent) {
  Map* map = Map::currentMap();
  mIsEditor = map && map->isEditorMode();
  if (mIsEditor) {
    mRenderObjectToTexture = std::make_unique<RenderObjectToTexture>(nullptr, parent ? &parent->Transform() : nullptr);
  }
}

// Defaulted here because unique_ptr needs the complete RenderObjectToTexture, which the header
// only declares.
ModelTemplateRenderToTextureGameObjectManager::~ModelTemplateRenderToTextureGameObjectManager() = default;

platform::SceneObject* ModelTemplateRenderToTextureGameObjectManager::Require(std::int32_t modelTemplateID,
                                                                              const platform::Vector3& position,
                                                                              const platform::Vector3& scale,
                                                                              const platform::Quaternion& rotation) {
  platform::SceneObject* object = nullptr;
  auto& idle = mModelTemplateRenderTextures[modelTemplateID];
  // The newest entry is tried first: with A and then a destroyed B in the list, B is popped and
  // skipped, then A is popped and used.
  while (!object && !idle.empty()) {
    object = idle.back().Get();  // one destroyed meanwhile is dropped
    idle.pop_back();
  }
  if (!object) object = CreateGameObject(modelTemplateID);
  if (!object) return nullptr;
  object->Transform().SetPosition(position + platform::Vector3{0, kLift, 0});
  object->Transform().SetRotation(rotation);
  object->Transform().SetLocalScale(scale);
  // Activated only after it is placed, so a recycled quad does not show at its previous spot.
  object->SetActive(true);
  return object;
}

void ModelTemplateRenderToTextureGameObjectManager::Release(std::int32_t modelTemplateID,
                                                            platform::SceneObject* object) {
  if (!object || object->IsDestroyed()) return;
  // OnDestroy empties this map, so an impostor that comes back later is destroyed here as well and
  // not kept idle.
  if (!mRenderTextures.contains(modelTemplateID)) {
    platform::Console::Error(
        platform::Format("an object released as the impostor of template {0}, which has none", modelTemplateID));
    platform::SceneObject::Destroy(object);
    return;
  }
  // Each object is to be released once per Require: the list is not searched for duplicates, and a
  // second entry would hand one quad to two callers.
  mModelTemplateRenderTextures[modelTemplateID].emplace_back(object);
  object->SetActive(false);
  object->Transform().SetParent(nullptr);
}

// Null also when the entry exists but its texture is gone; TakePicture, where it has a renderer,
// then draws a new one and overwrites the entry.
platform::RenderTexture* ModelTemplateRenderToTextureGameObjectManager::GetRenderTexture(
    std::int32_t modelTemplateID) const {
  auto it = mRenderTextures.find(modelTemplateID);
  return it == mRenderTextures.end() ? nullptr : it->second.Get();
}

// Counts handles, so objects destroyed while idle are included until Require pops them.
std::size_t ModelTemplateRenderToTextureGameObjectManager::idleCount(std::int32_t modelTemplateID) const {
  auto it = mModelTemplateRenderTextures.find(modelTemplateID);
  return it == mModelTemplateRenderTextures.end() ? 0 : it->second.size();
}

platform::RenderTexture* ModelTemplateRenderToTextureGameObjectManager::TakePicture(std::int32_t modelTemplateID,
                                                                                    platform::SceneObject& instance) {
  if (platform::RenderTexture* picture = GetRenderTexture(modelTemplateID)) return picture;
  if (!mRenderObjectToTexture) return nullptr;
  platform::RenderTexture& picture = platform::RenderTexture::Create(
      kPictureSize, kPictureSize, kPictureDepth, platform::Format("RenderTexture {0}", modelTemplateID));
  // Drawn from above and lit, without the second pass; the empty box makes Render measure the
  // instance. The camera stands 40 above the centre of the bounds, so at height 43 for a centre at
  // height 3.
  mRenderObjectToTexture->Render(&instance, false, kCameraExtraDistance, &picture, true, false, platform::Bounds{});
  // Recorded only after Render has returned: a drawing that throws leaves no entry, and the next
  // Require tries again.
  mRenderTextures[modelTemplateID] = &picture;
  return &picture;
}

platform::SceneObject* ModelTemplateRenderToTextureGameObjectManager::CreateGameObject(std::int32_t modelTemplateID) {
  // Copied, because the instance must go back to the pool under the path it was required with, on
  // every way out. An unknown id raises here, before anything is borrowed.
  const std::string path = CurrentMapModelTemplate(modelTemplateID).GetLODPrefabPath(0);
  GameObjectPool& pool = CurrentMapReusablePool();
  // At the origin, unscaled and unrotated, the world bounds are the template's own, so they can
  // serve as the quad's local vertices.
  platform::SceneObject* instance = pool.Require(path, {0, 0, 0}, {1, 1, 1}, platform::IdentityQuaternion());
  platform::RenderTexture* picture = nullptr;
  try {
    picture = TakePicture(modelTemplateID, *instance);
  } catch (...) {
    pool.Release(path, instance);  // a failed picture leaves no stray template standing at the origin
    throw;
  }
  if (!picture) {
    pool.Release(path, instance);
    platform::Console::Error(
        platform::Format("template {0} has no impostor picture, and this map cannot take one", modelTemplateID));
    return nullptr;
  }
  // Measured while the instance is still held and in the same way as in Render, so the quad covers
  // the rectangle the picture frames. A 6 by 3 box fills the square 512 by 512 picture, and the
  // quad's shape undoes the stretch.
  const platform::Bounds bounds = GameObjectBoundsCalculator::CalculateBounds(instance, false);

  RegisterShaders();
  Map* map = Map::currentMap();
  platform::SceneObject& object = platform::SceneObject::Create(kObjectName, map ? map->root() : nullptr);
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.mesh = MakeQuad(bounds.Min(), bounds.Max());
  platform::Material& material = platform::Material::Create(*platform::Shader::Find(kShaderName), kObjectName);
  material.SetMainTexture(picture);
  material.SetRenderQueue(kRenderQueue);
  renderer.material = material;
  mMadeAssets.emplace_back(renderer.mesh.Get());
  mMadeAssets.emplace_back(&material);

  pool.Release(path, instance);
  return &object;
}

void ModelTemplateRenderToTextureGameObjectManager::OnDestroy() {
  for (auto& [id, objects] : mModelTemplateRenderTextures) {
    for (auto& handle : objects) {
      platform::SceneObject* object = handle.Get();
      if (!object) continue;
      if (auto* renderer = object->GetComponent<platform::MeshRenderer>()) {
        ReleaseAsset(renderer->material.Get(), mIsEditor);
        ReleaseAsset(renderer->mesh.Get(), mIsEditor);
      }
      platform::SceneObject::Destroy(object);
    }
  }
  mModelTemplateRenderTextures.clear();
  for (auto& asset : mMadeAssets) ReleaseAsset(asset.Get(), mIsEditor);
  mMadeAssets.clear();
  for (auto& [id, picture] : mRenderTextures) ReleaseAsset(picture.Get(), mIsEditor);
  mRenderTextures.clear();
  // Dropping the unique_ptr alone would leave the renderer's camera and light in the scene, so its
  // OnDestroy goes first.
  if (mRenderObjectToTexture) mRenderObjectToTexture->OnDestroy(mIsEditor);
  mRenderObjectToTexture.reset();
}

}  // namespace HRX::Map
