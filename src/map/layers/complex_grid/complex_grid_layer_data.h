// The data of the complex-grid decoration layer: decoration objects kept per level of detail in a grid of cells, each
// cell listing for each level the objects whose bounds cover it. Every object counts how many of its cells lie in
// the layer's viewport and is shown while that count is above zero, so an object covering several visible cells is
// shown once; a tag switched invisible keeps its objects hidden. A viewport move visits only the cells that entered
// and left.
//
// The data owns its cells; the objects are map objects destroyed through the map with the data, and the cells and
// the dictionaries only name them. The view hears of every change through one callback. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/core/spatial/rectangles.h"
#include "map/layers/layer_record_types.h"
#include "map/layers/object/map_object_data.h"
#include "platform/core/event.h"

namespace HRX::Map {

class IComplexGridModelData {
 public:
  virtual ~IComplexGridModelData() = default;
  virtual void ShowGrid() = 0;
  virtual void HideGrid() = 0;
  virtual const std::string& objectTag() const = 0;
  virtual void set_occupiedGridCount(std::uint16_t count) = 0;
  virtual std::uint16_t activeGridCount() const = 0;
  virtual void set_activeGridCount(std::uint16_t count) = 0;
  virtual std::uint8_t lod() const = 0;
};

class ComplexGridModelData final : public ModelData, public IComplexGridModelData {
 public:
  // The bounds come from the template's under the placement; the object starts inactive.
  ComplexGridModelData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                       const platform::Quaternion& rotation, const platform::Vector3& scale,
                       ModelTemplate* modelTemplate, std::uint16_t occupiedGridCount, std::uint8_t lod,
                       std::string objectTag);

  // 16-bit counts: a fall below zero wraps.
  void ShowGrid() override { ++mActiveGridCount; }
  void HideGrid() override { --mActiveGridCount; }
  const std::string& objectTag() const override { return mObjectTag; }
  void set_occupiedGridCount(std::uint16_t count) override { mOccupiedGridCount = count; }
  std::uint16_t occupiedGridCount() const { return mOccupiedGridCount; }
  std::uint16_t activeGridCount() const override { return mActiveGridCount; }
  void set_activeGridCount(std::uint16_t count) override { mActiveGridCount = count; }
  std::uint8_t lod() const override { return mLOD; }

 private:
  friend class ComplexGridObjectLayerData;

  std::int32_t mVisibleSlot = -1;  // the place in the layer's list of shown objects; -1 while hidden
  std::uint16_t mActiveGridCount = 0;
  std::uint16_t mOccupiedGridCount;
  std::string mObjectTag;  // empty for none
  std::uint8_t mLOD;
};

// One cell: per level, the objects of that level that cover it.
class ComplexGrid {
 public:
  explicit ComplexGrid(int lodCount) : mObjectsOfEachLOD(static_cast<std::size_t>(std::max(lodCount, 0))) {}
  void AddObject(ComplexGridModelData* obj, int lod) { mObjectsOfEachLOD[static_cast<std::size_t>(lod)].push_back(obj); }
  // Null for a level outside the cell's range.
  const std::vector<ComplexGridModelData*>* GetLODObjects(int lod) const {
    if (lod < 0 || static_cast<std::size_t>(lod) >= mObjectsOfEachLOD.size()) return nullptr;
    return &mObjectsOfEachLOD[static_cast<std::size_t>(lod)];
  }

 private:
  std::vector<std::vector<ComplexGridModelData*>> mObjectsOfEachLOD;
};

class ComplexGridObjectLayerData : public MapLayerData {
 public:
  // (object, lod): the object's shown state changed.
  using ActiveStateChangeCallback = platform::Delegate<void(ComplexGridModelData*, int)>;

