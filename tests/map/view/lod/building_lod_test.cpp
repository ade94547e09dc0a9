// City and building level of detail on the sample world with its camera setting (building scale from 30 m at a
// field of view of 30 degrees to 200 m at 40, world minimum 80 m): scale by grid and by size, the hit tests, hiding by
// priority, the open and collapse heights, the nearest city in view, entering and leaving a city, the recorded
// partners of a resource part and the set-up and tear-down of resource spots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "map/core/map_module.h"
#include "map/view/camera/camera_follow_shake_height.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/lod/building_lod_control.h"
#include "map/view/lod/building_lod_manager.h"
#include "map/view/lod/city_lod_manager.h"
#include "map/view/lod/city_wall.h"
#include "map/view/lod/city_with_resource_lod_manager.h"
#include "map/view/lod/resource_building_lod.h"
#include "platform/assets/asset.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::SceneObject;
using platform::Vector3;

constexpr float kPi = 3.14159265358979f;

// The sample setting's field of view at a height, linear between its entries.
float SampleFov(float h) {
  if (h <= 80) return 30 + (h - 30) / 50 * 5;
  return 35 + (h - 80) / 120 * 5;
}
// How much larger an object must be at height h to look as large as at 30 m.
float KeepFactor(float h) {
  return std::tan(SampleFov(h) / 2 * kPi / 180) / std::tan(15 * kPi / 180) * h / 30;
}

class BuildingLODTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  void SetUp() override {
    hrx::test::SampleWorldFacadeTest::SetUp();
    centre = LookAt();
  }

  // The camera looking at (x, z) from height h, as the camera pass moves it: the heights before and after are kept.
  void Look(float x, float z, float h) {
    Vector3 at = map->CalculateCameraPositionFromLookAtPosition(x, z, h, 0);
    at.y = h;  // exactly, for the tests at the limits
    MapCameraMgr::MoveCamera(at, true);
  }
  void SetHeight(float h) { Look(centre.x, centre.z, h); }
  // The camera standing at h in this frame and the last.
  void HoldHeight(float h) {
    SetHeight(h);
    SetHeight(h);
  }

  static SceneObject& WithBody(SceneObject& object) {
    SceneObject::Create("Body", &object.Transform()).AddComponent<platform::MeshRenderer>();
    return object;
  }
  template <typename Control>
  Control& Make(const std::string& name, Vector3 at, float radius, int priority, platform::Transform* parent) {
    SceneObject& object = WithBody(SceneObject::Create(name, parent));
    object.Transform().SetPosition(at);
    auto& control = object.AddComponent<Control>();
    control.colliderRadius = radius;
    control.hidePriority = priority;
    return control;
  }

  // A city at `at`: its root with the manager, and the main building standing at the centre.
  template <typename Manager = CityLODManager>
  Manager& MakeCity(Vector3 at, float cityRadius = 10) {
    SceneObject& root = SceneObject::Create("City");
    root.Transform().SetPosition(at);
    auto& manager = root.AddComponent<Manager>();
    auto& main = Make<BuildingLODControl>("Main", at, 2, 0, &root.Transform());
    main.Init(&manager, 0, 1);
    manager.SetCityInfo(&main.Owner(), at, {0, 0, 0}, cityRadius);
    return manager;
  }

  Vector3 centre;
};

