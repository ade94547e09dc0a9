// The map's obstacle, grid-region and navigation queries on a map loaded from its data file.
#include <gtest/gtest.h>

#include "map/core/config/map_records.h"
#include "map/core/map_core_def.h"
#include "map/core/model/model_template.h"
#include "map/core/obstacles/map_camera_collider.h"
#include "platform/physics/physics.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/outline/prefab_outline.h"
#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_object_data.h"
#include "map/core/utils.h"
#include "map/layers/map_layers.h"
#include "map_runtime_fixture.h"
#include "nav_fixtures.h"
#include "platform/core/error.h"
#include "platform/scene/layers.h"
#include "template_resources.h"

namespace {

using namespace HRX::Map;
using hrx::test::SmallMap;

// Each test feeds records through PutMap and LoadMap, so the queries run on what the loader read
// back from the data file and not on hand-built run-time objects.
class MapNavigationTest : public hrx::test::MapRuntimeTest {
 protected:
  // The default indices make two triangles that share the diagonal from vertex 0 to vertex 2. A
  // test passes other indices to try a collider the loader must refuse. Callers check the returned
  // pointer before using it.
  Map* LoadObstacleMap(std::vector<std::int32_t> colliderIndices = {0, 1, 2, 0, 2, 3}) {
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "a", "file_folder": "maps/a"}]})");
    auto data = SmallMap(100, 100);
    // RoutesInWorldPositions builds the navigation file path from map->dataFolder(), so this
    // folder has to match the one under which that test stores its mesh file.
    data->setting.dataFolder = "maps/a";
    // A global obstacle triangle (10, 10), (10, 20), (20, 10); local regions of 50 with shape 3 in region (1, 0).
    data->globalObstacleManager.obstacleVertices = {{10, 0, 10}, {10, 0, 20}, {20, 0, 10}};
    data->globalObstacleManager.obstacleIndices = {0, 1, 2};
    // One bit per cell, lowest bit first: 100 / 50 gives two cells a row, so bit 1 is cell (1, 0)
    // and bit 0, cell (0, 0), stays free.
    data->globalObstacleManager.gridObstacles = std::vector<std::uint8_t>{0b10};
    data->globalObstacleManager.gridSize = 50;
    data->localObstacleManager.regionWidth = 50;
    data->localObstacleManager.regionHeight = 50;
    // Two regions a row, so index 1 is region (1, 0). The other entries are 0, an id that has no
    // shape in the obstacle list below.
    data->localObstacleManager.tiles = {0, 3, 0, 0};
    // Shape vertices are relative to the corner of the region that uses them. In region (1, 0)
    // this triangle covers (50, 0), (50, 10) and (60, 0) on the map.
    data->localObstacleManager.obstacles = {{3, {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, {0, 1, 2}}};
    config::GridRegionSetting grid;
    grid.horizontalGridCount = 2;
    grid.verticalGridCount = 2;
    grid.gridWidth = 50;
    grid.gridHeight = 50;
    // Ids run along x first: position (75, 75) is in column 1, row 1, which is index 1 * 2 + 1 = 3
    // and therefore id 4.
    grid.gridData = {1, 2, 3, 4};
    data->gridRegionSetting = grid;
    // The camera collider: a square roof at height 5 over the whole map.
    data->cameraCollider.vertices = std::vector<platform::Vector3>{{0, 5, 0}, {0, 5, 100}, {100, 5, 100}, {100, 5, 0}};
    data->cameraCollider.indices = std::move(colliderIndices);
    PutMap("a", *data);
    return MapManager::LoadMap("a");
  }
};

