// The level of detail of a city on the world map. On top of the building manager it keeps the run's registries of
// enabled cities and of the cities in the viewport, shows in full only the city nearest the view centre when several
// are on screen (the others show their main building alone, wall hidden, decorations off), switches the wall and
// the decoration groups, tells the game when the player's own city enters or leaves the viewport, and changes the
// camera's height limits when the view centre enters or leaves a city. UpdateAllCities is the city half of the
// frame pass; it walks a snapshot of the registry, so a city may come or go from a callback. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "map/view/lod/building_lod_manager.h"
#include "map/view/lod/city_wall.h"

namespace HRX::Map {

class CityLODManager : public BuildingLODManager {
  HRX_OBJECT(CityLODManager, BuildingLODManager, "HRX::Map::CityLODManager")

 public:
  enum class CityLODState : std::int32_t { Expanded = 0, Iconic = 1, Scaling = 2 };
  // Cities by instance id, in the order they were registered.
  using Registry = std::vector<std::pair<std::int32_t, platform::Handle<CityLODManager>>>;

  static void UpdateAllCities(bool forceUpdate, const platform::Rect& viewport);

  // The wall's own Init is the caller's; the item group is deactivated at once.
  void SetCitySceneObjects(platform::SceneObject* wall, platform::SceneObject* item, platform::SceneObject* area,
                           platform::SceneObject* slot);
  void RemoveWall(IBuildingElement* wall);
  void ShowWall(bool visible);
  void SetDecorationsActive(bool isActive);
  CityLODState GetState() const;
  // 0 without buildings; else by the first building's limits: 2 at or above its upper, 0 at or below its lower, 1.
  std::int32_t GetCameraHeightSection() const;
  bool onlyShowMainCity() const { return mOnlyShowMainCity; }
  void set_onlyShowMainCity(bool value);
  CityWall* cityWall() const;
  bool isInViewport() const { return mIsInViewport; }

  // The city nearest the map's view centre (first in the registry's order on a tie); null for none.
  static CityLODManager* GetNearestCityToViewCenter(const Registry& citiesInViewport);
  static void DoEnterCity();
  static void DoLeaveCity();
  static void SetEnterCity(bool enter);
  static void SetLeaveCity(bool leave);
  static bool IsEnterCity();
  static bool IsLeaveCity();
  static const Registry& citiesInViewport();
  static const Registry& allCities();
  // (now in the viewport) for the player's own city.
  static platform::Event<bool>& PlayerCityEnterLeaveViewport();

 protected:
  void OnEnableImpl() override;
  void OnDisableImpl() override;
  void OnDestroyImpl() override;
  void OnDownScaleChange(float cameraHeight, bool cameraRising) override;
  void OnUpScaleChange(float cameraHeight, bool cameraRising) override;
  void OnAddCity(IBuildingElement*) override {}
  void EnterCity() override;
  void LeaveCity() override;
  void UpdateCitiesInViewport(bool isInViewport) override;
  void UpdateCityEnterLeaveViewport(bool isInViewport) override;

 private:
  static void UpdateCityInViewportCall();
  void Unregister();

  bool mRegistered = false;

  platform::Handle<CityWall> mCityWall;
  platform::Handle<platform::SceneObject> mItemRoot;
  platform::Handle<platform::SceneObject> mAreaRoot;
  platform::Handle<platform::SceneObject> mSlotRoot;
  bool mIsInViewport = false;
};

// Builds one city from the test templates under the map's run-time resource folder, in the order the game logic
// calls the set-up; the building controls and the wall are left as they come.
class CityLODTest : public platform::Behaviour {
  HRX_OBJECT(CityLODTest, platform::Behaviour, "HRX::Map::CityLODTest")

 public:
  static constexpr const char* kObjectName = "CityLOD Test";
  static constexpr const char* kWallPath = "Building/WallCity/Wall_test";
  static constexpr const char* kMainBuildingPath = "world_map/building/building_10/building_10_rescale";

  // The city's root; null when a template is missing.
  static platform::SceneObject* Test(const platform::Vector3& pos);
  platform::SceneObject* Create(const platform::Vector3& pos);

  static platform::SceneObject* testObject();
};

// A template under the map module's run-time resource folder, instantiated; null when it is missing.
platform::SceneObject* InstantiateRuntimeTemplate(const std::string& name);

}  // namespace HRX::Map