TEST_F(BuildingLODTest, GridAndSizeControlsScaleWithTheCameraHeight) {
  HoldHeight(30);
  auto& manager = MakeCity({centre.x, 0, centre.z});
  auto& grid = Make<BuildingLODControl>("Grid", {centre.x + 5, 0, centre.z}, 2, 1, &manager.Transform());
  grid.increasedColliderRadius = 3;
  grid.Init(&manager, 0, 1);
  auto& size = Make<BuildingLODControl3D>("Size", {centre.x - 5, 0, centre.z}, 2, 1, &manager.Transform());
  size.maxDeltaScale = 0.5f;
  size.Init(&manager);
  const float top = KeepFactor(200);
  struct Case {
    float height;
    float t;  // along the building scale, clamped
    float radius;  // unscaled collision radius
  };
  // Below, at and above both ends, and halfway (115 m).
  for (const Case c : {Case{30, 0, 2}, Case{55, 25.0f / 170, 2 + 3 * 25.0f / 170}, Case{115, 0.5f, 3.5f},
                       Case{200, 1, 5}, Case{260, 1, 5}, Case{80, 50.0f / 170, 2 + 3 * 50.0f / 170}}) {
    SCOPED_TRACE(c.height);
    SetHeight(c.height);
    BuildingLODManagerUpdateDataCache::Update();
    grid.UpdateCity();
    size.UpdateCity();
    const float clamped = std::min(c.height, 200.0f);
    // The grid control blends linearly between its scales at the two ends; the size control keeps the screen size.
    EXPECT_NEAR(grid.Transform().LocalScale().x, 1 + c.t * (top - 1), 1e-3f);
    EXPECT_NEAR(size.Transform().LocalScale().x, KeepFactor(clamped) * (1 + 0.5f * c.t), 1e-3f);
    EXPECT_NEAR(grid.currentColliderRadius(), c.radius, 1e-4f);
    EXPECT_NEAR(grid.scaledColliderRadius(), c.radius * grid.Transform().LocalScale().x, 1e-3f);
  }
  EXPECT_NEAR(grid.maxColliderRadius(), top, 1e-3f);
}