TEST_F(MapNavigationTest, ObstaclesAndRegionsOfTheMapFile) {
  Map* map = LoadObstacleMap();
  ASSERT_TRUE(map);
  // 12 + 12 = 24 is below the slanted edge x + z = 30, so the centre itself lies in the global
  // triangle. Region (0, 0) has no local shape that could answer instead.
  EXPECT_TRUE(map->IsIntersectedWithObstacles(12, 12, 0.5f));    // global
  // Relative to the region corner at x = 50 the centre is (2, 2), inside the local triangle
  // because 2 + 2 is below 10.
  EXPECT_TRUE(map->IsIntersectedWithObstacles(52, 2, 1, true));  // local, region (1, 0)
  EXPECT_FALSE(map->IsIntersectedWithObstacles(30, 30, 1));
  // No obstacle is near. The centre is on the map, but the circle reaches x = 0.5 - 1 = -0.5, and
  // crossing the border counts as a hit.
  EXPECT_TRUE(map->IsIntersectedWithObstacles(0.5f, 50, 1));  // leaves the map
  EXPECT_TRUE(map->IsObstacleGrid(1, 0));
  EXPECT_FALSE(map->IsObstacleGrid(0, 0));
  EXPECT_EQ(map->GetRegionID({75, 0, 75}), 4);
  std::vector<std::int32_t> ids;
  // The circle spans x 49 to 51 across the border between two columns, while z 24 to 26 stays in
  // the first row, so two ids come back.
  map->GetIntersectedRegions({50, 0, 25}, 1, ids);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2}));
  MapManager::UnloadMap("a");
}

TEST_F(MapNavigationTest, CameraColliderOfTheMapFile) {
  Map* map = LoadObstacleMap();
  ASSERT_TRUE(map);
  MapCameraCollider* collider = map->data()->cameraCollider().get();
  ASSERT_TRUE(collider);
  platform::SceneObject* object = collider->gameObject();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Name(), "Map Camera Collider");
  EXPECT_EQ(object->Transform().Parent(), nullptr);
  EXPECT_EQ(object->Layer(), platform::Layers::NameToLayer("camera_collider"));
  // The equality above would also hold if both sides were the same negative number, and a negative
  // layer cannot be used in the shift below.
  EXPECT_GE(object->Layer(), 0);
  const auto* meshCollider = object->GetComponent<MeshCollider>();
  ASSERT_TRUE(meshCollider);
  EXPECT_EQ(meshCollider->sharedMesh.Get(), collider->mesh());
  // The physics ray casts meet it on its own layer.
  const std::uint32_t mask = 1u << object->Layer();
  // The ray starts at height 50 and the roof lies at height 5, hence the distance of 45. The
  // 40-metre ray further down stops short of it.
  const auto hit = platform::Physics::Raycast({{30, 50, 60}, {0, -1, 0}}, 100, mask);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 45, 1e-3f);
  EXPECT_EQ(hit->collider.Get(), meshCollider);
  EXPECT_FALSE(platform::Physics::Raycast({{30, 50, 60}, {0, -1, 0}}, 40, mask));    // beyond the distance
  EXPECT_FALSE(platform::Physics::Raycast({{130, 50, 60}, {0, -1, 0}}, 100, mask));  // beside the roof
  // The raw pointer dangles once the object is destroyed, so the handle is taken before the
  // unload; it tests false when its object is gone.
  const platform::Handle<platform::SceneObject> handle(object);
  MapManager::UnloadMap("a");
  EXPECT_FALSE(handle);
  EXPECT_FALSE(platform::Physics::Raycast({{30, 50, 60}, {0, -1, 0}}, 100, mask)) << "gone with the map";
}

// The collider has four vertices, so valid indices are 0 to 3. One case goes past the end and the
// other below zero, since a check of the upper bound alone would let -1 through.
TEST_F(MapNavigationTest, CameraColliderNamingAVertexItLacksFailsTheLoad) {
  EXPECT_THROW(LoadObstacleMap({0, 1, 9}), platform::FormatError);
  EXPECT_THROW(LoadObstacleMap({0, -1, 2}), platform::FormatError);
  // A load that throws must not leave a half-made map registered under its name.
  EXPECT_EQ(MapManager::FindMap("a"), nullptr);
}

