// The level of detail of resource spots: a spot is a root whose direct children are its parts, one of them named
// "mainBuilding". Each part scales by its own keep-scale configuration, starts hidden, and records the partners it
// hit while the camera travelled through its whole height range; from then on it is tested against those alone.
// The container sets up a spot from its scene object, also a holder of several alternative states (one complete
// spot per child). ResourceBuildingLODManager::UpdateAllCities is the spot half of the frame pass. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "map/view/lod/building_lod_control.h"
#include "map/view/lod/building_lod_manager.h"

namespace HRX::Map {

// The partners a part hit, recorded until the camera has passed both its upper and its lower height limit.
class BuildingLODControlCollisionManager {
 public:
  explicit BuildingLODControlCollisionManager(bool keepRecordings) : mKeepRecordings(keepRecordings) {}

  void ReachLowerHeight();
  void ReachHigherHeight();
  // Only without keep-recordings.
  void ClearCollisionList();
  void AddCollision(IBuildingElement* building);
  // The record once finished, otherwise null.
  const IBuildingElement::List* GetCollisionList() const;
  bool finishedRecording() const { return mFinishedRecording; }
  // Drops a partner that went.
  void Forget(IBuildingElement* building);

 private:
  std::unique_ptr<IBuildingElement::List> mRecordedCollisions;
  bool mKeepRecordings = false;
  bool mFinishedRecording = false;
  bool mReachHigher = false;
  bool mReachLower = false;
};

class ResourceBuildingLODManager : public BuildingLODManager {
  HRX_OBJECT(ResourceBuildingLODManager, BuildingLODManager, "HRX::Map::ResourceBuildingLODManager")

 public:
  static constexpr float kDefaultCityRadius = 6;
  static constexpr const char* kMainBuildingName = "mainBuilding";
  using Registry = std::vector<std::pair<std::int32_t, platform::Handle<ResourceBuildingLODManager>>>;

  static void InitSceneObjectLOD(platform::SceneObject* resourceBuilding, float cityRadius = kDefaultCityRadius);
  static void UninitSceneObjectLOD(platform::SceneObject* resourceBuilding);
  static void UpdateAllCities(bool forceUpdate, const platform::Rect& viewport);
  static const Registry& allCities();

  bool isInViewport() const { return mIsInViewport; }

 protected:
  void OnEnableImpl() override;
  void OnDisableImpl() override { Unregister(); }
  void OnDestroyImpl() override { Unregister(); }
  void EnterCity() override {}
  void LeaveCity() override {}
  void UpdateCityState() override {}
  void UpdateCityEnterLeaveViewport(bool isInViewport) override;
  void OnAddCity(IBuildingElement* city) override;

 private:
  void Unregister();

  bool mIsInViewport = false;
};

class ResourceBuildingLODManagerContainer {
 public:
  // True when no direct child is named "mainBuilding": the object holds one complete spot per child.
  static bool CheckIfBuildingIsMultipleState(platform::SceneObject* resourceBuilding);
  static void InitSceneObjectLOD(platform::SceneObject* resourceBuilding);
  // Tears the spot down by its own shape.
  static void UninitSceneObjectLOD(platform::SceneObject* resourceBuilding);
  // The shape of the spot set up last.
  static bool isMultipleState();
};

class ResourceBuildingLODControl : public KeepScaleBySize, public IBuilding {
  HRX_OBJECT(ResourceBuildingLODControl, KeepScaleBySize, "HRX::Map::ResourceBuildingLODControl")

 public:
  static void Describe(platform::Type<ResourceBuildingLODControl>& type);

  ResourceBuildingLODControl() : mCollisionManager(true) {}

  // Registers the part with the manager, hidden; a second call registers it again.
  void Init(BuildingLODManager* manager);
  void UnInit();
  void ReachHigher(float cameraHeight, bool upperScale) { mCollisionManager.ReachHigherHeight(); }
  void ReachLower(float cameraHeight, bool upperScale) { mCollisionManager.ReachLowerHeight(); }
  void UpdateCity() override;
  void UpdateCollider();
  float GetScaleAtHeight(float cameraHeight, bool calculate) const;
  void SetScaleAtHeight(float cameraHeight) override;
  KeepScaleConfig* GetScaleConfig() const override { return config.Get(); }
  void SetMoveInfo(const platform::Vector3& startPos, const platform::Vector3& endPos,
                   const platform::Vector2& cameraHeightRange, platform::Transform* cityRootTransform) override;
  void SetCityStartPosition(const platform::Vector3& worldStart);
  void SetVisible(bool visible) override;
  void SetLODManager(BuildingLODManager* manager) { mLODManager = manager; }