TEST_F(BuildingLODTest, CirclesTouchingHitAndAZeroRadiusNeverDoesForBuildingsOrUnscaledObjects) {
  HoldHeight(30);
  auto& manager = MakeCity({centre.x, 0, centre.z});
  auto& a = Make<BuildingLODControl>("A", {centre.x, 0, centre.z}, 1, 1, &manager.Transform());
  auto& b = Make<BuildingLODControl>("B", {centre.x + 3, 0, centre.z + 4}, 1, 1, &manager.Transform());
  a.Init(&manager, 0, 1);
  b.Init(&manager, 0, 1);
  SceneObject& spot = SceneObject::Create("Unscaled");
  spot.Transform().SetPosition({centre.x + 3, 0, centre.z + 4});
  auto& unscaled = spot.AddComponent<ResourceNoLODControl>();
  unscaled.Init(nullptr, 1, 1);  // its centre without a manager
  struct Case {
    float r0;
    float r1;
    bool buildings;  // the circle rule: touching hits
    bool unscaled;   // the unscaled rule: only strictly closer hits
  };
  // The centres are 5 apart.
  for (const Case c : {Case{2, 3, true, false}, Case{2, 3.1f, true, true}, Case{2, 2.9f, false, false},
                       Case{0, 10, false, false}, Case{10, 0, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.r0 << " " << c.r1);
    EXPECT_EQ(BuildingLODManager::IsHit(&a, c.r0, &b, c.r1), c.buildings);
    EXPECT_EQ(CityWithResourceLODManager::IsHit(&a, c.r0, &unscaled, c.r1), c.unscaled);
  }
}

TEST_F(BuildingLODTest, AWallRectangleHitsACircleAtItsSideAndKeepsTheResultWhenTurnedWithIt) {
  SceneObject& wallObject = SceneObject::Create("Wall");
  SceneObject& stretch = SceneObject::Create("Stretch", &wallObject.Transform());
  stretch.SetTag("wall_collider");
  stretch.Transform().SetLocalScale({10, 5, 2});  // 10 m along its x, 2 m deep
  stretch.AddComponent<platform::BoxCollider>();
  stretch.AddComponent<platform::MeshRenderer>();
  SceneObject& ground = SceneObject::Create("Ground", &wallObject.Transform());
  ground.SetTag("wall_ground");
  ground.AddComponent<platform::MeshRenderer>();
  for (const float turn : {0.0f, 30.0f, 135.0f}) {
    SCOPED_TRACE(turn);
    wallObject.Transform().SetPosition({100, 0, 50});
    wallObject.Transform().SetLocalEulerAngles({0, turn, 0});
    auto* wall = wallObject.GetComponent<CityWall>();
    if (!wall) wall = &wallObject.AddComponent<CityWall>();
    wall->Init();
    ASSERT_EQ(wall->colliders().size(), 1u);
    EXPECT_EQ(wall->renderers().size(), 1u) << "the ground stays when the wall hides";
    const auto along = [&](float x, float z) { return wallObject.Transform().TransformPoint({x, 0, z}); };
    // Beyond the end (x = 5) and in front of the side (z = 1).
    EXPECT_TRUE(wall->IsCollideWithCircle(along(6.9f, 0), 2));
    EXPECT_FALSE(wall->IsCollideWithCircle(along(7.1f, 0), 2));
    EXPECT_TRUE(wall->IsCollideWithCircle(along(0, 2.9f), 2));
    EXPECT_FALSE(wall->IsCollideWithCircle(along(0, 3.1f), 2));
    EXPECT_FALSE(wall->IsCollideWithCircle(along(0, 0), 0)) << "a zero radius hits nothing";
    wall->Uninit();
  }
}

TEST_F(BuildingLODTest, OverlappingBuildingsHideByPriorityAndComeBackOnlyOnceTheCameraStopsRising) {
  HoldHeight(100);
  auto& manager = MakeCity({centre.x, 0, centre.z});
  const Vector3 at{centre.x + 40, 0, centre.z};
  auto& first = Make<BuildingLODControl>("First", at, 3, 2, &manager.Transform());
  auto& second = Make<BuildingLODControl>("Second", at + Vector3(1, 0, 0), 3, 2, &manager.Transform());
  auto& low = Make<BuildingLODControl>("Low", at + Vector3(0, 0, 1), 3, 1, &manager.Transform());
  for (auto* control : {&first, &second, &low}) control->Init(&manager, 0, 1);
  manager.CheckCityCollision();
  // First meets Second with equal priority: First, met first, hides; Second then loses to Low, which stays.
  EXPECT_FALSE(first.isVisible());
  EXPECT_FALSE(second.isVisible());
  EXPECT_TRUE(low.isVisible());
  EXPECT_TRUE(manager.allObjects().front()->isVisible()) << "the main building";
  // The overlap goes away while the camera climbs: nothing comes back until it stops.
  low.Transform().SetPosition(at + Vector3(0, 0, 500));
  second.Transform().SetPosition(at + Vector3(0, 0, -500));
  for (auto* control : {&first, &second, &low}) control->UpdateCollider();
  SetHeight(110);
  manager.CheckCityCollision();
  EXPECT_FALSE(first.isVisible());
  EXPECT_FALSE(second.isVisible());
  SetHeight(110);
  manager.CheckCityCollision();
  EXPECT_TRUE(first.isVisible());
  EXPECT_TRUE(second.isVisible());
}

TEST_F(BuildingLODTest, TheMainBuildingSetsTheOpenAndCollapseHeightsThatDecideWhatShowsByHeightAlone) {
  HoldHeight(100);
  auto& manager = MakeCity({centre.x, 0, centre.z});
  EXPECT_EQ(BuildingLODManager::cityOpenCameraHeight(), 200);
  EXPECT_EQ(BuildingLODManager::cityCollapseCameraHeight(), 30);
  auto& a = Make<BuildingLODControl>("A", {centre.x + 1, 0, centre.z}, 3, 1, &manager.Transform());
  auto& b = Make<BuildingLODControl>("B", {centre.x + 2, 0, centre.z}, 3, 1, &manager.Transform());
  a.Init(&manager, 0, 1);
  b.Init(&manager, 0, 1);
  struct Case {
    float height;
    bool others;  // the two overlapping non-main buildings
    CityLODManager::CityLODState state;
  };
  for (const Case c : {Case{200, false, CityLODManager::CityLODState::Iconic},
                       Case{30.0001f, true, CityLODManager::CityLODState::Scaling},
                       Case{30, true, CityLODManager::CityLODState::Expanded}}) {
    SCOPED_TRACE(c.height);
    HoldHeight(c.height);
    ASSERT_EQ(MapCameraMgr::currentCameraHeight(), c.height);
    manager.CheckCityCollision();
    EXPECT_EQ(a.isVisible(), c.others);
    EXPECT_EQ(b.isVisible(), c.others);
    EXPECT_TRUE(manager.allObjects().front()->isVisible());
    EXPECT_EQ(manager.GetState(), c.state);
  }
}

TEST_F(BuildingLODTest, OfSeveralCitiesInViewOnlyTheNearestShowsInFullAndThePlayersCityIsNeverReduced) {
  HoldHeight(120);
  std::vector<CityLODManager*> cities;
  for (const float dx : {40.0f, 10.0f, -25.0f}) cities.push_back(&MakeCity({centre.x + dx, 0, centre.z}));
  auto& player = MakeCity({centre.x + 5, 0, centre.z + 5});
  player.SetAsPlayerCity(true);
  // The first pass is each city's first refresh, the second files them in view, the third picks the nearest.
  for (int pass = 0; pass < 3; ++pass) {
    SetHeight(120 + pass);
    BuildingLODManagerController::Update(false);
  }
  EXPECT_EQ(CityLODManager::citiesInViewport().size(), 3u);
  EXPECT_TRUE(cities[0]->onlyShowMainCity());
  EXPECT_FALSE(cities[1]->onlyShowMainCity()) << "the nearest";
  EXPECT_TRUE(cities[2]->onlyShowMainCity());
  EXPECT_FALSE(player.onlyShowMainCity());
  EXPECT_EQ(CityLODManager::GetNearestCityToViewCenter(CityLODManager::citiesInViewport()), cities[1]);
  // Alone in view, a city shows in full again.
  cities[0]->Owner().SetActive(false);
  cities[2]->Owner().SetActive(false);
  BuildingLODManagerController::Update(false);
  EXPECT_FALSE(cities[1]->onlyShowMainCity());
}

TEST_F(BuildingLODTest, EnteringACityLowersTheMinimumHeightAndLeavingItRaisesItToTheOutOfCityHeight) {
  HoldHeight(120);
  auto& city = MakeCity({centre.x, 0, centre.z}, 50);
  BuildingLODManagerController::Update(false);  // the first refresh
  const MapCameraSetting& setting = *MapCameraMgr::cameraSetting();
  MapCameraMgr::set_currentMinimumHeight(77);
  Look(centre.x + 10, centre.z, 120);
  BuildingLODManagerController::Update(false);
  EXPECT_TRUE(city.isInside());
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), setting.cameraMinHeight());
  Look(centre.x + 300, centre.z, 120);
  BuildingLODManagerController::Update(false);
  EXPECT_FALSE(city.isInside());
  EXPECT_EQ(MapCameraMgr::currentMinimumHeight(), setting.GetOutofCityCameraHeight());
  // The view centre exactly on the radius is inside.
  Look(centre.x + 50, centre.z, 120);
  city.UpdateCityState();
  EXPECT_TRUE(city.isInside());
}

