/*
 * Builds flat rounded frames on the ground from rectangles and shows them in two ways. The
 * placement preview keeps one scene object and gives it a new mesh at each draw, while the union
 * battle frames add an object per call until they are cleared together. Both load the same
 * material, tint it and let one mesh builder fill the geometry. A component on each frame object
 * owns its mesh, and its own material if it has one, and releases them when the object goes.
 */
#include "map/game/territory/territory_frames.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/resources/resource_mgr.h"
#include "map/game/territory/territory_shaders.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/render/renderers.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCornerTriangles = TerritoryFrameMesh::point_count + 1;

// Frames are computed in two dimensions; the second coordinate becomes world z, at height 0.
platform::Vector3 Ground(float x, float y) { return {x, 0, y}; }

// A colour property as the material holds it: some materials keep a colour among their vectors.
void SetColorProperty(platform::Material& material, std::string_view name, platform::Color c) {
  if (material.Vectors().contains(name)) {
    material.SetVector(name, {c.r, c.g, c.b, c.a});
  } else {
    material.SetColor(name, c);
  }
}

// Sets only the properties the material has, so one without _Color2 shows the fill colour alone.
void SetFrameColors(platform::Material& material, platform::Color fill, platform::Color outline) {
  if (material.HasProperty("_Color")) SetColorProperty(material, "_Color", fill);
  if (material.HasProperty("_Color2")) SetColorProperty(material, "_Color2", outline);
}

// Registers the shaders before the load. Gives null when the material does not exist, so callers
// test the result before tinting.
platform::Material* LoadFrameMaterial() {
  HRX::Map::TerritoryShaders::Register();
  const char* path = TerritoryEditorLine::kMaterialPath;
  return HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadMaterial(path) : nullptr;
}

platform::RunLocal<TerritoryEditorLine> g_editor;

}  // namespace

// ---- The frame mesh ----

HRX_REGISTER(TerritoryFrameAssets);

// Takes ownership of the replacement and releases the mesh held before, so the two must be
// different meshes.
void TerritoryFrameAssets::ReplaceMesh(platform::Mesh& replacement) {
  if (platform::Mesh* old = mesh.Get()) platform::AssetStore::Release(old);
  mesh = &replacement;
}

// ownMaterial is set only for a frame with its own copy; a material shared between draws is never
// stored there and so survives the object.
void TerritoryFrameAssets::OnDestroy() {
  if (platform::Mesh* m = mesh.Get()) platform::AssetStore::Release(m);
  if (platform::Material* m = ownMaterial.Get()) platform::AssetStore::Release(m);
  mesh = nullptr;
  ownMaterial = nullptr;
}

