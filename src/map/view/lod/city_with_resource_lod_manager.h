// Cities that hold resource objects which never scale: ResourceNoLODControl makes such an object an element with a
// fixed collision circle (its grid extent) and a hide priority that gives way to buildings; CityWithResourceLODManager
// keeps those objects behind the scaling elements, tests buildings against them, and after each collision pass shows
// every unscaled object that nothing hit. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "map/view/lod/building_lod_control.h"
#include "map/view/lod/city_lod_manager.h"

namespace HRX::Map {

class ResourceNoLODControl : public platform::Behaviour, public IResourceNoLOD {
  HRX_OBJECT(ResourceNoLODControl, platform::Behaviour, "HRX::Map::ResourceNoLODControl")

 public:
  static constexpr std::int32_t kHidePriority = 999;

  static void Describe(platform::Type<ResourceNoLODControl>& type);

  void Init(BuildingLODManager* lodManager, float objectGridCount, float gridSize,
            platform::SceneObject* rendererRoot = nullptr);
  void Uninit();
  void SetVisible(bool visible) override;
  void AddVisiableChangedEvent(platform::Delegate<void(bool)> handler);
  void clearVisiableChangedEvent() { visiableChangedEvent.Clear(); }
  void FilterRenderer(platform::Renderer* renderer);
  void SetLODManager(BuildingLODManager* manager) { mLODManager = manager; }

  float scaledColliderRadius() const override { return mScaledColliderRadius; }
  platform::Vector3 colliderCenter() const override { return mColliderCenter; }
  float maxColliderRadius() const { return mMaxColliderRadius; }
  platform::Collider* objectCollider() const { return mCollider.Get(); }
  BuildingLODManager* lodManager() const { return mLODManager.Get(); }
  std::int32_t id() const override { return InstanceId(Owner()); }
  bool isVisible() const override { return mIsVisible; }
  bool isMainBuilding() const override { return false; }
  bool isAtFinalPosition() const override { return true; }
  float upperHeight() const override { return 0; }
  float lowerHeight() const override { return 0; }
  std::int32_t GetPriority() const override { return hidePriority; }
  void UpdateCity() override {}
  void ClearPotentialCollidableList() override {}
  void AddPotentialCollidableBuilding(IBuildingElement*) override {}
  void AddCollision(IBuildingElement*) override {}
  const List* GetCollisionList() const override { return nullptr; }
  const List* GetPotentialCollidableBuildingList() const override { return nullptr; }

  // Template data that the control does not read.
  float colliderRadius = 0;
  float increasedColliderRadius = 0;
  platform::Vector3 colliderOffset{0, 0, 0};
  std::int32_t hidePriority = 0;
  platform::Event<bool> visiableChangedEvent;
  float objectResourceRadius = 0;  // an editor aid

 private:
  void OnDestroy() override;

  platform::Handle<BuildingLODManager> mLODManager;
  std::vector<platform::Handle<platform::Renderer>> mRenderers;
  platform::Handle<platform::Collider> mCollider;
  float mCurrentColliderRadius = 0;
  float mGridSize = 0;
  bool mIsVisible = true;
  bool mInited = false;
  platform::Vector3 mColliderCenter{0, 0, 0};
  float mScaledColliderRadius = 0;
  float mMaxColliderRadius = 0;
};

class CityWithResourceLODManager : public CityLODManager {
  HRX_OBJECT(CityWithResourceLODManager, CityLODManager, "HRX::Map::CityWithResourceLODManager")

 public:
  void AddCity(IBuildingElement* city) override;
  void CheckCityCollision() override;
  bool IsObjectHit(IBuildingElement* a, IBuildingElement* b) override;
  // A zero radius on either side hits nothing; otherwise strictly closer than the sum of the radii.
  static bool IsHit(IBuilding* city0, float r0, IResourceNoLOD* city1, float r1);
  static void Swap(IBuildingElement::List& list, int a, int b);

 private:
  std::vector<std::uint8_t> mStaticObjectStates;  // 1: took part in the running collision pass
};

}  // namespace HRX::Map