TEST_F(BuildingLODTest, AFreshManagerRefreshesOnceAndAfterCleanupWaitsForAZoomChange) {
  HoldHeight(100);
  auto& city = MakeCity({centre.x, 0, centre.z});
  int refreshes = 0;
  city.AddDoUpdateEvent([&] { ++refreshes; });
  const platform::Rect viewport = map->GetViewportRect();
  city.UpdateCity(false, viewport);
  EXPECT_EQ(refreshes, 1);
  city.DoUpdateCity();
  EXPECT_EQ(refreshes, 1) << "at most once a frame";
  city.UpdateCity(false, viewport);  // the zoom has not changed since
  SetHeight(101);
  city.UpdateCity(false, viewport);
  EXPECT_EQ(refreshes, 2);
  SceneObject* main = city.mainBuilding();
  city.Cleanup();
  EXPECT_FALSE(city.initialized());
  city.SetCityInfo(main, main->Transform().Position(), {0, 0, 0}, 10);
  city.UpdateCity(false, viewport);
  EXPECT_EQ(refreshes, 2) << "not dirty after a new set-up; the zoom is the last one checked";
}

TEST_F(BuildingLODTest, TheMainBuildingSlidesWithTheHeightAndAFadeWritesAlphaAndDepthByHeight) {
  SceneObject& cityRoot = SceneObject::Create("Root");
  cityRoot.Transform().SetPosition({centre.x, 0, centre.z});
  SceneObject& moved = SceneObject::Create("Keep", &cityRoot.Transform());
  LODMoveToTarget slide(&moved.Transform(), &cityRoot.Transform());
  const Vector3 start{centre.x + 10, 0, centre.z};
  slide.SetMoveInfo(start, {0, 0, 0}, {40, 90});
  struct Slide {
    float height;
    float share;
  };
  for (const Slide c : {Slide{35, 0}, Slide{40, 0}, Slide{65, 0.5f}, Slide{90, 1}, Slide{120, 1}}) {
    SCOPED_TRACE(c.height);
    HoldHeight(c.height);
    slide.Update();
    EXPECT_NEAR(moved.Transform().Position().x, centre.x + 10 * (1 - c.share), 1e-3f);
  }

  auto& material = platform::AssetStore::Make<platform::Material>("fade.mat");
  SceneObject& faded = WithBody(SceneObject::Create("Faded"));
  faded.GetComponentInChildren<platform::MeshRenderer>()->material = material;
  auto& fade = faded.AddComponent<LODFade>();
  fade.config = std::make_shared<FadeConfig>(FadeConfig{40, 100, 0});
  fade.Init(nullptr);
  struct Fade {
    float height;
    float alpha;
    float zWrite;
  };
  // Alpha 0.05 at 97, 0.6 at 64; at or past the ends 1 and the minimum.
  for (const Fade c : {Fade{30, 1, 1}, Fade{64, 0.6f, 1}, Fade{97, 0.05f, 0}, Fade{120, 0, 0}}) {
    SCOPED_TRACE(c.height);
    HoldHeight(c.height);
    fade.UpdateAlpha();
    EXPECT_NEAR(material.GetFloat("_FadeAlpha"), c.alpha, 1e-4f);
    EXPECT_EQ(material.GetFloat("_ZWrite"), c.zWrite);
  }
}