  float scaledColliderRadius() const override { return mScaledColliderRadius; }
  float maxColliderRadius() const override { return mMaxColliderRadius; }
  platform::Vector3 colliderCenter() const override { return mColliderCenter; }
  std::int32_t id() const override { return InstanceId(Owner()); }
  bool isVisible() const override { return mIsVisible; }
  bool isMainBuilding() const override { return mMoveToTarget != nullptr; }
  bool isAtFinalPosition() const override;
  std::int32_t GetPriority() const override { return hidePriority; }
  platform::Collider* objectCollider() const { return mCollider.Get(); }
  BuildingLODManager* lodManager() const { return mLODManager.Get(); }
  const BuildingLODControlCollisionManager& collisionManager() const { return mCollisionManager; }

  void ClearPotentialCollidableList() override { mPotentialCollidableBuildings.clear(); }
  void AddPotentialCollidableBuilding(IBuildingElement* building) override;
  void AddCollision(IBuildingElement* building) override { mCollisionManager.AddCollision(building); }
  const List* GetCollisionList() const override { return mCollisionManager.GetCollisionList(); }
  const List* GetPotentialCollidableBuildingList() const override { return &mPotentialCollidableBuildings; }
  void ForgetElement(IBuildingElement* element) override {
    std::erase(mPotentialCollidableBuildings, element);
    mCollisionManager.Forget(element);
  }

  float upperHeight() const override { return KeepScale::upperHeight(); }
  float lowerHeight() const override { return KeepScale::lowerHeight(); }
  platform::Vector2 GetCameraHeightRange() const override { return KeepScale::GetCameraHeightRange(); }
  float GetMaxCameraHeightWhenCityIsInCenter() const override {
    return KeepScale::GetMaxCameraHeightWhenCityIsInCenter();
  }
  void AddPassUpperHeightLimitEvent(HeightLimitHandler handler) override {
    KeepScale::AddPassUpperHeightLimitEvent(std::move(handler));
  }
  void AddPassLowerHeightLimitEvent(HeightLimitHandler handler) override {
    KeepScale::AddPassLowerHeightLimitEvent(std::move(handler));
  }
  void RemovePassUpperHeightLimitEvent(const HeightLimitHandler& handler) override {
    KeepScale::RemovePassUpperHeightLimitEvent(handler);
  }
  void RemovePassLowerHeightLimitEvent(const HeightLimitHandler& handler) override {
    KeepScale::RemovePassLowerHeightLimitEvent(handler);
  }

  platform::Event<bool> visibleChange;
  float colliderRadius = 0;  // template units
  platform::Vector3 colliderOffset{0, 0, 0};  // world units
  std::int32_t hidePriority = 0;

 private:
  void OnDestroy() override;

  platform::Handle<BuildingLODManager> mLODManager;
  std::vector<platform::Handle<platform::Renderer>> mRenderers;
  platform::Handle<platform::Collider> mCollider;
  bool mIsVisible = false;
  platform::Vector3 mColliderCenter{0, 0, 0};
  float mScaledColliderRadius = 0;
  float mMaxScale = 0;
  float mMinScale = 0;
  float mInitViewportWidth = 0;
  platform::Vector3 mMoveEndPosition{0, 0, 0};
  float mMaxColliderRadius = 0;
  IBuildingElement::List mPotentialCollidableBuildings;
  std::unique_ptr<LODMoveToTarget> mMoveToTarget;
  BuildingLODControlCollisionManager mCollisionManager;
};

// Places and removes the test spot on the world map: each call of Test with newOne off alternately shows it at the
// point and hides and tears it down.
class ResourceBuildingLODTest : public platform::Behaviour {
  HRX_OBJECT(ResourceBuildingLODTest, platform::Behaviour, "HRX::Map::ResourceBuildingLODTest")

 public:
  static constexpr const char* kObjectName = "Resource Building Test";
  static constexpr const char* kSpotPath = "Building/AllianceStation/AllianceStation";

  static void Test(const platform::Vector3& pos, bool newOne);
  void CreateNew(const platform::Vector3& cityPos);
  void CreateOne(const platform::Vector3& cityPos);

  static platform::SceneObject* testObject();

  platform::Handle<platform::SceneObject> testPrefab;
  bool mCreate = true;
};

}  // namespace HRX::Map
