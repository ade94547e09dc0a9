// The data side of an object layer: the layer's records and which of them are active (shown). MapObjectLayerData owns
// the records and the active set, and tells the view through two callbacks when an object's active state or scale
// changed; it never touches a scene object. QuadTreeObjectLayerData files the records in a quad tree and turns each
// move of the viewport into show and hide decisions: it queries the tree with the outer rectangle of the last update
// and with the new one, and switches exactly the objects found by one of the two.
//
// The callbacks are bound to the view (Bind), so they are skipped once the view is gone. Records removed from the
// layer, or destroyed with it, go through the map's late destruction: FindObject stops naming them at once and their
// OnDestroy runs at the map's next update. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/core/frame_action.h"
#include "map/core/layer/map_layer.h"
#include "map/core/layer/map_layer_viewport.h"
#include "map/core/model/model_loading.h"
#include "map/core/runtime/map_data.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/quad_tree.h"
#include "platform/core/event.h"
#include "platform/core/ordered_map.h"

namespace HRX::Map {

class KeepScaleConfig;
class KeepScaleUpdater;

class MapObjectLayerData : public MapLayerData {
 public:
  // (object, LOD): the object's active state changed.
  using ActiveStateChangeCallback = platform::Delegate<void(MapObjectData*, int)>;
  // (object): the layer changed the object's scale.
  using ScaleChangeCallback = platform::Delegate<void(MapObjectData*)>;
  using Objects = platform::OrderedMap<std::int32_t, std::shared_ptr<MapObjectData>>;
  using VisibleObjects = platform::OrderedMap<std::int32_t, MapObjectData*>;

  // Registers with the current map and takes the map's shared queue "terrain tile queue". The groups may be null.
  MapObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                     std::unique_ptr<ModelLODGroupManager> groupManager);
  ~MapObjectLayerData() override;

  // Destroys every record late, through the map, and forgets them.
  void OnDestroy() override;
  bool Contains(std::int32_t objectID) const override { return mObjects.Contains(objectID); }
  // False while the map's LOD switching is off; else true when the level changed.
  bool SetZoom(float zoom) override;

  // Applies the state now, or through the layer's frame-action queue when the layer defers its changes.
  virtual void SetObjectActive(MapObjectData* object, bool active, int lod);
  virtual void OnPositionChange(MapObjectData* object) {}
  virtual void OnAddObjectData(MapObjectData* object) = 0;
  virtual void OnRemoveObjectData(MapObjectData* object) = 0;
  virtual bool IsAbleToAdd(const MapObjectData& object) const = 0;

  // False, with nothing changed, when the layer refuses the object or holds its id already; the map then keeps naming
  // the object the layer holds. Records the template of the object's level-0 path as the one the object uses.
  bool AddObjectData(std::shared_ptr<MapObjectData> object);
  // Takes the object out and destroys it late; the object's view is the layer's to remove. False for an unknown id.
  bool RemoveObjectData(std::int32_t objectID);
  MapObjectData* GetObjectData(std::int32_t objectID) const;
  const Objects& objects() const { return mObjects; }
  // Appends every object in the order they were added.
  void GetAllObjects(std::vector<MapObjectData*>& objects) const;
  // Moves the object and tells the layer's views through the map's message queue; nothing for an unknown id.
  void SetObjectPosition(std::int32_t objectID, const platform::Vector3& position);
  // True when the state changed; the view is told then.
  bool SetObjectActiveFromAction(MapObjectData* object, bool active, int lod);
  // The record and the active set alone; true when the state changed.
  bool SetObjectActiveImpl(MapObjectData* object, bool active);
  void SetObjectScaleChangeCallback(ScaleChangeCallback callback) {
    mOnObjectScaleChangeCallback = std::move(callback);
  }
  void SetObjectActiveStateChangeCallback(ActiveStateChangeCallback callback) {
    mOnActiveStateChangeCallback = std::move(callback);
  }
  // One cell of the new size at the origin; removes and returns the ids of the objects that do not overlap it
  // strictly (touching its edge is not enough).
  std::vector<std::int32_t> Resize(float newWidth, float newHeight);

