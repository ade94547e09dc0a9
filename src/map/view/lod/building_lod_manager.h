// The level of detail of a city or resource spot: BuildingLODManager is the component on the city's root that owns
// its elements (buildings, wall, unscaled objects), refreshes their scale as the camera height changes, resolves
// which of them overlap and hides those by priority, shows only the main building above the city's open height,
// reports the camera's minimum height near the city and drives the city's fades. The concrete managers are the
// city's, the city with unscaled resource objects and the resource spot's. BuildingLODManagerController runs them
// once a frame after the map facade's late update; BuildingLODManagerUpdateDataCache holds what every building
// reads of the camera in that frame. The managers name their elements by pointer; an element leaves its manager
// when it goes, and a pass stops when a callback it raised changed the element lists or destroyed the manager.
// Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "map/view/lod/building_elements.h"
#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class LODFade;

// The camera of the current frame, as every building reads it.
class BuildingLODManagerUpdateDataCache {
 public:
  static void Init(float collapseHeight, float iconicHeight);
  static void Update();

  static float fovAtCurrentCameraHeight();
  static float viewportWidthAtCurrentCameraHeight();
  // The camera is, or was in the last frame, at or below the iconic height.
  static bool isValidUpperHeight();
  // The camera is, or was in the last frame, at or above the collapse height.
  static bool isValidLowerHeight();
  // 0 until set.
  static float collapseCameraHeight();
  static float iconicCameraHeight();
};

class BuildingLODManagerController {
 public:
  // The frame pass: the camera cache, then every city, then every resource spot; nothing without a current map or,
  // on the first pass, without the camera's building scale configuration.
  static void Update(bool forceUpdate);
};

class BuildingLODManager : public platform::Behaviour {
  HRX_OBJECT(BuildingLODManager, platform::Behaviour, "HRX::Map::BuildingLODManager")

 public:
  using ScaleHandler = platform::Delegate<void(bool)>;  // (camera rising)
  using UpdateHandler = platform::Delegate<void()>;

  BuildingLODManager();

  // ---- Set-up ----
  // Makes `mainBuilding` (which must carry a building element) the city's main building: it is placed at `start`,
  // slides to `end` (local to this object) as the camera rises, and sets the open and collapse heights every manager
  // shares. Without a building element on it nothing is set up.
  void SetCityInfo(platform::SceneObject* mainBuilding, const platform::Vector3& mainBuildingStartPos,
                   const platform::Vector3& mainBuildingEndPos, float cityRadius, float notUsed = 0);
  // Another main building, left where it is, with no slide and no shared heights.
  void ReSetCityInfo(platform::SceneObject* mainBuilding);
  virtual void Cleanup();
  static void SetCameraRisingParameter(const platform::Vector2& xzDistanceAndHeightRatio,
                                       const platform::Vector2& risingSpeed);
  void SetCityStartPosition(const platform::Vector3& worldStartPos);
  // At most once each: a handler set again replaces itself.
  void SetDownScaleEvent(ScaleHandler handler);
  void SetUpScaleEvent(ScaleHandler handler);
  void AddDoUpdateEvent(UpdateHandler handler) { mDoUpdateEvent.Add(std::move(handler)); }
  void RemoveDoUpdateEvent(const UpdateHandler& handler) { mDoUpdateEvent.Remove(handler); }
  void InvokeDownScaleEvent(bool cameraRising) { mDownScaleEvent.Invoke(cameraRising); }
  void InvokeUpScaleEvent(bool cameraRising) { mUpScaleEvent.Invoke(cameraRising); }
  void AddFadeObject(LODFade* fade);
  void RemoveFadeObject(LODFade* fade);
  virtual void AddCity(IBuildingElement* city);
  void RemoveCity(IBuildingElement* city);
  void SetAsPlayerCity(bool isPlayerCity) { mIsPlayerCity = isPlayerCity; }
  void SetInside(bool inside) { mIsInside = inside; }
  void SetHideWallWhenMainBuildingAtFinalPosition(bool hide) { mHideWallWhenMainBuildingAtFinalPosition = hide; }

  platform::Vector3 position() const { return Transform().Position(); }
  float cityRadius() const { return mCityRadius; }

