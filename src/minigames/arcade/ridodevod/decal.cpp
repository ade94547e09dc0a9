/*
 * Projects a decal onto the surfaces around it and keeps the resulting mesh in the decal's
 * renderer. BuildAndSetDirty first fits the box to the sprite, then DecalBuilder::Build gathers
 * the renderers and terrains that meet the box and streams their triangles, already in decal
 * space, through one sink. The sink drops triangles by angle and hands the rest to the shared
 * MeshBuilder, which is turned into a mesh at the end. A decal without a material or sprite loses
 * its mesh instead. Nothing here rebuilds by itself when the decal or a surface moves.
 */
#include "minigames/arcade/ridodevod/decal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/run_local.h"
#include "platform/render/surfaces.h"
#include "platform/render/texture.h"

namespace mq::RidoDevod {
namespace {

constexpr int kCorners = 8;

platform::RunLocal<MeshBuilder> g_builder;

// Boxes that only touch count as overlapping, so a box with no thickness, such as that of a level
// terrain, can still be met.
bool Overlap(const platform::Bounds& a, const platform::Bounds& b) {
  const platform::Vector3 aMin = a.Min(), aMax = a.Max(), bMin = b.Min(), bMax = b.Max();
  return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y && aMin.z <= bMax.z &&
         bMin.z <= aMax.z;
}

// The tolerance is a millionth of the larger value: 2 and 2.000001 are equal, 100 and 100.001 are
// not. The tiny lower limit matters at zero, where the relative part is 0 and the strict
// comparison would call two zeros different.
bool Equal(float a, float b) {
  return std::fabs(a - b) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
}

// Test (b) and (c) of both surface kinds: a static decal keeps to static objects; the layer must be in the mask.
bool Receives(const Decal& decal, const platform::SceneObject& object) {
  // A static decal's mesh would stay behind when a moving object left. A decal that is not static
  // takes both kinds.
  if (decal.Owner().IsStatic() && !object.IsStatic()) return false;
  return DecalUtils::HasLayer(decal.LayerMask, object.Layer());
}

}  // namespace

HRX_REGISTER(Decal);

// ---- Decal ----

void Decal::Describe(platform::Type<Decal>& type) {
  type.Field("Material", &Decal::Material)
      .Field("Sprite", &Decal::Sprite)
      .Field("LayerMask", &Decal::LayerMask)
      .Field("MaxAngle", &Decal::MaxAngle)
      .Field("Offset", &Decal::Offset)
      .Field("oldScale", &Decal::oldScale);
}

platform::MeshRenderer& Decal::MeshRenderer() {
  if (auto* own = GetComponent<platform::MeshRenderer>()) return *own;
  return *AddComponent<platform::MeshRenderer>();
}

void Decal::OnCreate() {
  // A copy starts with its source's mesh named in its renderer; it must never draw into that one.
  if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->mesh = nullptr;
}

// The client has no edit mode: a decal rebuilds only when asked, so it needs no frame callback.
void Decal::OnEnable() { SetEnabled(false); }

// Releases the mesh noted in own_ by DecalBuilder::Build, whatever the renderer names by now.
void Decal::OnDestroy() { platform::AssetStore::Release(own_.Get()); }

// The scale has to be settled first, because the build takes both its bounds and its decal space
// from the transform. Without a sprite the fit is skipped and Build clears the mesh.
void Decal::BuildAndSetDirty() {
  if (Sprite) DecalUtils::FixRatio(*this, oldScale);
  DecalBuilder::Build(*this);
}

void Decal::OnValidate() {
  const platform::Material* material = Material.Get();
  const platform::Sprite* sprite = Sprite.Get();
  // The textures are compared by identity. A decal that loses its sprite here also loses its mesh
  // at the next build.
  if (material == nullptr || (sprite != nullptr && sprite->GetTexture() != material->GetTexture())) Sprite = nullptr;
  MaxAngle = std::clamp(MaxAngle, kMinAngle, kMaxAngle);
  Offset = std::clamp(Offset, kMinOffset, kMaxOffset);
}

// ---- MeshUtils ----

void MeshUtils::GetTriangles(const std::vector<platform::MeshRenderer*>& filters, const platform::Matrix4& worldToDecal,
                             const TriangleSink& sink) {
  for (const platform::MeshRenderer* filter : filters) GetTriangles(*filter, worldToDecal, sink);
}

void MeshUtils::GetTriangles(const platform::MeshRenderer& filter, const platform::Matrix4& worldToDecal,
                             const TriangleSink& sink) {
  const platform::Mesh* mesh = filter.mesh.Get();
  if (mesh == nullptr) return;
  // The product applies from right to left: mesh to world, then world to decal.
  GetTriangles(*mesh, worldToDecal * filter.Transform().LocalToWorld(), sink);
}

void MeshUtils::GetTriangles(const platform::Mesh& mesh, const platform::Matrix4& m, const TriangleSink& sink) {
  const auto& vertices = mesh.Vertices();
  const auto& indices = mesh.Triangles();
  // Each vertex is carried once, however many triangles share it; the triangles come out as they would one by one.
  thread_local std::vector<platform::Vector3> carried;
  // The buffer keeps its storage between calls on a thread, and each entry up to the new size is
  // written again below. A sink must therefore not call back into this method, or it would
  // overwrite the vertices still to be read.
  carried.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) carried[i] = platform::MultiplyPoint(m, vertices[i]);
  // One or two indices left over at the end are ignored: 7 indices make two triangles.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle naming a vertex that the mesh lacks is skipped whole, which keeps the reads below
    // within the buffer.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    sink(DecalTriangle(carried[a], carried[b], carried[c]));
  }
}