  const VisibleObjects& visibleObjects() const { return mVisibleObjects; }
  ModelLODGroupManager* groupManager() const { return mGroupManager.get(); }
  int frameActionQueueIndex() const { return mFrameActionQueueIndex; }

  // Set while the layer adds the records of its file: objects added meanwhile start inactive.
  bool isLoading = false;

 protected:
  void NotifyScaleChange(MapObjectData* object) {
    if (mOnObjectScaleChangeCallback) mOnObjectScaleChangeCallback(object);
  }

  std::unique_ptr<ModelLODGroupManager> mGroupManager;
  int mFrameActionQueueIndex = 0;
  bool mUseFrameAction = false;  // defer activity changes to the queue
  ActiveStateChangeCallback mOnActiveStateChangeCallback;
  ScaleChangeCallback mOnObjectScaleChangeCallback;
  VisibleObjects mVisibleObjects;  // the active objects, named
  Objects mObjects;                // every object of the layer, owned
};

// Applies one object's active state from the layer's frame-action queue. Pooled; the queue hands it back when it is
// done or removed. It names the layer and the object weakly: once either is gone it does nothing.
class FrameActionSetObjectActive : public FrameAction {
 public:
  static FrameActionSetObjectActive* Require(MapObjectLayerData* layerData, MapObjectData* objectData, bool visible);

  std::int64_t key() const override { return mKey; }
  FrameActionType type() const override { return FrameActionType::SetObjectActive; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  std::weak_ptr<BaseObject> mLayerData;
  std::weak_ptr<BaseObject> mObjectData;
  bool mVisible = false;
  std::int64_t mKey = 0;
};

class QuadTreeObjectLayerData : public MapObjectLayerData {
 public:
  // The tree spans (0, 0) to the layer's size with depth 4. A keep-scale configuration, when given, scales the
  // objects that come into view.
  QuadTreeObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                          std::unique_ptr<ModelLODGroupManager> groupManager, const KeepScaleConfig* scaleConfig);
  ~QuadTreeObjectLayerData() override;

  void OnDestroy() override;
  // The update for the map's viewport at zoom 1.
  void RefreshObjectsInViewport() override;
  // True when the level changed. Shows and hides objects only when the viewport left the band between the layer's
  // outer and inner rectangles (or on the first update).
  bool UpdateViewport(const platform::Rect& viewport, float zoom) override;
  // Re-files the moved object and shows or hides it by its new place.
  void OnPositionChange(MapObjectData* object) override { UpdateQuadTreeIndex(object); }
  void OnAddObjectData(MapObjectData* object) override;
  void OnRemoveObjectData(MapObjectData* object) override;
  // Every model record; the tree files nothing else.
  bool IsAbleToAdd(const MapObjectData& object) const override;

  // Touching edges count.
  static bool IsInViewRange(const MapObjectData& object, const platform::Rect& rect);
  // The keep-scale factor, computed on first need; nothing without a configuration or while it is 0.
  void SetObjectScale(MapObjectData* object);
  // Scale (1, 1, scale), and the view is told.
  void SetScale(MapObjectData* object, float scale);
  // Shows what only the new rectangle holds and hides what only the old one holds. An old rectangle of width 0 is
  // none.
  void UpdateObjectActiveState(const platform::Rect& oldRect, const platform::Rect& newRect);
  void UpdateQuadTreeIndex(MapObjectData* object);

  const QuadTree<ModelData>& tree() const { return mTree; }
  const MapLayerViewport& layerViewport() const { return mViewport; }

 protected:
  // The first update: shows what the rectangle holds and hides the objects shown before it that it leaves out.
  void ShowFirstViewport(const platform::Rect& newRect);
  // Applies the counters of the listed objects: 2 shows, 1 hides, 3 keeps; every counter goes back to 0.
  void ApplyTwoStep();

  QuadTree<ModelData> mTree;
  CheckQuadTreeObjectVisibility mMiddleCheck;
  std::vector<ModelData*> mIntersectedObjectsInTwoStep;
  std::unique_ptr<KeepScaleUpdater> mScaleUpdater;
  MapLayerViewport mViewport;
  float mLastZoom = 0;
  bool mFirstUpdate = true;
};

}  // namespace HRX::Map