  // ---- Per update ----
  // The viewport is the map's ground rectangle (min x, min z, width, depth).
  void UpdateCity(bool forceUpdate, const platform::Rect& viewport);
  bool IsInViewport(float cityRadius, const platform::Rect& viewport) const;
  static bool IsInViewport(const platform::Vector3& position, float cityRadius, const platform::Rect& viewport);
  // The full refresh, at most once a frame: every building re-scaled, then the visibility pass.
  void DoUpdateCity();
  virtual void UpdateCityState();
  // Reports the camera's minimum height by the view centre's distance from the city.
  void UpdateCamera();

  // ---- Visibility ----
  void UpdateCityVisibility();
  virtual void CheckCityCollision();
  virtual bool IsObjectHit(IBuildingElement* a, IBuildingElement* b);
  bool IsObjectHitWithMaxRadius(IBuildingElement* a, IBuildingElement* b);
  // A zero radius hits nothing; otherwise the circles hit when they touch.
  static bool IsHit(IBuilding* city0, float r0, IBuilding* city1, float r1);
  void CreateCollidableList();
  void CreatePotentialCollidableBuildingList(IBuildingElement* building);

  // ---- State ----
  const IBuildingElement::List& cities() const { return mCities; }
  const IBuildingElement::List& allObjects() const { return mAllObjects; }
  const std::vector<LODFade*>& fadeObjects() const { return mFadeObjects; }
  platform::SceneObject* mainBuilding() const { return mMainBuilding.Get(); }
  bool initialized() const { return mInit; }
  bool isInside() const { return mIsInside; }
  bool isDirty() const { return mDirty; }
  bool isPlayerCity() const { return mIsPlayerCity; }
  bool updatedInThisFrame() const { return mUpdatedInThisFrame; }
  float lastCheckZoom() const { return mLastCheckZoom; }
  static float cityOpenCameraHeight();
  static float cityCollapseCameraHeight();
  static platform::Vector2 xzDistanceAndHeightRatioRange();
  static platform::Vector2 cameraRisingSpeedRange();

 protected:
  virtual void OnEnableImpl() = 0;
  virtual void OnDisableImpl() = 0;
  virtual void OnDestroyImpl() = 0;
  // The main building's lower and upper height limits were passed.
  virtual void OnDownScaleChange(float cameraHeight, bool cameraRising) {}
  virtual void OnUpScaleChange(float cameraHeight, bool cameraRising) {}
  virtual void OnAddCity(IBuildingElement* city) = 0;
  virtual void EnterCity() = 0;
  virtual void LeaveCity() = 0;
  virtual void UpdateCitiesInViewport(bool isInViewport) {}
  virtual void UpdateCityEnterLeaveViewport(bool isInViewport) {}

  void OnEnable() override { OnEnableImpl(); }
  void OnDisable() override;
  void OnFirstFrame() override { mDirty = true; }
  void OnDestroy() override;

  void MarkDirty() { mDirty = true; }
  // A recorded partner is tested only while it is still an element of this manager.
  bool Registered(IBuildingElement* element) const {
    return std::find(mAllObjects.begin(), mAllObjects.end(), element) != mAllObjects.end();
  }
  void SubscribeHeightLimits(IBuilding& building);
  void UnsubscribeHeightLimits(IBuilding& building);
  // True when a callback raised since `listVersion` was read changed the element lists or destroyed the manager:
  // the running pass stops, and the next refresh starts afresh.
  bool Interrupted(std::uint64_t listVersion) const { return mListVersion != listVersion || IsDestroyed(); }
  // The visible rule shared by the collision passes: every element by height alone, or false when the height is
  // between the collapse and the open height.
  bool ShowByHeightAlone(float cameraHeight);
  void HideAndRecord(IBuildingElement* a, IBuildingElement* b, bool record, bool& hidden);
  static void SetSharedHeights(float openHeight, float collapseHeight);

  IBuildingElement::List mCities;
  IBuildingElement::List mAllObjects;
  std::vector<LODFade*> mFadeObjects;
  float mLastCheckZoom = 0;
  bool mIsPlayerCity = false;
  bool mOnlyShowMainCity = false;
  float mCityRadius = 0;
  float mRealCityRadius = 3;
  bool mDirty = true;
  bool mHideWallWhenMainBuildingAtFinalPosition = true;
  bool mInit = false;
  bool mIsInside = false;
  bool mUpdatedInThisFrame = false;
  platform::Handle<platform::SceneObject> mMainBuilding;
  platform::Event<bool> mDownScaleEvent;
  platform::Event<bool> mUpScaleEvent;
  platform::Event<> mDoUpdateEvent;
  std::uint64_t mListVersion = 0;  // moves on whenever an element leaves a list
};

}  // namespace HRX::Map