DecalTriangle MeshUtils::Transform(const DecalTriangle& t, const platform::Matrix4& m) {
  return {platform::MultiplyPoint(m, t.V1), platform::MultiplyPoint(m, t.V2), platform::MultiplyPoint(m, t.V3)};
}

// ---- TerrainUtils ----

void TerrainUtils::GetTriangles(const std::vector<platform::Terrain*>& terrains, const platform::Bounds& bounds,
                                const platform::Matrix4& worldToDecal, const TriangleSink& sink) {
  for (const platform::Terrain* terrain : terrains) GetTriangles(*terrain, bounds, worldToDecal, sink);
}

void TerrainUtils::GetTriangles(const platform::Terrain& terrain, const platform::Bounds& bounds,
                                const platform::Matrix4& worldToDecal, const TriangleSink& sink) {
  const platform::Matrix4 toWorld = GetLocalToWorldMatrix(terrain);
  const platform::Matrix4 m = worldToDecal * toWorld;
  // The world box is taken back into sample space, so that only the part of the heightmap under it
  // is turned into triangles and not the whole terrain.
  const platform::Bounds local = Transform(bounds, glm::inverse(toWorld));
  for (const DecalTriangle& t : GetTriangles(terrain.terrainData, GetMinMax(local, terrain.terrainData))) {
    sink(MeshUtils::Transform(t, m));
  }
}

std::vector<DecalTriangle> TerrainUtils::GetTriangles(const platform::TerrainData& data, SampleRange range) {
  return TerrainTriangles(data.heights, data.heightmapResolution, range);
}

platform::Vector3 TerrainUtils::GetVertex(const platform::TerrainData& data, int x, int z) {
  return {static_cast<float>(x), data.GetHeight(x, z), static_cast<float>(z)};
}

platform::Matrix4 TerrainUtils::GetLocalToWorldMatrix(const platform::Terrain& terrain) {
  const platform::TerrainData& data = terrain.terrainData;
  // There is one cell fewer than samples: 33 samples across a size of 64 make 32 cells of 2 units.
  // The lower limit of 1 avoids a division by zero for a single sample.
  const float cells = static_cast<float>(std::max(data.heightmapResolution - 1, 1));
  // Only the terrain's position is used, with no rotation or scale of its transform, and Transform
  // below relies on there being no rotation. Heights pass through unscaled.
  return platform::TRS(terrain.Transform().Position(), platform::Quaternion(1, 0, 0, 0),
                       {data.size.x / cells, 1, data.size.z / cells});
}

platform::Bounds TerrainUtils::Transform(const platform::Bounds& bounds, const platform::Matrix4& m) {
  const platform::Vector3 min = platform::MultiplyPoint(m, bounds.Min());
  const platform::Vector3 max = platform::MultiplyPoint(m, bounds.Max());
  return platform::Bounds::FromMinMax(min, max);
}

