/*
 * Turns the fog data's callbacks into scene objects, and owns the loading that joins data and
 * view. Tile changes go through ShowTile and HideTile, which borrow pieces from the map view's
 * pool and remember them by cell. Rectangle changes go through CreateRect and DestroyRect, which
 * recycle quads in a list of the view's own. Both paths answer only while CanControlInPlaneLOD
 * holds; farther out the mask plane stands in for them. SplitFogLayer::Load must bind the
 * callbacks before it fills the data, because the first fill is drawn through them.
 */
#include "map/layers/fog/split_fog_layer_view.h"

#include <algorithm>
#include <cstdint>

#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/error.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace HRX::Map {
namespace {

using platform::Vector2;
using platform::Vector3;

// Holds the outline a little above the fog, so a fog height of 5 puts it at 5.1. At equal heights
// the two surfaces would compete for depth and flicker.
constexpr float kSelectionLift = 0.1f;
// The order matches the corners UpdateSelection emits for a tile: near left, far left, far right,
// near right. Changing one order without the other turns the texture.
const std::vector<Vector2> kDefaultAtlasUV{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Without a current map this is false, so such a view is built like one in the game.
bool IsEditor() {
  const Map* map = Map::currentMap();
  return map && map->isEditorMode();
}

// The first mesh renderer of a template's object, itself or below it.
platform::MeshRenderer* TemplateRenderer(const std::string& path) {
  // An empty path means that no template is configured, so no load is attempted.
  if (path.empty()) return nullptr;
  platform::SceneObject* prefab = MapModuleResourceMgr::LoadPrefab(path);
  return prefab ? prefab->GetComponentInChildren<platform::MeshRenderer>(true) : nullptr;
}

// The materials a renderer draws its submeshes with.
std::vector<platform::Handle<platform::Material>> SharedMaterials(const platform::MeshRenderer& renderer) {
  // The list wins over the single material. With neither set the result is empty, and callers have
  // to check before taking the first entry.
  if (!renderer.materials.empty()) return renderer.materials;
  if (renderer.material) return {renderer.material};
  return {};
}

}  // namespace

// An editor view gets the pool and the root height but no quad mesh, far plane, atlas coordinates
// or selection. The calls for those are skipped here, or return early in the case of
// CreateLODPlane.
SplitFogLayerView::SplitFogLayerView(SplitFogLayerData* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  const Map* map = Map::currentMap();
  // The pool may stay null. ShowTile then draws nothing, and ReturnTile destroys a piece instead
  // of releasing it.
  mObjectPool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
  const bool editor = IsEditor();
  if (!editor) CreateMesh();
  OnFogHeightChange();
  CreateLODPlane();
  if (editor) return;
  // Slot 0 stays empty, because value 0 is a tile without fog. GetTileAtlasUV answers null below
  // 1, so that slot is not handed out.
  for (std::int32_t value = 1; value <= SplitFogLayerData::kFullTile; ++value) {
    mTileAtlasUVs[static_cast<std::size_t>(value)] = GetTileAtlasUV(data().GetAssetPath(value));
  }
  InitSelectionData(data().selectionMaterialPath());
}

SplitFogLayerView::~SplitFogLayerView() = default;

// A running level switch counts as near whatever the current level is, so tiles and rectangles can
// still be shown or removed while it lasts.
bool SplitFogLayerView::CanControlInPlaneLOD() const { return data().isSwitchingLOD() || data().currentLOD() < 1; }

// ---- Tiles ----

void SplitFogLayerView::ReturnTile(TileView& view) {
  // The handle is empty when the piece has already been destroyed elsewhere; there is then nothing
  // to give back.
  platform::SceneObject* object = view.object.Get();
  if (!object) return;
  if (mObjectPool) {
    // The path stored with the piece is used, not one worked out from the tile. The tile's value
    // may have changed since, and the piece would land in the list of another template.
    mObjectPool->Release(view.path, object);
  } else {
    platform::SceneObject::Destroy(object);
  }
  view.object = {};
}

// Puts the piece for the cell's current value on screen and records it under the cell, so that
// HideTile can find it later.
void SplitFogLayerView::ShowTile(std::int32_t x, std::int32_t y) {
  const std::int32_t value = data().GetTileType(x, y);
  // This returns before the old piece is looked up. Removing the piece of a tile that has just
  // been cleared is therefore the work of HideTile, which gets the old value.
  if (value < 1 || value > SplitFogLayerData::kFullTile) return;
  // A push shows tiles outside the view, and the view shows them again once it gets there: the piece already
  // standing there goes back first, so none is left behind on screen.
  if (auto it = mTileViews.find({x, y}); it != mTileViews.end()) {
    ReturnTile(it->second);
    mTileViews.erase(it);
  }
  const std::string path = data().GetAssetPath(value);
  // From here on the cell has no recorded piece unless the pool delivers one, so a failed load
  // leaves the cell empty.
  if (path.empty() || !mObjectPool) return;
  platform::SceneObject* object = mObjectPool->Require(path);
  if (!object) return;
  // Under the root the position set next is a local one, so the pieces follow when
  // OnFogHeightChange moves the root.
  if (platform::SceneObject* rootObject = mRoot.Get()) object->Transform().SetParent(&rootObject->Transform(), false);
  object->Transform().SetLocalPosition(data().FromCoordinateToWorldPosition(x, y));
  mTileViews[{x, y}] = {object, path};
}

// A negative oldTileType means the value has not changed, so the current one is used. After a
// change the old value must be passed: for a tile going from 5 to 0, the current 0 would fail the
// range test and the piece would stay.
void SplitFogLayerView::HideTile(std::int32_t x, std::int32_t y, std::int32_t oldTileType) {
  const std::int32_t value = oldTileType < 0 ? data().GetTileType(x, y) : oldTileType;
  if (value < 1 || value > SplitFogLayerData::kFullTile) return;
  auto it = mTileViews.find({x, y});
  if (it == mTileViews.end()) return;
  ReturnTile(it->second);
  mTileViews.erase(it);
}

// The tile's value is the same before and after a visibility change, hence the -1 for HideTile.
void SplitFogLayerView::OnTileVisibilityChange(std::int32_t x, std::int32_t y, bool newActiveState) {
  if (!CanControlInPlaneLOD()) return;
  if (newActiveState) {
    ShowTile(x, y);
  } else {
    HideTile(x, y, -1);
  }
}

// The template depends on the value, so a change from 5 to 7 needs another piece. The old one goes
// back first, and a tile outside the view gets no replacement.
void SplitFogLayerView::OnTileDataChange(std::int32_t x, std::int32_t y, std::int32_t oldTileType, bool visible) {
  if (!CanControlInPlaneLOD()) return;
  HideTile(x, y, oldTileType);
  if (visible) ShowTile(x, y);
}

platform::SceneObject* SplitFogLayerView::GetTileObject(std::int32_t x, std::int32_t y) const {
  auto it = mTileViews.find({x, y});
  return it == mTileViews.end() ? nullptr : it->second.object.Get();
}

// ---- Rectangle quads ----

void SplitFogLayerView::CreateMesh() {
  // Builds the quad once and does nothing on a later call. DestroySplitData clears the handle,
  // after which it could be built anew.
  if (mPlaneMesh) return;
  platform::Mesh& mesh = platform::Mesh::Create("FogRectPlane");
  // A square of side 1 around its own centre. CreateRect can thus place a quad by its centre and
  // scale it by its size: a rectangle of 12 by 6 reaches 6 to either side in x and 3 in z.
  mesh.SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
  // Both submeshes use the same two triangles, so a template with two materials draws the quad
  // once with each.
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  mesh.SetTriangles({0, 1, 2, 0, 2, 3}, 1);
  if (platform::MeshRenderer* renderer = TemplateRenderer(data().GetAssetPath(SplitFogLayerData::kFullTile))) {
    if (const platform::Mesh* source = renderer->mesh.Get(); source && source->IsReadable()) {
      // A coordinate set must have one entry for each vertex. A template mesh with another count
      // leaves the quad without that set.
      if (source->Uvs().size() == 4) mesh.SetUvs(source->Uvs());
      if (source->Uvs2().size() == 4) mesh.SetUvs2(source->Uvs2());
    }
    mPlaneMaterials = SharedMaterials(*renderer);
  }
  // Normals are worked out from the vertices and triangles, so both must be in place first.
  mesh.RecalculateNormals();
  mesh.UploadMeshData(true);
  mPlaneMesh = &mesh;
}

platform::SceneObject* SplitFogLayerView::CreateRect(const Vector3& position, float width, float height) {
  platform::SceneObject* quad = nullptr;
  // Handles of quads destroyed in the meantime are dropped on the way. The loop ends with a living
  // quad or an empty list.
  while (!mRectObjectPool.empty() && !quad) {
    quad = mRectObjectPool.back().Get();
    mRectObjectPool.pop_back();
  }
  if (!quad) {
    quad = &platform::SceneObject::Create("FogRect");
    // Only a new quad needs its mesh and materials; a recycled one still carries them.
    auto& renderer = quad->AddComponent<platform::MeshRenderer>();
    renderer.mesh = mPlaneMesh;
    if (!mPlaneMaterials.empty()) renderer.material = mPlaneMaterials.front();
    renderer.materials = mPlaneMaterials;
  }
  quad->SetActive(true);
  // A recycled quad still has the place and size of its last rectangle, so both are set on every
  // call. The height comes from the fog and not from the given position.
  quad->Transform().SetPosition({position.x, data().fogHeight(), position.z});
  quad->Transform().SetLocalScale({width, 1, height});
  return quad;
}

// Switches the quad off and keeps it for the next CreateRect. Real destruction happens in
// DestroySplitData.
void SplitFogLayerView::DestroyRect(platform::SceneObject* quad) {
  if (!quad) return;
  mRectObjectPool.emplace_back(quad);
  quad->SetActive(false);
}

void SplitFogLayerView::OnCreateRectFog(const std::shared_ptr<FogRect>& fog) {
  if (!CanControlInPlaneLOD() || !fog) return;
  // The same id can be announced twice, for instance on creation and again when it comes into
  // view. The earlier quad goes to the end of the list, where CreateRect picks it up at once, so
  // no quad is left without an owner.
  if (auto it = mRectMeshViews.find(fog->id); it != mRectMeshViews.end()) DestroyRect(it->second.Get());
  mRectMeshViews[fog->id] = CreateRect(fog->center(), fog->width(), fog->height());
}

// An id without a quad is ignored, so a rectangle that was never in view can be removed without a
// check by the caller.
void SplitFogLayerView::OnRemoveRectFog(const std::shared_ptr<FogRect>& fog) {
  if (!CanControlInPlaneLOD() || !fog) return;
  auto it = mRectMeshViews.find(fog->id);
  if (it == mRectMeshViews.end()) return;
  DestroyRect(it->second.Get());
  mRectMeshViews.erase(it);
}

void SplitFogLayerView::OnRectFogVisibilityChange(const std::shared_ptr<FogRect>& fog, bool visible) {
  if (visible) {
    OnCreateRectFog(fog);
  } else {
    OnRemoveRectFog(fog);
  }
}

platform::SceneObject* SplitFogLayerView::GetRectObject(std::int32_t id) const {
  auto it = mRectMeshViews.find(id);
  return it == mRectMeshViews.end() ? nullptr : it->second.Get();
}

// ---- Far plane and mask ----

void SplitFogLayerView::CreateLODPlane() {
  // Without a configured template there is neither plane nor mask, and OnLODChange and
  // OnMaskChange then do nothing.
  if (IsEditor() || data().fogLOD1PrefabPath().empty()) return;
  platform::SceneObject* plane = MapModuleResourceMgr::LoadGameObject(data().fogLOD1PrefabPath());
  if (!plane) return;
  const std::int32_t cols = data().horizontalTileCount();
  const std::int32_t rows = data().verticalTileCount();
  // Two pixels per tile in each direction give every quarter of a tile its own pixel. A grid of
  // 100 by 80 tiles makes a mask of 200 by 160.
  platform::Texture& mask = platform::Texture::Create(2 * cols, 2 * rows, platform::TextureFormat::kAlpha8, "FogMask");
  mask.SetPixels(data().maskPixels());
  mask.Apply();
  mMaskTexture = &mask;
  if (auto* renderer = plane->GetComponentInChildren<platform::MeshRenderer>(true)) {
    if (platform::Material* material = renderer->material.Get()) {
      material->SetTexture(MapCoreDef::SPLIT_FOG_MASK_TEXTURE_NAME, &mask);
    }
  }
  // The plane starts hidden and appears when OnLODChange reports a level above 0.
  plane->SetActive(false);
  const Vector3& origin = data().layerOffset();
  plane->Transform().SetParent(nullptr, true);
  // The plane is placed by its centre, half the grid's extent from the layer's corner. With 10
  // columns of width 30 and a corner at 0, x is 150.
  plane->Transform().SetPosition({origin.x + static_cast<float>(cols) * data().tileWidth() / 2, data().fogHeight(),
                                  origin.z + static_cast<float>(rows) * data().tileHeight() / 2});
  mFogPlane = plane;
}

void SplitFogLayerView::OnLODChange() {
  if (platform::SceneObject* plane = mFogPlane.Get()) plane->SetActive(data().currentLOD() > 0);
}

// Rewrites the texture the plane's material already refers to, so nothing has to be bound again.
void SplitFogLayerView::OnMaskChange(const std::vector<platform::Color32>& maskPixels) {
  platform::Texture* mask = mMaskTexture.Get();
  if (!mask) return;
  mask->SetPixels(maskPixels);
  mask->Apply();
}

// Changes only y of the root, which carries the tile pieces with it; x and z stay as they are.
void SplitFogLayerView::OnFogHeightChange() {
  platform::SceneObject* rootObject = mRoot.Get();
  if (!rootObject) return;
  Vector3 position = rootObject->Transform().Position();
  position.y = data().fogHeight();
  rootObject->Transform().SetPosition(position);
}

// ---- Selection ----

std::vector<Vector2> SplitFogLayerView::GetTileAtlasUV(const std::string& prefabPath) const {
  // The second coordinate set holds the template's place in the atlas. UpdateSelection adds four
  // vertices per tile, so the set has to hold four entries in the same corner order.
  const platform::MeshRenderer* renderer = TemplateRenderer(prefabPath);
  const platform::Mesh* mesh = renderer ? renderer->mesh.Get() : nullptr;
  // A mesh without a second set has no atlas place either: it takes the whole texture.
  if (!mesh || mesh->Uvs2().empty()) return kDefaultAtlasUV;
  return mesh->Uvs2();
}

// The pointer leads into the view's own table and is valid as long as the view.
const std::vector<Vector2>* SplitFogLayerView::GetTileAtlasUV(std::int32_t tileIndex) const {
  if (tileIndex < 1) return nullptr;
  return &mTileAtlasUVs[static_cast<std::size_t>(std::min(tileIndex, SplitFogLayerData::kFullTile))];
}

void SplitFogLayerView::InitSelectionData(const std::string& path) {
  // No selection object is made without a material path, and OnSelectionChange then answers false.
  if (path.empty()) return;
  auto* material = dynamic_cast<platform::Material*>(MapModuleResourceMgr::LoadMaterial(path));
  platform::SceneObject& selection = platform::SceneObject::Create("FogSelection");
  auto& renderer = selection.AddComponent<platform::MeshRenderer>();
  renderer.material = material;
  // The outline borrows its mask texture from the template of value 1.
  if (const platform::MeshRenderer* tile = TemplateRenderer(data().GetAssetPath(1)); tile && material) {
    const auto materials = SharedMaterials(*tile);
    // The second material is preferred as the source, then the first; a renderer with no materials
    // leaves the outline without that texture.
    platform::Material* carrier = materials.size() > 1 ? materials[1].Get()
                                  : materials.empty()  ? nullptr
                                                       : materials[0].Get();
    if (carrier)
      material->SetTexture(data().fogMaskTexPropertyName(), carrier->GetTexture(data().fogMaskTexPropertyName()));
  }
  // The mesh starts empty, so the new object draws nothing until UpdateSelection fills it.
  platform::Mesh& mesh = platform::Mesh::Create("FogSelection");
  renderer.mesh = &mesh;
  mSelectionMesh = &mesh;
  mSelection = &selection;
}

bool SplitFogLayerView::OnSelectionChange(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  platform::SceneObject* selection = mSelection.Get();
  if (!selection) return false;
  selection->SetActive(true);
  return UpdateSelection(x, y, width, height);
}

// Only hides the object. Its mesh stays and is rebuilt by the next OnSelectionChange.
void SplitFogLayerView::OnHideSelection() {
  if (platform::SceneObject* selection = mSelection.Get()) selection->SetActive(false);
}

// Collects four vertices, four coordinates and six indices for each tile that passes the border
// test, then replaces the mesh with them. True means that no tile passed.
bool SplitFogLayerView::UpdateSelection(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  mSelectionMeshVertices.clear();
  mSelectionMeshUVs.clear();
  mSelectionMeshIndices.clear();
  std::uint32_t a = 0;
  // The block's far edges, held within int32; only its tiles inside the grid are visited, since the others add
  // nothing, so a block of any size costs no more than the grid.
  auto lastOf = [](std::int32_t start, std::int32_t count) {
    // Added in 64 bits, since start plus count can pass the int32 range: 2147483000 with a count
    // of 1000 gives 2147483999 and is held at 2147483647. A count of 0 gives start - 1, so the
    // loops do not run.
    const std::int64_t last = static_cast<std::int64_t>(start) + count - 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(last, INT32_MIN, INT32_MAX));
  };
  const std::int32_t maxX = lastOf(x, width);
  const std::int32_t maxY = lastOf(y, height);
  // The loops stop at the grid, but the border test keeps the block's own edge. A block from
  // column 8 with width 5 on a grid of 10 has maxX 12, so column 9 is not treated as a right edge.
  const std::int32_t lastColumn = std::min(maxX, data().horizontalTileCount() - 1);
  const std::int32_t lastRow = std::min(maxY, data().verticalTileCount() - 1);
  const float lift = data().fogHeight() + kSelectionLift;
  for (std::int32_t i = std::max(y, 0); i <= lastRow; ++i) {
    for (std::int32_t b = std::max(x, 0); b <= lastColumn; ++b) {
      const std::int32_t t = data().GetTileType(b, i);
      if (t <= 0) continue;
      if (!IfTileCanBeOpened(GetTileBorderDirection(b, i, x, y, maxX, maxY), t)) continue;
      for (const auto& [cx, cy] :
           {std::pair{b, i}, std::pair{b, i + 1}, std::pair{b + 1, i + 1}, std::pair{b + 1, i}}) {
        Vector3 corner = data().FromCoordinateToWorldPosition(cx, cy);
        corner.y = lift;
        mSelectionMeshVertices.push_back(corner);
      }
      // The value is at least 1 here, so the pointer is not null.
      const std::vector<Vector2>* uv = GetTileAtlasUV(std::min(t, SplitFogLayerData::kFullTile));
      mSelectionMeshUVs.insert(mSelectionMeshUVs.end(), uv->begin(), uv->end());
      // a is the index of this tile's first vertex. The second tile starts at 4 and gets 4, 5, 6
      // and 4, 6, 7.
      mSelectionMeshIndices.insert(mSelectionMeshIndices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
      a += 4;
    }
  }
  platform::Mesh* mesh = mSelectionMesh.Get();
  // Without a mesh nothing can be drawn, but the answer about the block is still right.
  if (!mesh) return mSelectionMeshVertices.empty();
  mesh->Clear();
  // An empty block clears the outline too: the selection object was just shown, and an earlier block's outline
  // must not stand for this one.
  if (!mSelectionMeshVertices.empty()) {
    mesh->SetVertices(mSelectionMeshVertices);
    mesh->SetUvs(mSelectionMeshUVs);
    mesh->SetTriangles(mSelectionMeshIndices, 0);
  }
  mesh->UploadMeshData(false);
  return mSelectionMeshVertices.empty();
}

// Corners are tested before edges, and left before right. In a block one tile wide every tile
// therefore counts as left, and a block of a single tile is a left bottom corner.
SplitFogLayerView::TileBorderDirection SplitFogLayerView::GetTileBorderDirection(std::int32_t x, std::int32_t y,
                                                                                 std::int32_t minX, std::int32_t minY,
                                                                                 std::int32_t maxX, std::int32_t maxY) {
  if (x == minX && y == minY) return TileBorderDirection::kLeftBottomCorner;
  if (x == minX && y == maxY) return TileBorderDirection::kLeftTopCorner;
  if (x == minX) return TileBorderDirection::kLeftEdge;
  if (x == maxX && y == maxY) return TileBorderDirection::kRightTopCorner;
  if (x == maxX && y == minY) return TileBorderDirection::kRightBottomCorner;
  if (x == maxX) return TileBorderDirection::kRightEdge;
  if (y == minY) return TileBorderDirection::kBottomEdge;
  if (y == maxY) return TileBorderDirection::kTopEdge;
  return TileBorderDirection::kInner;
}

// Each corner of the block asks for one quarter bit, and an edge for either of the two bits of its
// corners: 5 for left, 10 for right, 3 for bottom, 12 for top. A tile of value 4 passes on the
// left edge, as 4 & 5 is 4, but not on the bottom edge, as 4 & 3 is 0.
bool SplitFogLayerView::IfTileCanBeOpened(TileBorderDirection dir, std::int32_t t) {
  // A full tile has all four bits and passes anywhere. The test also covers larger values, whose
  // low bits need not be set.
  if (t >= SplitFogLayerData::kFullTile) return true;
  switch (dir) {
    case TileBorderDirection::kLeftBottomCorner:
      return (t & 1) != 0;
    case TileBorderDirection::kLeftTopCorner:
      return (t & 4) != 0;
    case TileBorderDirection::kRightBottomCorner:
      return (t & 2) != 0;
    case TileBorderDirection::kRightTopCorner:
      return (t & 8) != 0;
    case TileBorderDirection::kLeftEdge:
      return (t & (1 | 4)) != 0;
    case TileBorderDirection::kRightEdge:
      return (t & (2 | 8)) != 0;
    case TileBorderDirection::kBottomEdge:
      return (t & (1 | 2)) != 0;
    case TileBorderDirection::kTopEdge:
      return (t & (4 | 8)) != 0;
    // Inside the block any fog counts, and the caller has already skipped tiles without fog.
    case TileBorderDirection::kInner:
      return true;
  }
  return true;
}

// ---- Destruction ----

void SplitFogLayerView::DestroySplitData() {
  // Quads on screen and quads waiting for reuse are in separate containers, so both are gone
  // through. The mesh they share goes last.
  for (auto& [id, quad] : mRectMeshViews) platform::SceneObject::Destroy(quad.Get());
  mRectMeshViews.clear();
  for (auto& quad : mRectObjectPool) platform::SceneObject::Destroy(quad.Get());
  mRectObjectPool.clear();
  if (platform::Mesh* mesh = mPlaneMesh.Get()) platform::SceneObject::Destroy(mesh);
  mPlaneMesh = {};
}

// Tile pieces are destroyed here and do not return to the pool.
void SplitFogLayerView::OnDestroy() {
  MapLayerView::OnDestroy();
  for (auto& [at, view] : mTileViews) platform::SceneObject::Destroy(view.object.Get());
  mTileViews.clear();
  DestroySplitData();
  platform::SceneObject::Destroy(mSelection.Get());
  platform::SceneObject::Destroy(mSelectionMesh.Get());
  platform::SceneObject::Destroy(mFogPlane.Get());
  platform::SceneObject::Destroy(mMaskTexture.Get());
  // With the handles cleared, getters such as fogPlane and selectionObject answer null from now
  // on.
  mSelection = {};
  mSelectionMesh = {};
  mFogPlane = {};
  mMaskTexture = {};
  Expire();
}

// ---- The layer ----

void SplitFogLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  // A record of another kind leaves the layer without data and view, and it is not added to the
  // map.
  const auto* record = dynamic_cast<const config::SplitFogLayerData*>(&layerData);
  if (!record) return;
  const Vector3 origin = record->origin + (setting ? setting->origin : Vector3(0, 0, 0));
  const MapLayerDataHeader header(record->id(), record->name, record->rows, record->cols, record->tileWidth,
                                  record->tileHeight, GridType::Rectangle, origin);
  auto data = std::make_shared<SplitFogLayerData>(
      header, MakeLayerLODConfig(*record), &record->tiles, record->fogTilePrefabPaths, record->fogHeight,
      record->fogLOD1PrefabPath, record->selectionMaterialPath, record->fogMaskTexPropertyName);
  // The view keeps a plain pointer to the data, so the data must live at least as long.
  auto ownView = std::make_unique<SplitFogLayerView>(data.get(), false);
  ownView->set_active(record->active);
  Attach(std::move(data), std::move(ownView));
  SplitFogLayerView* view = mLayerView.get();
  // The order here has to follow the parameters of SetCallbacks. Several callbacks have the same
  // signature, such as creating and removing a rectangle, and a swap would compile without
  // complaint.
  mLayerData->SetCallbacks(platform::Bind(view, &SplitFogLayerView::OnTileVisibilityChange),
                           platform::Bind(view, &SplitFogLayerView::OnRectFogVisibilityChange),
                           platform::Bind(view, &SplitFogLayerView::OnTileDataChange),
                           platform::Bind(view, &SplitFogLayerView::OnFogHeightChange),
                           platform::Bind(view, &SplitFogLayerView::OnCreateRectFog),
                           platform::Bind(view, &SplitFogLayerView::OnRemoveRectFog),
                           platform::Bind(view, &SplitFogLayerView::OnLODChange),
                           platform::Bind(view, &SplitFogLayerView::OnMaskChange),
                           platform::Bind(view, &SplitFogLayerView::OnSelectionChange),
                           platform::Bind(view, &SplitFogLayerView::OnHideSelection));
  Map* map = Map::currentMap();
  if (map && map->isEditorMode()) {
    // In the editor each tile with fog is pushed singly, while the game hands the whole grid over
    // at once in InitSplit.
    for (std::int32_t y = 0; y < record->rows; ++y) {
      for (std::int32_t x = 0; x < record->cols; ++x) {
        // Tiles are stored row by row: x 3, y 2 in a grid of 10 columns is entry 23. A list
        // shorter than the grid leaves the remaining cells without fog.
        const std::size_t at = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * record->cols;
        if (at < record->tiles.size() && record->tiles[at] != 0) PushTile(x, y, record->tiles[at]);
      }
    }
  } else {
    mLayerData->InitSplit(&record->tiles);
  }
  // The layer is registered once its data is filled. shared_from_this needs the layer to be owned
  // by a shared pointer at this time.
  if (map) map->AddMapLayer(shared_from_this());
}

void SplitFogLayer::PushTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex) {
  if (mLayerData) mLayerData->PushTile(x, y, tileIndex, false);
}

bool SplitFogLayer::Contains(std::int32_t objectID) const {
  if (!mLayerData) throw platform::NotImplemented("the fog of war holds no map objects");
  return mLayerData->Contains(objectID);
}
// Before Load there is no data, and the answer is false.
bool SplitFogLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
}
}  // namespace HRX::Map
