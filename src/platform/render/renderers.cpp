/*
 * Keeps the run's list of renderers, its sorting layers and its default materials, and works out
 * what a renderer draws with and whether a camera can see it. Each renderer puts a handle to
 * itself in a shared list when constructed, and that list is pruned when it is read. A sorting
 * layer's id is its index in one growing name list, so id and drawing order are the same number.
 * The on-screen test goes from the enabled flag and the object's state to a local box, then tests
 * that box in each suitable camera's clip space.
 */
#include "platform/render/renderers.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <typeinfo>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderer_bounds.h"

namespace platform {

HRX_REGISTER(Renderer);
HRX_REGISTER(MeshRenderer);
HRX_REGISTER(SpriteRenderer);

namespace {

struct Defaults {
  Handle<Material> lit;
  Handle<Material> ui;
  Handle<Material> sprite;
  Handle<Texture> white;
};
RunLocal<Defaults> g_defaults;

// Renderers enlist when made, so that drawing never walks the whole scene to find them.
struct RendererList {
  std::vector<Handle<Renderer>> all;
};
RunLocal<RendererList> g_renderers;

struct SortingLayers {
  std::vector<std::string> names{std::string(SortingLayer::kDefaultName)};  // by id, which is also the order
};
RunLocal<SortingLayers> g_sortingLayers;

// The slot is a handle and does not own the material, so one that has been released is made anew
// on the next call. Shader::Find registers the built-in shaders before it looks, so the names
// passed here resolve even on the first call.
Material& Shared(Handle<Material>& slot, const char* shader, const char* name) {
  if (Material* m = slot.Get()) return *m;
  Material& m = Material::Create(*Shader::Find(shader), name);
  slot = &m;
  return m;
}

}  // namespace

// Names are only ever appended, which keeps ids already handed out valid. With just "Default"
// present, adding "Effects" gives 1, and adding "Effects" again gives 1 without a second entry.
int SortingLayer::Add(std::string_view name) {
  auto& names = g_sortingLayers->names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

int SortingLayer::NameToID(std::string_view name) {
  const auto& names = g_sortingLayers->names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return kDefaultID;
}

bool SortingLayer::IsValid(int id) { return id >= 0 && static_cast<std::size_t>(id) < g_sortingLayers->names.size(); }

std::string SortingLayer::IDToName(int id) {
  return IsValid(id) ? g_sortingLayers->names[static_cast<std::size_t>(id)] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) { return IsValid(id) ? id : 0; }

std::vector<std::string> SortingLayer::Names() { return g_sortingLayers->names; }

void Renderer::Describe(Type<Renderer>& type) {
  type.Field("enabled", &Renderer::enabled)
      .Field("material", &Renderer::material)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("sortingLayerID", &Renderer::sortingLayerID)
      .Field("castShadows", &Renderer::castShadows)
      .Field("receiveShadows", &Renderer::receiveShadows);
}

// A renderer that has no material set gets null here, even though it draws with its kind's
// default. If `material` has been pointed at another material since the last call, it no longer
// matches `instance_`, so a fresh copy is made; the earlier copy is not released here.
Material* Renderer::InstanceMaterial() {
  Material* shared = material.Get();
  if (!shared) return nullptr;
  if (shared == instance_.Get()) return shared;
  Material& copy = Material::Copy(*shared);
  copy.SetName(shared->Name() + " (Instance)");
  instance_ = &copy;
  material = &copy;
  return &copy;
}

// The result refers into the layer list, which Add can reallocate, so copy the name if it must
// outlast an added layer.
const std::string& Renderer::SortingLayerName() const {
  static const std::string kNone;
  const auto& names = g_sortingLayers->names;
  return SortingLayer::IsValid(sortingLayerID) ? names[static_cast<std::size_t>(sortingLayerID)] : kNone;
}

void MeshRenderer::Describe(Type<MeshRenderer>& type) { type.Field("mesh", &MeshRenderer::mesh); }

// An empty handle inside the list gives null too; the default material steps in only when the
// whole list is empty.
Material* MeshRenderer::SubMeshMaterial(int submesh) const {
  if (materials.empty()) return DrawMaterial();
  if (submesh < 0 || static_cast<std::size_t>(submesh) >= materials.size()) return nullptr;
  return materials[static_cast<std::size_t>(submesh)].Get();
}

void SpriteRenderer::Describe(Type<SpriteRenderer>& type) {
  type.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

Renderer::Renderer() { g_renderers->all.emplace_back(this); }

std::vector<Renderer*> Renderer::All() {
  auto& list = g_renderers->all;
  // Handles of destroyed renderers are dropped here; the erase keeps the rest in the order made.
  std::erase_if(list, [](const Handle<Renderer>& h) { return !h; });
  std::vector<Renderer*> out;
  out.reserve(list.size());
  for (const auto& h : list) out.push_back(h.Get());
  return out;
}

Material* Renderer::DrawMaterial() const {
  if (Material* m = material.Get()) return m;
  return DefaultMaterial();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
  block.DropLinks();
  block.TakeValues(propertyBlock_);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_.TakeValues(block); }

bool Renderer::IsVisible() const { return enabled && Owner().ActiveInHierarchy(); }

namespace render_bounds {

bool HasLocalBounds(const Renderer& r) {
  return typeid(r) == typeid(MeshRenderer) || typeid(r) == typeid(SpriteRenderer);
}

// The typeid comparisons match the exact class, so a class derived from MeshRenderer or
// SpriteRenderer falls through to the point at the origin.
std::optional<Bounds> LocalBounds(const Renderer& r) {
  if (typeid(r) == typeid(MeshRenderer)) {
    const Mesh* mesh = static_cast<const MeshRenderer&>(r).mesh.Get();
    if (!mesh) return std::nullopt;
    return mesh->GetBounds();
  }
  if (typeid(r) == typeid(SpriteRenderer)) {
    const Sprite* sprite = static_cast<const SpriteRenderer&>(r).sprite.Get();
    if (!sprite) return std::nullopt;
    const Vector2 size = sprite->Area().Size() / sprite->PixelsPerUnit();
    // The pivot is a fraction of the size and lands on the local origin. A 200 by 100 pixel area
    // at 100 pixels per unit with pivot (0.5, 0.5) has size (2, 1) and spans (-1, -0.5) to (1,
    // 0.5).
    const Vector2 low = -sprite->Pivot() * size;
    return Bounds::FromMinMax({low.x, low.y, 0}, {low.x + size.x, low.y + size.y, 0});
  }
  return Bounds{};
}

// A box is rejected only when all eight corners lie beyond the same plane, so one that straddles a
// plane or surrounds the view passes, as may one just off a corner of the view. Under an identity
// matrix, a unit cube centred at x = 3 has every corner above x = 1 and fails; centred at x = 1.2,
// only four are, and it passes.
bool BoxInClipVolume(const Bounds& local, const Matrix4& toClip) {
  int outside[6] = {};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 takes the maximum x, the minimum y and the maximum z.
    const Vector3 corner{i & 1 ? local.Max().x : local.Min().x, i & 2 ? local.Max().y : local.Min().y,
                         i & 4 ? local.Max().z : local.Min().z};
    const Vector4 c = toClip * Vector4(corner, 1);
    // Comparing with w instead of dividing by it keeps the test meaningful for corners behind the
    // camera, where w is negative.
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

}  // namespace render_bounds

bool Renderer::IsVisibleOnScreen() const {
  if (!IsVisible()) return false;
  const std::optional<Bounds> local = render_bounds::LocalBounds(*this);
  if (!local) return false;
  // Masking with 31 keeps the shift within the 32 bits of the mask.
  const std::uint32_t layerBit = 1u << (Owner().Layer() & 31);
  const Matrix4 toWorld = Transform().LocalToWorld();
  for (const Camera* camera : Camera::AllCameras()) {
    if (camera->targetTexture || !(camera->cullingMask & layerBit)) continue;
    // Applied right to left: local to world, world to camera, camera to clip.
    const Matrix4 toClip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * toWorld;
    if (render_bounds::BoxInClipVolume(*local, toClip)) return true;
  }
  return false;
}

Material* Renderer::DefaultMaterial() const { return &DefaultMaterials::Lit(); }
Material* SpriteRenderer::DefaultMaterial() const { return &DefaultMaterials::Sprite(); }

Material& DefaultMaterials::Lit() { return Shared(g_defaults->lit, "Lit/Diffuse", "Default-Lit"); }
Material& DefaultMaterials::Ui() { return Shared(g_defaults->ui, "UI/Default", "Default-UI"); }
// Uses the same shader as Ui() but has its own slot, so changing one default leaves the other
// alone.
Material& DefaultMaterials::Sprite() { return Shared(g_defaults->sprite, "UI/Default", "Default-Sprite"); }

Texture& DefaultMaterials::White() {
  if (Texture* t = g_defaults->white.Get()) return *t;
  Texture& t = Texture::Create(4, 4, TextureFormat::kRGBA32, "White");
  // One entry for each of the 4 x 4 pixels.
  std::vector<Color32> white(16, Color32{255, 255, 255, 255});
  t.SetPixels(white);
  t.Apply();
  g_defaults->white = &t;
  return t;
}

}  // namespace platform