SampleRange TerrainUtils::GetMinMax(const platform::Bounds& bounds, const platform::TerrainData& data) {
  return RidoDevod::GetMinMax(bounds.Min(), bounds.Max(), data.heightmapResolution);
}

// ---- DecalUtils ----

std::vector<platform::MeshRenderer*> DecalUtils::GetAffectedObjects(const Decal& decal) {
  const platform::Bounds bounds = GetBounds(decal);
  // The cheap tests first: the layer and the static flag, then the boxes, then a decal on the object.
  std::vector<platform::MeshRenderer*> candidates = platform::ActiveMeshRenderers();
  std::erase_if(candidates, [&](const platform::MeshRenderer* r) { return !r->mesh || !Receives(decal, r->Owner()); });
  // The answers match the candidates by index, so the list must not change between here and the
  // loop.
  const std::vector<bool> meet = platform::Overlapping(candidates, bounds);
  std::vector<platform::MeshRenderer*> out;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // A decal's renderer carries its built mesh. Without this test a rebuilt decal could take its
    // own old mesh, or that of another decal, as a surface.
    if (meet[i] && candidates[i]->Owner().GetComponent<Decal>() == nullptr) {
      out.push_back(candidates[i]);
    }
  }
  return out;
}

std::vector<platform::Terrain*> DecalUtils::GetAffectedTerrains(const Decal& decal) {
  const platform::Bounds bounds = GetBounds(decal);
  std::vector<platform::Terrain*> out;
  for (platform::Terrain* terrain : platform::Terrain::ActiveTerrains()) {
    if (Receives(decal, terrain->Owner()) && Overlap(GetBounds(*terrain), bounds)) out.push_back(terrain);
  }
  return out;
}

platform::Bounds DecalUtils::GetBounds(const Decal& decal) {
  const platform::Transform& t = decal.Transform();
  // The cube has sides of 1, so half the world scale reaches from the centre to each face.
  const platform::Vector3 half = t.LossyScale() * 0.5f;
  const platform::Quaternion turn = t.Rotation();
  platform::Vector3 low{std::numeric_limits<float>::max()};
  platform::Vector3 high{std::numeric_limits<float>::lowest()};
  for (int i = 0; i < kCorners; ++i) {
    // The three bits of i pick the sign on each axis: 5 is binary 101, which gives +x, -y, +z.
    const platform::Vector3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
    const platform::Vector3 turned = platform::Rotate(turn, corner);
    low = glm::min(low, turned);
    high = glm::max(high, turned);
  }
  // The corners lie evenly around the origin, so the position is the centre and half the spread is
  // the extent. A box of scale (2, 2, 1) turned 45 degrees about z gets extents of about (1.41,
  // 1.41, 0.5).
  return platform::Bounds{t.Position(), (high - low) * 0.5f};
}

platform::Bounds DecalUtils::GetBounds(const platform::Terrain& terrain) {
  platform::Bounds bounds = terrain.terrainData.GetBounds();
  bounds.center += terrain.Transform().Position();
  return bounds;
}

void DecalUtils::FixRatio(Decal& decal, platform::Vector3& oldScale) {
  const platform::Sprite* sprite = decal.Sprite.Get();
  if (sprite == nullptr) return;
  const platform::Rect area = sprite->Area();
  const float ratio = area.width / area.height;
  platform::Vector3 scale = decal.Transform().LocalScale();
  FixRatio(scale, oldScale, ratio);
  platform::Transform& t = decal.Transform();
  // The flag is saved and put back, so this scale write is not mistaken for a change made from
  // outside.
  const bool changed = t.HasChanged();
  t.SetLocalScale(scale);
  t.SetHasChanged(changed);
}

void DecalUtils::FixRatio(platform::Vector3& scale, platform::Vector3& oldScale, float ratio) {
  // With a ratio of 2 and an old scale of (1, 0.5), a new x of 3 sets y to 1.5, while a new y of 1
  // sets x to 2. If both changed, x wins. At first oldScale is zero, so y follows any x that is
  // not zero.
  if (!Equal(scale.x, oldScale.x)) {
    scale.y = scale.x / ratio;
  } else if (!Equal(scale.y, oldScale.y)) {
    scale.x = scale.y * ratio;
  } else if (!Equal(scale.x / scale.y, ratio)) {
    // Neither axis moved but the ratio is off, as after a change of sprite: the height is kept and
    // the width follows.
    scale.x = scale.y * ratio;
  }
  oldScale = scale;
}