TEST_F(BuildingLODTest, AResourcePartRecordsEachPartnerOnceUntilTheCameraPassedBothLimits) {
  int partnerA = 0;
  int partnerB = 0;
  auto* a = reinterpret_cast<IBuildingElement*>(&partnerA);  // only compared, never followed
  auto* b = reinterpret_cast<IBuildingElement*>(&partnerB);
  BuildingLODControlCollisionManager record(true);
  record.AddCollision(a);
  record.AddCollision(a);
  EXPECT_EQ(record.GetCollisionList(), nullptr) << "still recording";
  record.ReachHigherHeight();
  record.AddCollision(b);
  EXPECT_EQ(record.GetCollisionList(), nullptr);
  record.ReachLowerHeight();
  record.AddCollision(b);  // too late: no change
  record.ClearCollisionList();  // kept
  ASSERT_NE(record.GetCollisionList(), nullptr);
  EXPECT_EQ(*record.GetCollisionList(), (IBuildingElement::List{a, b}));
  BuildingLODControlCollisionManager cleared(false);
  cleared.ReachLowerHeight();
  cleared.ReachHigherHeight();
  cleared.ClearCollisionList();
  EXPECT_EQ(cleared.GetCollisionList(), nullptr);
}

class ResourceSpotTest : public BuildingLODTest {
 protected:
  // A spot: "mainBuilding" and one more part, each a resource control of the spot's configuration.
  SceneObject& MakeSpot(const std::string& name, platform::Transform* parent, Vector3 at) {
    SceneObject& spot = SceneObject::Create(name, parent);
    spot.Transform().SetPosition(at);
    for (const char* part : {"mainBuilding", "Tent"}) {
      SceneObject& object = WithBody(SceneObject::Create(part, &spot.Transform()));
      object.Transform().SetPosition(at + Vector3(part[0] == 'T' ? 12 : 0, 0, 0));
      auto& control = object.AddComponent<ResourceBuildingLODControl>();
      control.config = config;
      control.colliderRadius = 1;
    }
    return spot;
  }
  static ResourceBuildingLODManager* ManagerOf(SceneObject& spot) {
    return spot.GetComponent<ResourceBuildingLODManager>();
  }
  static ResourceBuildingLODControl& Part(SceneObject& spot, const char* name) {
    return *spot.Transform().Find(name)->Owner().GetComponent<ResourceBuildingLODControl>();
  }

