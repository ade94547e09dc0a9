/*
 * Draws the rectangular ground blocks that several cells share as one object each, and leaves
 * single-tile cells to the base classes. The data keeps a count of visible cells for each block
 * and reports only its first cell to appear and its last to go. The view answers with a quad that
 * spans the block, taking the object from a pool of hidden ones where it can, while the mesh and
 * atlas rectangle stay cached by tile type. The layer's load builds the data first, then the view
 * on top of it, then binds the callbacks and joins the current map last.
 */
#include "map/layers/ground_variants/tile_block_terrain_layer.h"

#include <algorithm>
#include <limits>

#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace HRX::Map {
namespace {

// The tile's place in the atlas rectangle, lit by the first directional light like the blended ground.
constexpr const char* kAtlasFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _AtlasRect;
uniform vec4 _Color;
uniform vec4 _Ambient;
uniform vec4 _LightDir[4];
uniform vec4 _LightColor[4];
uniform int _LightCount;
out vec4 fragColor;
void main() {
  // A texel in from the rectangle's edges, so that bilinear filtering never reads the neighbouring tile.
  vec2 inset = vec2(0.5) / vec2(textureSize(_MainTex, 0));
  vec2 lo = _AtlasRect.xy + inset;
  vec2 hi = _AtlasRect.zw - inset;
  vec2 uv = lo + fract(vUv) * (hi - lo);
  vec4 albedo = texture(_MainTex, uv) * _Color;
  vec3 light = _Ambient.rgb;
  vec3 n = normalize(vNormal);
  for (int i = 0; i < _LightCount; ++i) light += _LightColor[i].rgb * max(dot(n, -_LightDir[i].xyz), 0.0);
  fragColor = vec4(albedo.rgb * light, 1.0);
}
)";

}  // namespace

// ---- Data ----

TileBlockTerrainLayerData::TileBlockTerrainLayerData(
    const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig, std::vector<std::uint16_t> tiles,
    std::vector<std::string> prefabPaths, std::vector<GeneratedLODGrid> lodTiles,
    std::vector<TerrainRenderTextureLODSetting> lodSettings, std::vector<TileBlock> blocks,
    std::map<std::int32_t, std::vector<platform::Vector2>> atlasUVMappings,
    std::map<std::int32_t, platform::Handle<platform::Material>> atlasMaterials)
    : SimpleBlendTerrainLayerData(header, std::move(lodConfig), std::move(tiles), std::move(prefabPaths),
                                  std::move(lodTiles), std::move(lodSettings)),
      mTileBlockVisibleTileCount(blocks.size(), 0),
      mTileblocks(std::move(blocks)),
      mSingleTileTypeAtlasUVMappings(std::move(atlasUVMappings)),
      mSingleTileTypeAtlasMaterialMappings(std::move(atlasMaterials)) {}

void TileBlockTerrainLayerData::SetCallbacks(CellCallback onShowLOD0, CellCallback onHideLOD0,
                                             BlockCallback onShowLOD0TileBlock, BlockCallback onHideLOD0TileBlock,
                                             LODCellCallback onShowLOD1, LODCellCallback onHideLOD1,
                                             FinishCallback onFinishUpdateViewport) {
  // The base keeps the five callbacks it knows; only the two for blocks are held here. Cells check
  // each callback before calling it, so one left unset is skipped while the counts still move.
  SimpleBlendTerrainLayerData::SetCallbacks(std::move(onShowLOD0), std::move(onHideLOD0), std::move(onShowLOD1),
                                            std::move(onHideLOD1), std::move(onFinishUpdateViewport));
  mOnShowLOD0TileBlock = std::move(onShowLOD0TileBlock);
  mOnHideLOD0TileBlock = std::move(onHideLOD0TileBlock);
}

// Types below the path count n name single tiles, and block types follow directly after them: with
// 10 paths, type 12 is block 2. Null for a single-tile type or one past the last block.
const TileBlockTerrainLayerData::TileBlock* TileBlockTerrainLayerData::GetTileBlock(std::uint16_t tileType) const {
  const std::size_t n = mPrefabPaths.size();
  // The first test must come first: the subtraction is unsigned and would wrap to a huge number
  // for a type below n.
  if (tileType < n || tileType - n >= mTileblocks.size()) return nullptr;
  return &mTileblocks[tileType - n];
}

std::uint16_t TileBlockTerrainLayerData::VisibleTileCount(std::uint16_t tileType) const {
  const std::size_t n = mPrefabPaths.size();
  if (tileType < n || tileType - n >= mTileBlockVisibleTileCount.size()) return 0;
  return mTileBlockVisibleTileCount[tileType - n];
}