// A template because the layer records are different types that each own an objects list. Only the
// id is set; the other fields keep their defaults.
template <typename Record>
void AddObjects(Record& record, std::initializer_list<std::int32_t> ids) {
  for (const std::int32_t id : ids) {
    auto object = std::make_unique<config::MapObjectData>();
    object->SetID(id);
    record.objects.push_back(std::move(object));
  }
}

// Model records of a template, placed at (1, 0, 2).
void AddModels(config::MapObjectLayerData& record, std::int32_t templateID, std::initializer_list<std::int32_t> ids) {
  for (const std::int32_t id : ids) {
    auto object = std::make_unique<config::ModelData>();
    object->SetID(id);
    object->modelTemplateID = templateID;
    object->position = {1, 0, 2};
    record.objects.push_back(std::move(object));
  }
}

TEST_F(MapNavigationTest, ModelLayerObjectsAndTheOutlineGatherers) {
  Map* map = LoadObstacleMap();
  ASSERT_TRUE(map);
  hrx::test::TemplateResources templates;
  // Switched only after the map is loaded, because the map's files come from the fixture's own
  // resources while the prefabs come from this one.
  MapModuleResourceMgr::SetResourceManagerImpl(&templates);
  templates.prefabs["Map/tree.mdl"] = &platform::SceneObject::Create("tree");
  ModelTemplate* treeTemplate = map->AddModelTemplate("Map/tree.mdl", {}, false, {}, {}, nullptr, 0, false);
  ASSERT_TRUE(treeTemplate);
  config::ModelLayerData trees;
  trees.name = "LayerTrees";
  AddModels(trees, treeTemplate->id(), {21});
  AddModels(trees, 98765, {22});  // names no template: not loaded
  AddModels(trees, treeTemplate->id(), {23});
  // The shared_ptr is a temporary, so the layer outlives this statement only because loading it
  // hands it to the current map, where the lookup below finds it.
  std::make_shared<ModelLayer>()->Load(trees, nullptr);
  auto* layer = dynamic_cast<ModelLayer*>(map->GetMapLayer("LayerTrees"));
  ASSERT_TRUE(layer);
  // The leading null shows that GetAllObjects appends and does not clear: 1 entry plus the 2
  // loaded objects makes 3. Object 22 is skipped without stopping 23 after it.
  std::vector<IMapObjectData*> objects{nullptr};
  layer->GetAllObjects(objects);
  ASSERT_EQ(objects.size(), 3u);  // appended in table order
  EXPECT_EQ(objects[0], nullptr);
  EXPECT_EQ(objects[1]->GetEntityID(), 21);
  EXPECT_EQ(objects[2]->GetEntityID(), 23);

  // Templates without an outline give no outlines, and the rails carry no collider objects.
  EXPECT_TRUE(Utils::GetModelLayerObstacles("LayerTrees").empty());
  EXPECT_TRUE(Utils::GetModelLayerObstacles("LayerNone").empty());
  EXPECT_TRUE(Utils::GetRailwayLayerObstacles().empty());
  config::RailwayLayerData rails;
  rails.name = "LayerRailway";
  AddObjects(rails, {31});
  std::make_shared<RailwayLayer>()->Load(rails, nullptr);
  ASSERT_TRUE(dynamic_cast<RailwayLayer*>(map->GetMapLayer("LayerRailway")));
  EXPECT_TRUE(Utils::GetRailwayLayerObstacles().empty());
  EXPECT_TRUE(Utils::GetCollisionLayerObstacles(PrefabOutlineType::NavMeshObstacle,
                                                CheckMapCollisionOperation::kGenerateNavMesh, true, false)
                  .empty());
  // No layer loaded so far carries an outline. Having nothing to build from is reported as false
  // here and as a null mesh below, not as an exception.
  EXPECT_FALSE(Utils::CreateObstacles(kAllLayers, true, PrefabOutlineType::ObjectPlacementObstacle,
                                      CheckMapCollisionOperation::kGenerateMapObstacles, false, false));
  EXPECT_EQ(Utils::CreateNavMesh(static_cast<LayerTypeMask>(kModelLayer | kRailwayLayer), 4, 4,
                                 PrefabOutlineType::NavMeshObstacle, true,
                                 NavigationCreateMode::CreateLandNavigationMesh, false, false),
            nullptr);

  // A template whose object carries an outline gives one proxy per object, offset by the object's position.
  auto& fort = platform::SceneObject::Create("fort");
  PrefabOutline& outline = fort.AddComponent<PrefabOutline>();
  templates.prefabs["Map/fort.mdl"] = &fort;
  ModelTemplate* fortTemplate = map->AddModelTemplate("Map/fort.mdl", {}, false, {}, {}, nullptr, 0, false);
  ASSERT_TRUE(fortTemplate);
  config::ModelLayerData forts;
  forts.name = "LayerForts";
  AddModels(forts, fortTemplate->id(), {24});
  std::make_shared<ModelLayer>()->Load(forts, nullptr);
  std::vector<Utils::ObstacleProxy> proxies = Utils::GetModelLayerObstacles("LayerForts");
  ASSERT_EQ(proxies.size(), 1u);
  EXPECT_EQ(proxies[0].obstacle(), &outline);
  // The offset is kept apart from the outline. The vertices checked below are still centred on the
  // origin, so whoever places the obstacle on the map has to add it.
  EXPECT_EQ(proxies[0].offset(), platform::Vector3(1, 0, 2));
  // The proxy names the prefab object itself, not an instance made for object 24.
  EXPECT_EQ(proxies[0].gameObject(), &fort);
  // Made from the object, which has no geometry: the 5-metre square, as the template lies.
  EXPECT_EQ(proxies[0].GetWorldSpaceOutlineVertices(PrefabOutlineType::NavMeshObstacle),
            (std::vector<platform::Vector3>{{-2.5f, 0, -2.5f}, {2.5f, 0, -2.5f}, {2.5f, 0, 2.5f}, {-2.5f, 0, 2.5f}}));
  MapManager::UnloadMap("a");
}