  KeepScaleConfig config;  // 15 to 18 m as made
};

TEST_F(ResourceSpotTest, ASpotIsSetUpHiddenButItsMainBuildingAndTornDownByItsOwnShape) {
  config.minimumCameraHeight = 30;
  config.maximumCameraHeight = 200;
  config.cameraFovWhenScaleIsOne = 30;
  config.cameraHeightWhenScaleIsBaseScale = 30;
  HoldHeight(100);
  SceneObject& holder = SceneObject::Create("Holder");
  SceneObject& first = MakeSpot("First", &holder.Transform(), {centre.x, 0, centre.z});
  SceneObject& second = MakeSpot("Second", &holder.Transform(), {centre.x + 30, 0, centre.z});
  ResourceBuildingLODManagerContainer::InitSceneObjectLOD(&holder);
  EXPECT_TRUE(ResourceBuildingLODManagerContainer::isMultipleState());
  ASSERT_NE(ManagerOf(first), nullptr);
  ASSERT_NE(ManagerOf(second), nullptr);
  EXPECT_TRUE(ManagerOf(first)->initialized());
  EXPECT_TRUE(ManagerOf(second)->initialized());
  EXPECT_EQ(ResourceBuildingLODManager::allCities().size(), 2u);
  EXPECT_TRUE(Part(first, "mainBuilding").isVisible());
  EXPECT_FALSE(Part(first, "Tent").isVisible());
  // The first refresh shows what the visibility pass decides.
  BuildingLODManagerController::Update(false);
  EXPECT_TRUE(Part(first, "Tent").isVisible());

  SceneObject& single = MakeSpot("Single", nullptr, {centre.x - 30, 0, centre.z});
  ResourceBuildingLODManagerContainer::InitSceneObjectLOD(&single);
  EXPECT_FALSE(ResourceBuildingLODManagerContainer::isMultipleState());
  EXPECT_NE(ManagerOf(single), nullptr);
  EXPECT_EQ(ManagerOf(single)->cityRadius(), ResourceBuildingLODManager::kDefaultCityRadius);
  // The holder set up before the single spot still comes down state by state.
  ResourceBuildingLODManagerContainer::UninitSceneObjectLOD(&holder);
  EXPECT_FALSE(ManagerOf(first)->initialized());
  EXPECT_FALSE(ManagerOf(second)->initialized());
  EXPECT_TRUE(ManagerOf(single)->initialized());
  ResourceBuildingLODManagerContainer::UninitSceneObjectLOD(&single);
  EXPECT_FALSE(ManagerOf(single)->initialized());
}

TEST_F(ResourceSpotTest, TheTestToggleShowsTheSpotRemovesItAndShowsItAgainAtTheNewPoint) {
  HoldHeight(100);
  SceneObject& spot = MakeSpot("Test spot", nullptr, {centre.x, 0, centre.z});
  SceneObject& holder = SceneObject::Create("Tester");
  auto& test = holder.AddComponent<ResourceBuildingLODTest>();
  test.testPrefab = &spot;
  test.CreateOne({centre.x + 5, 0, centre.z});
  ASSERT_NE(ManagerOf(spot), nullptr);
  EXPECT_TRUE(ManagerOf(spot)->initialized());
  EXPECT_EQ(spot.Transform().Position().x, centre.x + 5);
  test.CreateOne({centre.x + 9, 0, centre.z});
  EXPECT_FALSE(spot.ActiveSelf());
  EXPECT_FALSE(ManagerOf(spot)->initialized());
  test.CreateOne({centre.x + 9, 0, centre.z});
  EXPECT_TRUE(spot.ActiveSelf());
  EXPECT_TRUE(ManagerOf(spot)->initialized());
  EXPECT_EQ(spot.Transform().Position().x, centre.x + 9);
}

