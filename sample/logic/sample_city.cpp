/*
 * Builds a small city and a resource spot from templates and keeps a handle to each root, so that
 * both can be taken down later. Place first removes the previous pair, then builds the two
 * independently: a missing spot template still leaves the city standing, and the reverse. The city
 * is put together under one root that carries the level-of-detail manager; the buildings' controls
 * join that manager before it is given the wall, the keep and the radius.
 */
#include "sample/logic/sample_city.h"

#include <string>

#include "map/view/lod/building_lod_control.h"
#include "map/view/lod/city_lod_manager.h"
#include "map/view/lod/city_wall.h"
#include "map/view/lod/resource_building_lod.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace Game {

namespace {

// The index is also the number of the wall's anchor: entry 4 repeats building_16 and goes to
// Helper/building4. Reordering the list moves the houses.
constexpr const char* kHouses[] = {
    "world_map/building/building_16/building_16_rescale", "world_map/building/building_17/building_17_rescale",
    "world_map/building/building_18/building_18_rescale", "world_map/building/building_19/building_19_rescale",
    "world_map/building/building_16/building_16_rescale", "world_map/building/building_17/building_17_rescale",
    "world_map/building/building_18/building_18_rescale"};

struct Placed {
  platform::Handle<platform::SceneObject> city;
  platform::Handle<platform::SceneObject> spot;
};
platform::RunLocal<Placed> gPlaced;

platform::SceneObject* Instantiate(const std::string& name) {
  platform::SceneObject* object = HRX::Map::InstantiateRuntimeTemplate(name);
  if (!object) platform::Console::Warning("Sample city: the content has no template " + name);
  return object;
}

}  // namespace

void SampleCity::Place(const platform::Vector3& city, const platform::Vector3& spot) {
  Remove();
  gPlaced->city = PlaceCity(city);
  gPlaced->spot = PlaceSpot(spot);
}

void SampleCity::Remove() {
  Placed& placed = *gPlaced;
  // A handle that no longer resolves is skipped, so calling this with nothing placed, as the first
  // Place does, is harmless.
  if (platform::SceneObject* spot = placed.spot.Get()) {
    HRX::Map::ResourceBuildingLODManagerContainer::UninitSceneObjectLOD(spot);
    platform::SceneObject::Destroy(spot);
  }
  if (platform::SceneObject* city = placed.city.Get()) {
    if (auto* manager = city->GetComponent<HRX::Map::CityLODManager>()) manager->Cleanup();
    platform::SceneObject::Destroy(city);
  }
  placed = {};
}

platform::SceneObject* SampleCity::PlaceCity(const platform::Vector3& at) {
  platform::SceneObject* wall = Instantiate(HRX::Map::CityLODTest::kWallPath);
  platform::SceneObject* keep = Instantiate(HRX::Map::CityLODTest::kMainBuildingPath);
  // Wall and keep are both required; if one is missing, the other is destroyed so that no
  // half-built city stays in the scene.
  if (!wall || !keep) {
    if (wall) platform::SceneObject::Destroy(wall);
    if (keep) platform::SceneObject::Destroy(keep);
    return nullptr;
  }
  platform::SceneObject& root = platform::SceneObject::Create("Sample City");
  root.Transform().SetPosition(at);
  // The root already stands at its place, so the wall's anchors give final world positions to the
  // houses below.
  wall->Transform().SetParent(&root.Transform(), false);
  auto& manager = root.AddComponent<HRX::Map::CityLODManager>();
  for (int i = 0; i < static_cast<int>(std::size(kHouses)); ++i) {
    platform::SceneObject* house = Instantiate(kHouses[i]);
    // A missing house leaves its anchor empty; the later ones keep their numbers.
    if (!house) continue;
    if (platform::Transform* spot = wall->Transform().Find("Helper/building" + std::to_string(i))) {
      house->Transform().SetPosition(spot->Position());
    }
    // Parented after it was positioned, with true to keep that world position; wall and keep pass
    // false instead.
    house->Transform().SetParent(&root.Transform(), true);
    if (auto* control = house->GetComponent<HRX::Map::BuildingLODControl>()) {
      control->Init(&manager, kGridCount, kGridSize);
    }
  }
  keep->Transform().SetParent(&root.Transform(), false);
  if (auto* control = keep->GetComponent<HRX::Map::BuildingLODControl>()) control->Init(&manager, kGridCount, kGridSize);
  if (auto* cityWall = wall->GetComponent<HRX::Map::CityWall>()) cityWall->Init();
  platform::Transform* decoration = wall->Transform().Find("Decoration");
  manager.SetCitySceneObjects(wall, decoration ? &decoration->Owner() : nullptr, nullptr, nullptr);
  const platform::Transform* start = wall->Transform().Find("Helper/startPos");
  // Without a Helper/startPos anchor the city's own position is used.
  manager.SetCityInfo(keep, start ? start->Position() : at, {0, 0, 0}, kCityRadius);
  manager.SetAsPlayerCity(true);
  return &root;
}

platform::SceneObject* SampleCity::PlaceSpot(const platform::Vector3& at) {
  platform::SceneObject* spot = Instantiate(HRX::Map::ResourceBuildingLODTest::kSpotPath);
  if (!spot) return nullptr;
  spot->Transform().SetPosition(at);
  HRX::Map::ResourceBuildingLODManagerContainer::InitSceneObjectLOD(spot);
  return spot;
}

}  // namespace Game