bool DecalUtils::HasLayer(std::int32_t mask, int layer) {
  // A shift by 32 or more, or by a negative count, is undefined. The unsigned cast below makes the
  // shift fill with zeros; a mask of 5 holds layers 0 and 2, and -1 holds all 32.
  if (layer < 0 || layer > 31) return false;
  return ((static_cast<std::uint32_t>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

// ---- DecalBuilder ----

MeshBuilder& DecalBuilder::Builder() { return *g_builder; }

void DecalBuilder::Build(Decal& decal) { Build(Builder(), decal); }

void DecalBuilder::Build(MeshBuilder& builder, Decal& decal) {
  platform::MeshRenderer& renderer = decal.MeshRenderer();
  const platform::Sprite* sprite = decal.Sprite.Get();
  if (decal.Material && sprite != nullptr) {
    // The builder is shared, so pieces of the previous decal would otherwise end up in this mesh.
    builder.Clear();
    Build_(builder, decal);
    platform::Mesh* mesh = builder.ToMesh(renderer.mesh.Get(), GetUVRect(*sprite), decal.Offset);
    // This must come before the renderer gets the new mesh. Afterwards the two would be equal,
    // own_ would not be set, and OnDestroy would not release the mesh.
    if (renderer.mesh.Get() != mesh) decal.own_ = mesh;
    renderer.mesh = mesh;
    renderer.material = decal.Material;
    return;
  }
  platform::AssetStore::Release(renderer.mesh.Get());
  // With the handle empty, the next full build hands null to ToMesh instead of the released mesh.
  renderer.mesh = nullptr;
  renderer.material = nullptr;
}

void DecalBuilder::Build_(MeshBuilder& builder, const Decal& decal) {
  const std::vector<platform::MeshRenderer*> filters = DecalUtils::GetAffectedObjects(decal);
  const std::vector<platform::Terrain*> terrains = DecalUtils::GetAffectedTerrains(decal);
  const platform::Bounds bounds = DecalUtils::GetBounds(decal);
  const platform::Matrix4 toDecal = decal.Transform().WorldToLocal();
  // Triangles arrive one at a time and are already in decal space, so the angle is measured
  // against the box's own axes. The sink refers to the builder and decal by reference and is used
  // only within this call.
  const TriangleSink add = [&](const DecalTriangle& t) {
    if (Filter(t, decal)) AddTriangle(builder, t);
  };
  MeshUtils::GetTriangles(filters, toDecal, add);
  TerrainUtils::GetTriangles(terrains, bounds, toDecal, add);
}

void DecalBuilder::AddTriangles(MeshBuilder& builder, const std::vector<DecalTriangle>& triangles) {
  for (const DecalTriangle& t : triangles) AddTriangle(builder, t);
}

void DecalBuilder::AddTriangle(MeshBuilder& builder, const DecalTriangle& triangle) {
  RidoDevod::AddTriangle(builder, triangle);
}

bool DecalBuilder::Filter(const DecalTriangle& triangle, const Decal& decal) {
  return FacesDecal(triangle, decal.MaxAngle);
}

platform::Vector3 DecalBuilder::GetNormal(const DecalTriangle& t) { return MeshBuilder::GetNormal(t.V1, t.V2, t.V3); }

platform::Rect DecalBuilder::GetUVRect(const platform::Sprite& sprite) {
  const platform::Texture* texture = sprite.GetTexture();
  // A sprite without a texture gets the full 0-to-1 square, since there is no size to divide by.
  return texture != nullptr ? ToRect01(sprite.Area(), *texture) : platform::Rect{0, 0, 1, 1};
}

platform::Rect DecalBuilder::ToRect01(platform::Rect rect, const platform::Texture& texture) {
  const float w = static_cast<float>(texture.Width());
  const float h = static_cast<float>(texture.Height());
  // In a 512 by 256 texture, the area at (128, 64) of size 256 by 128 becomes (0.25, 0.25) with
  // size 0.5 by 0.5.
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace mq::RidoDevod