// Lays four strips of width lineHeight just inside the rectangle and joins them with quarter discs
// of that radius. Both sides must be longer than twice lineHeight for the strips to keep their
// direction.
void TerritoryFrameMesh::Build(platform::Mesh& mesh, const HRX::Map::TerritoryRect& rect, float lineHeight,
                               float density) {
  const auto xa = static_cast<float>(rect.x);
  // The sum is taken in 64 bits because x plus width can pass the 32-bit range.
  const auto xb = static_cast<float>(std::int64_t{rect.x} + rect.width);
  const auto ya = static_cast<float>(rect.y);
  const auto yb = static_cast<float>(std::int64_t{rect.y} + rect.height);
  // A negative width or height runs the other way, so the ends are sorted: x 10 with width -4
  // gives xMin 6 and xMax 10.
  const float xMin = std::min(xa, xb), xMax = std::max(xa, xb);
  const float yMin = std::min(ya, yb), yMax = std::max(ya, yb);
  const float r = lineHeight;
  const float d = density / 10;

  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uvs;
  std::vector<std::uint32_t> indices;
  vertices.reserve(kVertexCount);
  uvs.reserve(kVertexCount);
  indices.reserve(kIndexCount);

  struct Side {
    platform::Vector2 p0, p1, p2, p3;
    float length;
  };
  // Texture length of a strip, its straight part times d. From x 6 to 10 with r 1 the straight
  // part is 2, and density 5 makes d 0.5, so the texture runs over 1.
  const float across = (xMax - 2 * r - xMin) * d;
  const float along = (yMax - 2 * r - yMin) * d;
  // In each strip p0 and p2 lie on the outer edge and p1 and p3 on the inner one, with p0 and p1
  // diagonally opposite. The texture and index orders below rely on this.
  const std::array<Side, 4> sides{{
      {{xMin + r, yMin}, {xMax - r, yMin + r}, {xMax - r, yMin}, {xMin + r, yMin + r}, across},  // bottom
      {{xMax - r, yMax}, {xMin + r, yMax - r}, {xMin + r, yMax}, {xMax - r, yMax - r}, across},  // top
      {{xMin, yMax - r}, {xMin + r, yMin + r}, {xMin, yMin + r}, {xMin + r, yMax - r}, along},   // left
      {{xMax, yMin + r}, {xMax - r, yMax - r}, {xMax, yMax - r}, {xMax - r, yMin + r}, along},   // right
  }};
  for (const Side& side : sides) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const platform::Vector2& p : {side.p0, side.p1, side.p2, side.p3}) vertices.push_back(Ground(p.x, p.y));
    uvs.insert(uvs.end(),
               {{offSetLine, 0}, {offSetLine + side.length, 1}, {offSetLine + side.length, 0}, {offSetLine, 1}});
    // Both triangles turn clockwise with x to the right and z up, as the corner triangles do, so
    // the whole frame faces one way.
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 3, base + 1, base});
  }

  struct Corner {
    platform::Vector2 centre;
    float startDegrees;
  };
  // Angles run clockwise from +z: 0 starts the top right corner at its top and ends at 90 on its
  // right side, where the right strip begins.
  const std::array<Corner, 4> corners{{{{xMax - r, yMax - r}, 0},
                                       {{xMax - r, yMin + r}, 90},
                                       {{xMin + r, yMin + r}, 180},
                                       {{xMin + r, yMax - r}, 270}}};
  // Texture length of one corner triangle: a quarter of the circumference, scaled by d like the
  // strips and split evenly, so the pattern keeps its density round the bend.
  const float q = r * 2 * kPi * 0.25f * d / kCornerTriangles;
  for (const Corner& corner : corners) {
    auto arc = [&](int k) {
      const float a = (corner.startDegrees + static_cast<float>(k) * 90.0f / kCornerTriangles) * kPi / 180;
      return Ground(corner.centre.x + r * std::sin(a), corner.centre.y + r * std::cos(a));
    };
    for (int k = 0; k < kCornerTriangles; ++k) {
      const auto base = static_cast<std::uint32_t>(vertices.size());
      const auto fk = static_cast<float>(k);
      // The centre is repeated for each triangle because its u lies midway between that triangle's
      // two arc points. Its v is 1, matching the inner edge of the strips, and the arc has 0 like
      // the outer edge.
      vertices.push_back(Ground(corner.centre.x, corner.centre.y));
      vertices.push_back(arc(k));
      vertices.push_back(arc(k + 1));
      uvs.insert(uvs.end(),
                 {{q / 2 + q * fk + offSetCorner, 1}, {q * fk + offSetCorner, 0}, {q * (fk + 1) + offSetCorner, 0}});
      indices.insert(indices.end(), {base, base + 1, base + 2});
    }
  }
  mesh.Clear();
  mesh.SetVertices(std::move(vertices));
  mesh.SetUvs(std::move(uvs));
  mesh.SetTriangles(std::move(indices));
  mesh.RecalculateNormals();
}

// ---- The placement preview ----

TerritoryEditorLine& TerritoryEditorLine::GetInstance() { return *g_editor; }