// Null both for a type without an entry and for one whose material did not load, since the loader
// stores an empty handle for that.
platform::Material* TileBlockTerrainLayerData::GetMaterialForCombinedTiles(std::int32_t singleTileType) const {
  auto found = mSingleTileTypeAtlasMaterialMappings.find(singleTileType);
  return found == mSingleTileTypeAtlasMaterialMappings.end() ? nullptr : found->second.Get();
}

// Counterpart of the show below: a single tile goes straight to the per-cell callback, a block
// cell only lowers its block's count. The block stays on screen while one of its cells is still
// counted.
void TileBlockTerrainLayerData::HideLOD0Cell(std::int32_t x, std::int32_t y) {
  const std::uint16_t t = GetTileType(x, y);
  const std::size_t n = mPrefabPaths.size();
  if (t == 0) return;
  if (t < n) {
    if (mOnHideLOD0) mOnHideLOD0(x, y);
    return;
  }
  if (t - n >= mTileBlockVisibleTileCount.size()) return;
  std::uint16_t& count = mTileBlockVisibleTileCount[t - n];
  if (count == 0) return;  // a cell hidden without having been shown changes nothing
  // The count is lowered before the callback runs, so a callback that asks for the visible count
  // already reads 0.
  if (--count == 0 && mOnHideLOD0TileBlock) mOnHideLOD0TileBlock(t);
}

// For a block of 3 x 2 cells entering the view one by one, the count goes from 0 to 6 and the
// callback fires once, at the first cell. The whole block is then drawn, including its cells
// outside the viewport. Hiding must be matched cell for cell, or the count never returns to 0.
void TileBlockTerrainLayerData::ShowLOD0Cell(std::int32_t x, std::int32_t y) {
  const std::uint16_t t = GetTileType(x, y);
  const std::size_t n = mPrefabPaths.size();
  if (t == 0) return;
  if (t < n) {
    if (mOnShowLOD0) mOnShowLOD0(x, y);
    return;
  }
  if (t - n >= mTileBlockVisibleTileCount.size()) return;
  std::uint16_t& count = mTileBlockVisibleTileCount[t - n];
  if (count++ == 0 && mOnShowLOD0TileBlock) mOnShowLOD0TileBlock(t);
}

// ---- View ----

TileBlockTerrainLayerView::TileBlockTerrainLayerView(TileBlockTerrainLayerData* layerData, bool asyncLoading)
    : SimpleBlendTerrainLayerView(layerData, asyncLoading) {
  mPlaceLOD1InWorld = true;
}

// A block object sits either among the shown ones or in the pool, never in both, because hiding
// moves it and creating takes it out. Each is therefore destroyed once. The meshes are owned by
// the cache, not by the objects that draw them, and need their own pass.
void TileBlockTerrainLayerView::OnDestroy() {
  SimpleBlendTerrainLayerView::OnDestroy();
  for (auto& [type, mesh] : mLOD0TerrainTileBlockMeshies) {
    if (mesh) platform::SceneObject::Destroy(mesh.Get());
  }
  mLOD0TerrainTileBlockMeshies.clear();
  for (auto& [type, object] : mLOD0TerrainTileBlockObjects) {
    if (object) platform::SceneObject::Destroy(object.Get());
  }
  mLOD0TerrainTileBlockObjects.clear();
  for (auto& object : mTileBlockObjectPool) {
    if (object) platform::SceneObject::Destroy(object.Get());
  }
  mTileBlockObjectPool.clear();
}

void TileBlockTerrainLayerView::OnShowLOD0TileBlock(std::uint16_t tileType) {
  // The lookup adds an empty entry for a new type. If no object can be made, the entry stays empty
  // and the next show tries again. The reference is held across the creation, which must not
  // change this map.
  platform::Handle<platform::SceneObject>& shown = mLOD0TerrainTileBlockObjects[tileType];
  if (!shown) shown = CreateTileBlockObject(tileType);
  if (platform::SceneObject* object = shown.Get()) object->SetActive(true);
}

void TileBlockTerrainLayerView::OnHideLOD0TileBlock(std::uint16_t tileType) {
  auto found = mLOD0TerrainTileBlockObjects.find(tileType);
  if (found == mLOD0TerrainTileBlockObjects.end()) return;
  if (platform::SceneObject* object = found->second.Get()) {
    // The object is kept inactive for any later block, whatever its type. The mesh stays in its
    // cache under the type, so showing this block again does not rebuild it.
    mTileBlockObjectPool.push_back(object);
    object->SetActive(false);
  }
  mLOD0TerrainTileBlockObjects.erase(found);
}

