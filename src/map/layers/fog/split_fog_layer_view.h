// The drawn fog of war and the layer that ties it to its data. At the near level every grid tile in view is a pooled
// piece chosen by its quarter bits, every fog rectangle in view one quad of a shared unit mesh scaled to it; above
// it one far plane samples the quarter mask ("_FogMaskTex"). On request an outline mesh highlights the tiles of a
// block that still carry fog facing its inside.
//
// The layer owns data and view; the view owns its quads, the plane mesh, the mask texture, the far plane and the
// selection object, while tile pieces come from and go back to the map view's reusable pool. The data's callbacks
// are bound to the view and skipped once it is gone. The game logic drives the layer: its viewport each frame,
// PopTiles and PushTile on the data, UpdateMask, and the selection through the view. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/core/layer/map_layer_frame.h"
#include "map/layers/fog/split_fog_layer_data.h"
#include "platform/core/lifetime.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class GameObjectPool;

class SplitFogLayerView : public MapLayerView, public platform::Lifetime {
 public:
  enum class TileBorderDirection : std::int32_t {
    kLeftBottomCorner = 0,
    kLeftTopCorner = 1,
    kRightBottomCorner = 2,
    kRightTopCorner = 3,
    kLeftEdge = 4,
    kRightEdge = 5,
    kBottomEdge = 6,
    kTopEdge = 7,
    kInner = 8,
  };

  // Outside an editor map it builds the quad mesh from the template of value 15, the far plane, the atlas
  // coordinates and the selection object; the root floats at the fog height.
  SplitFogLayerView(SplitFogLayerData* layerData, bool asyncLoading);
  ~SplitFogLayerView() override;

  void OnDestroy() override;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}

  // The data's callbacks.
  void OnTileVisibilityChange(std::int32_t x, std::int32_t y, bool newActiveState);
  void OnTileDataChange(std::int32_t x, std::int32_t y, std::int32_t oldTileType, bool visible);
  void OnRectFogVisibilityChange(const std::shared_ptr<FogRect>& fog, bool visible);
  void OnCreateRectFog(const std::shared_ptr<FogRect>& fog);
  void OnRemoveRectFog(const std::shared_ptr<FogRect>& fog);
  void OnLODChange();
  void OnMaskChange(const std::vector<platform::Color32>& maskPixels);
  void OnFogHeightChange();

  // Shows the outline of columns x .. x + width - 1 and rows y .. y + height - 1; false without a selection object.
  // True when no tile of the block still faces its inside with fog (the outline is then empty).
  bool OnSelectionChange(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void OnHideSelection();

  // Null below 1; otherwise the coordinates of min(value, 15).
  const std::vector<platform::Vector2>* GetTileAtlasUV(std::int32_t tileIndex) const;
  void DestroySplitData();

  static TileBorderDirection GetTileBorderDirection(std::int32_t x, std::int32_t y, std::int32_t minX,
                                                    std::int32_t minY, std::int32_t maxX, std::int32_t maxY);
  static bool IfTileCanBeOpened(TileBorderDirection dir, std::int32_t tileType);

  // What is shown, for the game logic's checks and the tests.
  platform::SceneObject* GetTileObject(std::int32_t x, std::int32_t y) const;
  std::size_t tileObjectCount() const { return mTileViews.size(); }
  platform::SceneObject* GetRectObject(std::int32_t id) const;
  std::size_t rectObjectCount() const { return mRectMeshViews.size(); }
  platform::SceneObject* fogPlane() const { return mFogPlane.Get(); }
  platform::Texture* maskTexture() const { return mMaskTexture.Get(); }
  platform::SceneObject* selectionObject() const { return mSelection.Get(); }
  platform::Mesh* selectionMesh() const { return mSelectionMesh.Get(); }
  platform::Mesh* planeMesh() const { return mPlaneMesh.Get(); }

 private:
  struct TileView {
    platform::Handle<platform::SceneObject> object;
    std::string path;  // the pool list it goes back to
  };

  SplitFogLayerData& data() const { return *static_cast<SplitFogLayerData*>(mLayerData); }
  bool CanControlInPlaneLOD() const;
  void ShowTile(std::int32_t x, std::int32_t y);
  void HideTile(std::int32_t x, std::int32_t y, std::int32_t oldTileType);
  void ReturnTile(TileView& view);
  void CreateMesh();
  void CreateLODPlane();
  std::vector<platform::Vector2> GetTileAtlasUV(const std::string& prefabPath) const;
  void InitSelectionData(const std::string& path);
  bool UpdateSelection(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  platform::SceneObject* CreateRect(const platform::Vector3& position, float width, float height);
  void DestroyRect(platform::SceneObject* quad);

  std::map<std::pair<std::int32_t, std::int32_t>, TileView> mTileViews;
  GameObjectPool* mObjectPool = nullptr;
  std::array<std::vector<platform::Vector2>, 16> mTileAtlasUVs;
  platform::Handle<platform::SceneObject> mFogPlane;
  platform::Handle<platform::Texture> mMaskTexture;
  platform::Handle<platform::SceneObject> mSelection;
  platform::Handle<platform::Mesh> mSelectionMesh;
  std::vector<platform::Vector3> mSelectionMeshVertices;
  std::vector<platform::Vector2> mSelectionMeshUVs;
  std::vector<std::uint32_t> mSelectionMeshIndices;
  std::vector<platform::Handle<platform::SceneObject>> mRectObjectPool;
  std::map<std::int32_t, platform::Handle<platform::SceneObject>> mRectMeshViews;
  platform::Handle<platform::Mesh> mPlaneMesh;
  std::vector<platform::Handle<platform::Material>> mPlaneMaterials;
};

class SplitFogLayer : public MapGridLayerFrame<SplitFogLayerData, SplitFogLayerView> {
 public:
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Adds fog bits to a tile (the data's PushTile, not absolute).
  void PushTile(std::int32_t x, std::int32_t y, std::int32_t tileIndex);

  // Not supported: raises NotImplemented.
  bool Contains(std::int32_t objectID) const override;
  // The data follows the viewport and tells the view itself.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  // The fog keeps its grid: false.
  bool Resize(float, float, bool) override { return false; }

  SplitFogLayerData* layerData() const { return mLayerData.get(); }
  SplitFogLayerView* layerView() const { return mLayerView.get(); }
};

}  // namespace HRX::Map