// Without a parent nothing changes, and a frame drawn earlier stays as it was. Otherwise the one
// preview object is created if needed and redrawn in place.
void TerritoryEditorLine::DrawEditorLine(const HRX::Map::TerritoryRect& rect, platform::Color colorSet,
                                         platform::Color outlineColorSet, float lineHeight, float density) {
  platform::SceneObject* parent = editorGameObjectParent.Get();
  if (!parent) return;
  if (!editorGameObject) {
    platform::SceneObject& object = platform::SceneObject::Create("EditorLine");
    object.AddComponent<platform::MeshRenderer>();
    object.AddComponent<TerritoryFrameAssets>();
    editorGameObject = &object;
  }
  // Kept between draws; after a load that gave null, the next draw tries again.
  if (!objClone) objClone = LoadFrameMaterial();
  platform::SceneObject& object = *editorGameObject;
  if (platform::Material* material = objClone.Get()) SetFrameColors(*material, colorSet, outlineColorSet);
  auto* renderer = object.GetComponent<platform::MeshRenderer>();
  renderer->material = objClone;
  // Done at every draw so that a changed parent takes effect, and before the pose is set, so that
  // the parent's own position does not shift the frame.
  object.Transform().SetParent(&parent->Transform(), true);
  platform::Mesh& mesh = platform::Mesh::Create("EditorLine");
  // The component releases the previous mesh here, so the renderer is pointed at the new one
  // straight after.
  object.GetComponent<TerritoryFrameAssets>()->ReplaceMesh(mesh);
  renderer->mesh = &mesh;
  // In world ground coordinates.
  object.Transform().SetPosition({0, 0, 0});
  object.Transform().SetRotation(platform::Quaternion(1, 0, 0, 0));
  TerritoryFrameMesh::Build(mesh, rect, lineHeight, density);
}

// Clearing the handle makes the next draw create a fresh object; the loaded material stays in
// objClone for it.
void TerritoryEditorLine::DeleteDrawEditorLine() {
  if (platform::SceneObject* object = editorGameObject.Get()) platform::SceneObject::Destroy(object);
  editorGameObject = nullptr;
}

// ---- Union battle frames ----

namespace HRX::Map {

TerritoryUnionBattleLine::~TerritoryUnionBattleLine() { ClearAllLine(); }

// Must run before DrawLine, which draws nothing without this root.
void TerritoryUnionBattleLine::SetRoot(platform::Transform* parent) {
  m_Parent = &platform::SceneObject::Create("UnionBattleLine", parent);
  m_Material = LoadFrameMaterial();
}

// Adds a frame at every call, even for a position already drawn. The rectangle is relative to pos
// and turns with the object by kTurnDegrees about the vertical axis.
void TerritoryUnionBattleLine::DrawLine(const platform::Vector3& pos, const TerritoryRect& rect,
                                        platform::Color colorSet, float lineHeight, float density) {
  platform::SceneObject* parent = m_Parent.Get();
  if (!parent) return;
  platform::SceneObject& object =
      platform::SceneObject::Create(platform::Format("EditorLine{0}_{1}", pos.x, pos.z), &parent->Transform());
  object.Transform().SetPosition(pos);
  object.Transform().SetLocalRotation(platform::Euler(0, kTurnDegrees, 0));
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  auto& assets = object.AddComponent<TerritoryFrameAssets>();
  if (platform::Material* shared = m_Material.Get()) {
    // Each frame tints its own copy, so frames of different colours can stand side by side; the
    // component takes the copy over and releases it with the frame.
    platform::Material& own = platform::Material::Copy(*shared);
    SetFrameColors(own, colorSet, colorSet);
    assets.ownMaterial = &own;
    renderer.material = &own;
  }
  platform::Mesh& mesh = platform::Mesh::Create("UnionBattleLine");
  assets.ReplaceMesh(mesh);
  renderer.mesh = &mesh;
  TerritoryFrameMesh::Build(mesh, rect, lineHeight, density);
  m_Territories.emplace_back(&object);
}

void TerritoryUnionBattleLine::ClearAllLine() {
  for (const auto& frame : m_Territories) {
    // A frame whose object has already gone yields null and is skipped.
    if (platform::SceneObject* object = frame.Get()) platform::SceneObject::Destroy(object);
  }
  m_Territories.clear();
}

}  // namespace HRX::Map