TEST_F(MapNavigationTest, RoutesInWorldPositions) {
  Map* map = LoadObstacleMap();
  ASSERT_TRUE(map);
  // Two neighbouring cells along x form a straight strip, so a route at z = 5 has no corner to
  // turn and consists of its two end points.
  const MeshCfg cfg = hrx::test::MakeCellMesh({{0, 0}, {1, 0}});
  resources.files["maps/a/NavMesh1.bytes"] =
      hrx::test::BinaryMesh{.version = 1, .indices = cfg.Triangles, .vertices = cfg.Vertices}.Write();
  // Starts with a stray point so that the empty result proves FindPath clears the list even when
  // it finds no route.
  std::vector<platform::Vector3> path{{9, 9, 9}};
  map->FindPath(map->origin() + platform::Vector3{2, 0, 5}, map->origin() + platform::Vector3{18, 0, 5}, path);
  EXPECT_TRUE(path.empty());  // nothing built yet
  map->StartInitNavigation(map->dataFolder() + "/" + std::string(MapCoreDef::MAP_NAV_MESH_DATA_FILE_NAME));
  // StartInitNavigation only begins the work; a query made before this wait returns could still
  // find no mesh.
  map->WaitInitNavigation();
  map->FindPath(map->origin() + platform::Vector3{2, 0, 5}, map->origin() + platform::Vector3{18, 0, 5}, path);
  EXPECT_EQ(path, (std::vector<platform::Vector3>{map->origin() + platform::Vector3{2, 0, 5},
                                                  map->origin() + platform::Vector3{18, 0, 5}}));
  EXPECT_TRUE(map->GetRegionState(3));
  map->UninitNavigation();
  // The list still holds the two points of the last route, so an empty result shows that the mesh
  // is gone and the old route was cleared.
  map->FindPath(map->origin() + platform::Vector3{2, 0, 5}, map->origin() + platform::Vector3{18, 0, 5}, path);
  EXPECT_TRUE(path.empty());
  MapManager::UnloadMap("a");
}

}  // namespace