// Gives a block an object placed at its minimum corner, with mesh, material and atlas rectangle
// set anew each time, as a pooled object still carries those of its former block. Null when the
// type names no block.
platform::SceneObject* TileBlockTerrainLayerView::CreateTileBlockObject(std::uint16_t tileType) {
  TileBlockTerrainLayerData* data = blockData();
  const TileBlockTerrainLayerData::TileBlock* block = data ? data->GetTileBlock(tileType) : nullptr;
  if (!block) return nullptr;
  platform::Handle<platform::Mesh>& mesh = mLOD0TerrainTileBlockMeshies[tileType];
  // Building the mesh also records the type's atlas rectangle, so this has to run before the
  // rectangle is read further down.
  if (!mesh) mesh = CreateMesh(tileType);
  const platform::Vector3 position = data->FromCoordinateToWorldPosition(block->minX, block->minY);
  platform::SceneObject* object = nullptr;
  // Takes the object hidden last and drops pool entries whose object is gone, until a live one
  // turns up or the pool is empty.
  while (!object && !mTileBlockObjectPool.empty()) {
    object = mTileBlockObjectPool.back().Get();
    mTileBlockObjectPool.pop_back();
  }
  if (!object) {
    object = &platform::SceneObject::Create("TileBlock");
    // Only a new object needs the renderer; pooled ones were made here and already have it.
    object->AddComponent<platform::MeshRenderer>();
  }
  object->Transform().SetPosition(position);
  if (auto* renderer = object->GetComponent<platform::MeshRenderer>()) {
    renderer->mesh = mesh;
    // A recycled object may have stood for a block of another type with another atlas material.
    renderer->material = data->GetMaterialForCombinedTiles(block->singleTileType);
    // The rectangle is set per renderer, so blocks that draw with the same material can each show
    // a different part of the atlas.
    platform::MaterialPropertyBlock values;
    values.SetVector("_AtlasRect", AtlasRect(tileType));
    renderer->SetPropertyBlock(values);
  }
  object->SetActive(true);
  return object;
}

// Builds a flat quad relative to the block's minimum corner, where the object is placed. Its size
// is the world distance between two opposite corners: a block at x 4 with width 3 is measured from
// cell corner 4 to cell corner 7.
platform::Mesh* TileBlockTerrainLayerView::CreateMesh(std::uint16_t tileType) {
  TileBlockTerrainLayerData* data = blockData();
  const TileBlockTerrainLayerData::TileBlock* block = data ? data->GetTileBlock(tileType) : nullptr;
  if (!block) return nullptr;
  const float w = block->width;
  const float h = block->height;
  const platform::Vector3 p0 = data->FromCoordinateToWorldPosition(block->minX, block->minY);
  const platform::Vector3 p1 = data->FromCoordinateToWorldPosition(block->minX + block->width,
                                                                   block->minY + block->height);
  const float W = p1.x - p0.x;
  const float H = p1.z - p0.z;
  platform::Vector4 rect(0);
  const auto& mappings = data->singleTileTypeAtlasUVMappings();
  if (auto found = mappings.find(block->singleTileType); found != mappings.end() && !found->second.empty()) {
    float minU = std::numeric_limits<float>::max();
    float minV = minU;
    // The search starts from the lowest float, as min() would be the smallest positive one and
    // would win over a coordinate of 0.
    float maxU = std::numeric_limits<float>::lowest();
    float maxV = maxU;
    for (const platform::Vector2& uv : found->second) {
      minU = std::min(minU, uv.x);
      minV = std::min(minV, uv.y);
      maxU = std::max(maxU, uv.x);
      maxV = std::max(maxV, uv.y);
    }
    // The bounding box of the tile's UVs: corners (0.25, 0.5) and (0.5, 0.75) give (0.25, 0.5,
    // 0.5, 0.75). A type without UVs keeps the zero rectangle.
    rect = {minU, minV, maxU, maxV};
  }
  mAtlasRects[tileType] = rect;
  platform::Mesh& mesh = platform::Mesh::Create("TileBlock " + std::to_string(tileType));
  mesh.SetVertices({{0, 0, 0}, {0, 0, H}, {W, 0, H}, {W, 0, 0}});
  // These UVs count cells, not atlas positions. For a 3 x 2 block they run to 3 and 2, and the
  // shader's fract() repeats the tile once per cell inside the atlas rectangle.
  mesh.SetUvs({{0, 0}, {0, h}, {w, h}, {w, 0}});
  mesh.SetUvs2(std::vector<platform::Vector2>(4, platform::Vector2(rect.x, rect.y)));
  // With this winding the first triangle's edges have the cross product (0, W * H, 0), so the quad
  // faces up for positive sizes. The normals the shader lights with are derived from it, so they
  // come after the vertices and triangles.
  mesh.SetTriangles({0, 1, 2, 0, 2, 3});
  mesh.RecalculateNormals();
  mesh.UploadMeshData(true);
  return &mesh;
}