TEST_F(ResourceSpotTest, ASpotWithoutAMainBuildingIsNotSetUp) {
  SceneObject& spot = SceneObject::Create("Spot");
  WithBody(SceneObject::Create("Tent", &spot.Transform())).AddComponent<ResourceBuildingLODControl>().config = config;
  spot.AddComponent<ResourceBuildingLODManager>();
  ResourceBuildingLODManager::InitSceneObjectLOD(&spot);
  ASSERT_NE(ManagerOf(spot), nullptr);
  EXPECT_FALSE(ManagerOf(spot)->initialized());
  EXPECT_EQ(ManagerOf(spot)->cities().size(), 1u) << "the parts stay registered";
}

TEST_F(BuildingLODTest, UnscaledObjectsStayBehindTheBuildingsAndComeBackOnceNothingHitsThem) {
  HoldHeight(100);
  auto& city = MakeCity<CityWithResourceLODManager>({centre.x, 0, centre.z});
  SceneObject& ore = WithBody(SceneObject::Create("Ore", &city.Transform()));
  ore.Transform().SetPosition({centre.x + 20, 0, centre.z});
  auto& unscaled = ore.AddComponent<ResourceNoLODControl>();
  unscaled.Init(&city, 2, 1);
  auto& house = Make<BuildingLODControl>("House", {centre.x + 22, 0, centre.z}, 3, 5, &city.Transform());
  house.Init(&city, 0, 1);
  ASSERT_EQ(city.allObjects().size(), 3u);
  EXPECT_EQ(city.allObjects().back(), &unscaled);
  city.CheckCityCollision();
  EXPECT_FALSE(unscaled.isVisible()) << "priority 999 gives way";
  EXPECT_TRUE(house.isVisible());
  // Still rising, and nothing hits it any more: it shows at once.
  house.Transform().SetPosition({centre.x + 200, 0, centre.z});
  house.UpdateCollider();
  SetHeight(120);
  city.CheckCityCollision();
  EXPECT_TRUE(unscaled.isVisible());
}

TEST_F(BuildingLODTest, TheAutomaticHeightFollowsTheViewCentresDistanceFromTheCity) {
  HoldHeight(100);
  auto& city = MakeCity({centre.x, 0, centre.z}, 20);
  const MapCameraSetting& setting = *MapCameraMgr::cameraSetting();
  const float s = setting.cameraRisingTransitionSize();
  // The action runs with the module's new height algorithm; the sample module has the old one.
  MapCameraMgr::AddGlobalAction(std::make_unique<CameraAutoUpdateHeight>());
  struct Case {
    float distance;
    float height;
  };
  const float minH = setting.cameraMinHeight();
  const float worldH = setting.cameraWorldMapMinHeight();
  for (const Case c : {Case{0, minH}, Case{20, minH}, Case{20 + s / 2, (minH + worldH) / 2}, Case{20 + s, worldH}}) {
    SCOPED_TRACE(c.distance);
    Look(centre.x + c.distance, centre.z, 100);
    city.UpdateCamera();
    // The automatic-height action turns the frame's report into the camera's lowest height.
    auto* automatic = MapCameraMgr::GetGlobalAction<CameraAutoUpdateHeight>();
    ASSERT_NE(automatic, nullptr);
    automatic->Update(Root());
    automatic->PostUpdate();
    EXPECT_NEAR(MapCameraMgr::currentMinimumHeight(), c.height, 1e-3f);
  }
}

}  // namespace
}  // namespace HRX::Map