  // Needs a level table: one cell per tile with an entry per level.
  ComplexGridObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                             bool exportData, std::vector<ObjectTagSetting> objectTags,
                             DecorationObjectPlacementSetting placementSetting);

  // False (nothing changed) for an invalid position, an id held already or bounds that touch no cell of the grid.
  // The data keeps the object alive until its teardown.
  bool AddObjectData(const std::shared_ptr<ComplexGridModelData>& data, int lod, bool checkPositionDuplicate);
  bool Contains(std::int32_t objectID) const override { return mAllLODObjects.contains(objectID); }
  virtual void SetObjectActive(ComplexGridModelData* objectData, bool active) {
    SetObjectActiveFromAction(objectData, active);
  }
  void SetObjectActiveStateChangeCallback(ActiveStateChangeCallback callback) {
    mOnActiveStateChangeCallback = std::move(callback);
  }
  // True when the level changed.
  bool UpdateViewport(const platform::Rect& viewport, float zoom) override;
  void RefreshObjectsInViewport() override { UpdateViewport(mLastViewport, 0); }
  bool SetZoom(float zoom) override;
  bool IsValidPosition(const platform::Vector3& pos) const;
  // The cells a world rectangle covers, by truncation and without the layer origin.
  platform::RectInt GetCoordinateBounds(const platform::Rect& r) const;
  const ObjectTagSetting* FindObjectTag(const std::string& name) const;
  bool IsTagVisible(const std::string& tag) const;
  // Switches a tag; what is shown is not looked at again until its cells next change.
  void SetTagVisible(const std::string& name, bool visible);
  void OnDestroy() override;

  bool isLoading() const { return mIsLoading; }
  void set_isLoading(bool loading) { mIsLoading = loading; }
  // The shown objects, in no particular order.
  const std::vector<ComplexGridModelData*>& visibleObjects() const { return mVisibleObjects; }
  std::size_t objectCount() const { return mAllLODObjects.size(); }
  ComplexGridModelData* FindObjectData(std::int32_t id) const;
  const platform::Rect& lastViewport() const { return mLastViewport; }
  // The cells of the grid; for tests and tools.
  const ComplexGrid* GridAt(std::int32_t x, std::int32_t y) const;

 protected:
  bool SetObjectActiveFromAction(ComplexGridModelData* objectData, bool active);
  bool SetObjectActiveImpl(ComplexGridModelData* objectData, bool newActiveState);

 private:
  bool AddToGrid(ComplexGridModelData* obj, int lod);
  static std::int32_t GetIntersectionGridCount(const platform::RectInt& a, const platform::RectInt& b);
  void UpdateObjectActiveState(bool lodChanged, const platform::Rect& oldViewport, const platform::Rect& newViewport);
  void SetGridActive(std::size_t gridIndex, bool raise, int lod);
  // The cells of a viewport, by the layer's world-to-cell conversion (floor, origin taken off), both corners.
  RectI ViewCells(const platform::Rect& viewport) const;
  void SetCellsActive(const platform::RectInt& cells, bool active, int lod);
  bool HidesObjects(int lod) const;

  bool mIsLoading = false;
  std::vector<ComplexGrid> mGrids;  // x + y * cols
  float mLastZoom = 0;
  platform::Rect mLastViewport{-10000, -10000, 0, 0};
  ActiveStateChangeCallback mOnActiveStateChangeCallback;
  // A list with each object's slot kept in the object, so that a viewport move allocates nothing per object.
  std::vector<ComplexGridModelData*> mVisibleObjects;
  std::unordered_map<std::int32_t, std::shared_ptr<ComplexGridModelData>> mAllLODObjects;
  RectDifference mRectDiffCalculator;
  RectI mOldRect;
  RectI mNewRect;
  std::vector<platform::RectInt> mVisibleRects;
  std::vector<platform::RectInt> mInvisibleRects;
  std::vector<ObjectTagSetting> mObjectTags;
  bool mExportData;
  DecorationObjectPlacementSetting mPlacementSetting;
};

}  // namespace HRX::Map
