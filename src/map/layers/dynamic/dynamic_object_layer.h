// The layer of run-time entities ("LayerDynamicObject"): objects the game adds and removes while the map runs (a
// troop, a boss), each naming a model template and a pose. The data files them into 60 m cells by their position,
// with the same cell conversion the viewport uses (origin subtracted, floored), and as the viewport moves it shows
// the entities of cells that enter it and hides those of cells that leave it, touching only the cells at the edges.
// A level whose hideObject is set hides every entity; a level change re-shows the viewport's cells at the new level.
//
// The layer owns its data and view and, through the data, the entities it holds (shared with the game that made
// them). Each shown entity has one pooled instance, given back under the level it was taken for. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/core/layer/map_layer_frame.h"
#include "map/core/model/model_instance_pool.h"
#include "map/core/runtime/base_object.h"
#include "map/core/spatial/rectangles.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/math/math.h"

namespace HRX::Map {

// What the layer needs of an entity.
class IDynamicObjectData {
 public:
  virtual ~IDynamicObjectData() = default;
  virtual std::int32_t GetEntityID() const = 0;
  virtual std::int32_t GetModelTemplateID() const = 0;
  virtual std::int32_t GetGridIndex() const = 0;
  virtual void SetGridIndex(std::int32_t index) = 0;
  virtual platform::Rect GetBounds() const = 0;
  virtual platform::Vector3 GetPosition() const = 0;
  virtual platform::Vector3 GetScale() const = 0;
  virtual platform::Quaternion GetRotation() const = 0;
  virtual bool IsObjActive() const = 0;
  // True when the state changed.
  virtual bool SetObjActive(bool active) = 0;
};

class DynamicEntity : public BaseObject, public IDynamicObjectData {
 public:
  // With a template id other than 0, the bounds are the template's ground bounds under the pose; the template must
  // be one of the current map's (MissingObject otherwise).
  DynamicEntity(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                const platform::Quaternion& rotation, const platform::Vector3& scale, std::int32_t modelTemplateID);

  void OnDestroy() override {}
  std::int32_t GetEntityID() const override { return id(); }
  std::int32_t GetModelTemplateID() const override { return mModelTemplateID; }
  std::int32_t GetGridIndex() const override { return mGridIndex; }
  void SetGridIndex(std::int32_t index) override { mGridIndex = index; }
  platform::Rect GetBounds() const override { return mBounds; }
  platform::Vector3 GetPosition() const override { return mPosition; }
  platform::Vector3 GetScale() const override { return mScale; }
  platform::Quaternion GetRotation() const override { return mRotation; }
  bool IsObjActive() const override { return mIsActive; }
  bool SetObjActive(bool active) override;

 private:
  std::int32_t mModelTemplateID;
  std::int32_t mGridIndex = 0;
  platform::Rect mBounds;
  platform::Vector3 mPosition;
  platform::Vector3 mScale;
  platform::Quaternion mRotation;
  bool mIsActive = false;
};

// One cell: its entities in the order they were added.
struct DynamicObjectRegion {
  std::vector<IDynamicObjectData*> mObjects;
};

class DynamicObjectLayerData : public MapLayerData {
 public:
  static constexpr float kCellSize = 60;
  using ActiveStateChange = platform::Delegate<void(IDynamicObjectData*, int lod)>;

  DynamicObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig);

  // Files the entity and shows it when its bounds meet the map's viewport (and the level shows objects). An id the
  // layer holds already raises DuplicateKey.
  void AddObject(std::shared_ptr<IDynamicObjectData> object);
  // Takes the entity out of its cell and the layer and hides it; false for an id the layer does not hold.
  bool RemoveObject(std::int32_t objectID);
  // True when the level changed.
  bool UpdateViewport(const platform::Rect& newViewport, float newZoom) override;
  // Not supported: raises NotImplemented.
  void RefreshObjectsInViewport() override;
  void UpdateObjectActiveState(bool lodChanged, const platform::Rect& oldViewport, const platform::Rect& newViewport);
  void SetGridActive(std::int32_t gridIndex, bool active, int lod);
  void SetObjectActive(IDynamicObjectData* object, bool active, int lod);
  static bool IsInViewRange(const IDynamicObjectData& object, const platform::Rect& viewport);
  // The cell of a position by the viewport's conversion; -1 outside the grid.
  std::int32_t GetRegionIndex(const platform::Vector3& pos) const;
  bool Contains(std::int32_t objectID) const override { return mAllObjects.contains(objectID); }
  IDynamicObjectData* GetObject(std::int32_t objectID) const;
  void SetObjectActiveStateChangeCallback(ActiveStateChange callback) { mObjectActionStateChangeCallback = callback; }
  void OnDestroy() override;