// Zero until the type's mesh has been built, because the rectangle is stored at that point.
platform::Vector4 TileBlockTerrainLayerView::AtlasRect(std::uint16_t tileType) const {
  auto found = mAtlasRects.find(tileType);
  return found == mAtlasRects.end() ? platform::Vector4(0) : found->second;
}

platform::SceneObject* TileBlockTerrainLayerView::ShownBlock(std::uint16_t tileType) const {
  auto found = mLOD0TerrainTileBlockObjects.find(tileType);
  return found == mLOD0TerrainTileBlockObjects.end() ? nullptr : found->second.Get();
}

// ---- Layer ----

platform::Shader& TileBlockTerrainLayer::TileBlockAtlasShader() {
  // Looked up by name first, so that the shader is registered only when it is not there yet.
  if (platform::Shader* found = platform::Shader::Find("Map/TileBlockAtlas")) return *found;
  platform::Shader& shader =
      platform::Shader::Register("Map/TileBlockAtlas", platform::Shader::CommonVertexSource(), kAtlasFragment, {});
  shader.SetTag("RenderType", "Opaque");
  return shader;
}

std::map<std::int32_t, platform::Handle<platform::Material>> TileBlockTerrainLayer::LoadAtlasMaterials(
    const std::map<std::int32_t, std::string>& materialPaths) {
  std::map<std::int32_t, platform::Handle<platform::Material>> materials;
  for (const auto& [type, path] : materialPaths) {
    auto* material = dynamic_cast<platform::Material*>(MapModuleResourceMgr::LoadMaterial(path));
    // The atlas material's texture and colour, drawn by the block shader.
    if (material) material->SetShader(TileBlockAtlasShader());
    // A failed load or another kind of asset is stored as an empty handle, so one bad path does
    // not stop the other materials.
    materials[type] = material;
  }
  return materials;
}

void TileBlockTerrainLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::TileBlockTerrainLayerData*>(&layerData);
  // A record of another kind leaves the layer as it was, without data, view or a place in the map.
  if (!record) return;
  GroundRecordStart start = StartGroundRecord(*record, setting);
  auto materials = LoadAtlasMaterials(record->singleTileTypeAtlasMaterialMappings);
  auto data = std::make_shared<TileBlockTerrainLayerData>(start.header, std::move(start.lodConfig), record->tiles,
                                                          record->tilePrefabPaths, std::move(start.levels.grids),
                                                          std::move(start.levels.settings), record->tileBlocks,
                                                          record->singleTileTypeAtlasUVMappings, std::move(materials));
  auto view = std::make_unique<TileBlockTerrainLayerView>(data.get(), false);
  view->set_active(record->active);
  // The address is taken before the view is moved into the layer, which empties the local pointer
  // but leaves the object where it is. The callbacks hold this raw pointer, so the data must not
  // report cells once the view is gone.
  TileBlockTerrainLayerView* bound = view.get();
  data->SetCallbacks(platform::Bind(bound, &SimpleBlendTerrainLayerView::OnShowLOD0Tile),
                     platform::Bind(bound, &SimpleBlendTerrainLayerView::OnHideLOD0Tile),
                     platform::Bind(bound, &TileBlockTerrainLayerView::OnShowLOD0TileBlock),
                     platform::Bind(bound, &TileBlockTerrainLayerView::OnHideLOD0TileBlock),
                     platform::Bind(bound, &SimpleBlendTerrainLayerView::OnShowLOD1Object),
                     platform::Bind(bound, &SimpleBlendTerrainLayerView::OnHideLOD1Object),
                     platform::Bind(bound, &SimpleBlendTerrainLayerView::OnFinishUpdateViewport));
  mLayerData = std::move(data);
  mLayerView = std::move(view);
  // Comes last, so that the map receives a layer whose data, view and callbacks are in place. The
  // layer must already be held by a shared pointer here. Without a current map it is loaded but
  // not added.
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

}  // namespace HRX::Map