  const DynamicObjectRegion& region(std::int32_t index) const { return mRegions.at(static_cast<std::size_t>(index)); }
  const DynamicObjectRegion& invalidRegion() const { return mInvalidRegion; }
  std::size_t objectCount() const { return mAllObjects.size(); }

 private:
  // The inclusive cell range a viewport covers, not clamped.
  Rect2D CellsOf(const platform::Rect& viewport) const;
  bool HidesObjects(int lod) const;
  void SetRangeActive(const Rect2D& cells, bool active, int lod);
  void Collect(const Rect2D& strip, std::vector<std::int32_t>& list);
  DynamicObjectRegion& RegionOf(std::int32_t index);

  ActiveStateChange mObjectActionStateChangeCallback;
  std::vector<DynamicObjectRegion> mRegions;
  std::vector<bool> mVisibilityCheck;
  DynamicObjectRegion mInvalidRegion;
  float mLastZoom = 0;
  platform::Rect mLastViewport{0, 0, 0, 0};
  std::vector<std::int32_t> mNextVisibleGrids;
  std::vector<std::int32_t> mNextInvisibleGrids;
  std::unordered_map<std::int32_t, std::shared_ptr<IDynamicObjectData>> mAllObjects;
  std::vector<std::shared_ptr<IDynamicObjectData>> mGridWalk;  // the entities of the cells being walked
};

class DynamicObjectLayerView : public MapLayerView, public platform::Lifetime {
 public:
  DynamicObjectLayerView(MapLayerData* layerData, bool asyncLoading);
  ~DynamicObjectLayerView() override;

  void OnObjectActiveStateChange(IDynamicObjectData* object, int lod);
  // An instance for (template, level) from the pool, placed by the entity; an instance shown for it before goes back.
  void ShowObject(IDynamicObjectData* object, int lod);
  // The entity's instance goes back under the level it was taken for.
  void HideObject(IDynamicObjectData* object, int lod);
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}
  void OnDestroy() override;

  // The instance shown for the entity; null when none is.
  platform::SceneObject* GetObjectView(std::int32_t entityID) const;
  // The level the entity's instance was taken for; -1 when none is shown.
  int GetObjectLOD(std::int32_t entityID) const;
  std::size_t viewCount() const { return mViews.size(); }
  const ModelInstancePool& pool() const { return *mObjectPool; }

 private:
  struct View {
    platform::Handle<platform::SceneObject> object;
    std::int32_t modelTemplateID = 0;
    int lod = 0;
  };

  std::unordered_map<std::int32_t, View> mViews;
  std::unique_ptr<ModelInstancePool> mObjectPool;
};

class DynamicObjectLayer : public MapGridLayerFrame<DynamicObjectLayerData, DynamicObjectLayerView> {
 public:
  // The record is an object layer record: cells of 60 m over its width and height.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Always true; an id the layer holds already raises DuplicateKey.
  bool AddObject(std::shared_ptr<IDynamicObjectData> objectData);
  // True when the layer held an entity of that id; its model goes.
  bool RemoveObject(std::int32_t objectID);
  // The data follows the viewport and tells the view itself.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  DynamicObjectLayerData* layerData() const { return mLayerData.get(); }
  DynamicObjectLayerView* layerView() const { return mLayerView.get(); }
  // Not supported: both raise NotImplemented.
  void RefreshObjectsInViewport() override;
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
};

}  // namespace HRX::Map
