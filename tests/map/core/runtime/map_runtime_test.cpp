/*
 * Checks a loaded map from the inside: the life of its objects, ids, layers and their handles,
 * model templates, the data read from its file, and what unloading or a failed load leaves behind.
 * Most tests load a small map through the fixture and then call the Map directly. Objects and
 * layers register themselves with the map, so tests rarely add them by hand. Destruction asked of
 * the map is only queued, and Map::Update() carries it out, which is why the tests check once
 * before that call and once after it.
 */
#include <gtest/gtest.h>

#include "map/core/layer/map_layer.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/model/model_template.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map_view.h"
#include "map/layers/map_layers.h"
#include "map/view/camera/map_camera_setting.h"
#include "map_runtime_fixture.h"
#include "map_writer.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using hrx::test::SmallMap;

// A map object that counts its destruction.
class Counted : public BaseObject {
 public:
  // Construction alone registers the object under its id; the tests find it through
  // Map::FindObject without adding it. The counter is held by reference and has to outlive the
  // object.
  Counted(std::int32_t id, int& destroyed) : BaseObject(id, 0), mDestroyed(destroyed) {}
  // Counts the map's OnDestroy call, not the C++ destructor, so an object freed early leaves the
  // counter at 0.
  void OnDestroy() override { ++mDestroyed; }

 private:
  int& mDestroyed;
};

// Records the console's lines of one type while it lives.
struct ConsoleLines {
  // The callback captures this, so the recorder must stay at one address while it is subscribed.
  // The destructor ends the subscription before the vector goes.
  explicit ConsoleLines(platform::LogType type) {
    id = platform::Console::Subscribe([this, type](const platform::ConsoleEntry& entry) {
      if (entry.type == type) lines.push_back(entry.message);
    });
  }
  ~ConsoleLines() { platform::Console::Unsubscribe(id); }
  // Compares whole lines, so a part of a message does not match.
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  std::vector<std::string> lines;
  std::uint64_t id;
};

class MapObjectsTest : public MapRuntimeTest {
 protected:
  // Both maps are listed and written whichever one is loaded, so a test can load or replace the
  // second one later. The name must be one of these two, as the result is dereferenced.
  Map& LoadSmall(const std::string& name = "small") {
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"},
                                                     {"name": "other", "file_folder": "maps/other"}]})");
    PutMap("small", *SmallMap(1000, 600));
    PutMap("other", *SmallMap(400, 400));
    return *MapManager::LoadMap(name);
  }
};

TEST_F(MapObjectsTest, DestructionIsDeferredToTheNextUpdateAndRunsOnce) {
  Map& map = LoadSmall();
  int destroyed = 0;
  auto object = std::make_shared<Counted>(7, destroyed);
  EXPECT_EQ(map.FindObject(7), object.get());

  // The id stops resolving at once, while OnDestroy waits for the next Update(). The repeated
  // requests, by id and by pointer, must not queue the object a second time.
  map.DestroyObject(7);
  EXPECT_EQ(map.FindObject(7), nullptr);
  map.DestroyObject(7);
  map.DestroyObject(object.get());
  map.RemoveObject(7);  // forgetting the id does not stop the destruction
  EXPECT_EQ(destroyed, 0);
  map.Update();
  EXPECT_EQ(destroyed, 1);
  map.Update();
  EXPECT_EQ(destroyed, 1);
  // Id 0 finds no object.
  EXPECT_EQ(map.FindObject(0), nullptr);
}

TEST_F(MapObjectsTest, DestructionKeepsANewerObjectOfTheSameId) {
  Map& map = LoadSmall();
  int destroyed = 0;
  auto old = std::make_shared<Counted>(9, destroyed);
  map.DestroyObject(9);
  old.reset();  // the manager keeps it alive until its OnDestroy has run
  // Takes id 9 while the old object is still waiting for its destruction. Finishing that
  // destruction must not erase the entry that now belongs to the newer object.
  auto newer = std::make_shared<Counted>(9, destroyed);
  map.Update();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(map.FindObject(9), newer.get());
}

TEST_F(MapObjectsTest, AnObjectFreedBeforeItsDestructionLeavesTheLists) {
  Map& map = LoadSmall();
  int destroyed = 0;
  {
    // Lives on the stack and is freed at the end of the block, while its destruction is still
    // queued. The queue must drop it then, or Update() would call into a dead object.
    Counted onStack(11, destroyed);
    map.DestroyObject(&onStack);
  }
  map.Update();
  EXPECT_EQ(destroyed, 0);
  // Layers are map objects too, so on a freshly loaded map the object count equals the layer count
  // once the freed object has left.
  EXPECT_EQ(map.objectManager()->ObjectCount(), static_cast<std::size_t>(map.GetMapLayerCount()));
}

// Reading nextCustomObjectID() lowers the counter and returns the new value, so each read uses up
// an id. After setting -100 the next one is -101.
TEST_F(MapObjectsTest, RunTimeIdsCountDownFromTheCounter) {
  Map& map = LoadSmall();
  // The spline layer of the load took -1.
  EXPECT_EQ(map.nextCustomObjectID(), -2);
  EXPECT_EQ(map.nextCustomObjectID(), -3);
  map.set_nextCustomObjectID(-100);
  EXPECT_EQ(map.nextCustomObjectID(), -101);
}

TEST_F(MapObjectsTest, LayersAndTheirHandles) {
  Map& map = LoadSmall();
  const int loaded = map.GetMapLayerCount();
  ASSERT_NE(map.splineLayer(), nullptr);
  EXPECT_EQ(map.GetMapLayer(-1), nullptr);
  EXPECT_EQ(map.GetMapLayer(loaded), nullptr);

  config::MapLayerData record;
  record.name = "rails";
  auto railway = std::make_shared<RailwayLayer>();
  // Load() adds the layer to the current map by itself, which is why AddMapLayer refuses the same
  // layer below.
  railway->Load(record, nullptr);
  EXPECT_EQ(map.GetMapLayerCount(), loaded + 1);
  EXPECT_FALSE(map.AddMapLayer(railway));
  EXPECT_EQ(map.GetMapLayerOfType<RailwayLayer>(), railway.get());
  EXPECT_EQ(map.GetMapLayerOfType<ModelLayer>(), nullptr);  // exact class only

  auto front1 = std::make_shared<GridModelLayer>();
  auto front2 = std::make_shared<GridModelLayer>();
  config::GridModelLayerData grid;
  grid.name = "LayerFront";
  front1->Load(grid, nullptr);
  front2->Load(grid, nullptr);
  // Both layers carry the front layer's name, and the one loaded last holds the handle.
  EXPECT_EQ(map.frontLayer(), front2.get());

  {
    ConsoleLines info(platform::LogType::kInfo);
    // No handle on the map refers to this layer, so unloading it alone logs the line with its
    // name. It also leaves the layer list, hence index -1 below.
    railway->Unload();
    EXPECT_TRUE(info.Has("Erase Unknown Layer rails"));
  }
  EXPECT_EQ(map.GetMapLayerIndex(railway.get()), -1);
  EXPECT_FALSE(map.RemoveMapLayerByID(123456));
  // The layer count is one past the last valid index.
  EXPECT_FALSE(map.RemoveMapLayerByIndex(map.GetMapLayerCount()));

  // When the whole map goes, its layers without a handle go without the line.
  record.name = "more rails";
  std::make_shared<RailwayLayer>()->Load(record, nullptr);
  ConsoleLines info(platform::LogType::kInfo);
  MapManager::UnloadMap("small");
  EXPECT_EQ(Map::currentMap(), nullptr);
  EXPECT_FALSE(info.Has("Erase Unknown Layer"));
}

TEST_F(MapObjectsTest, RunTimeLayersAreCentredAndCoverTheirExtent) {
  Map& map = LoadSmall();  // 1000 by 600
  // The read itself uses up an id, so the layer created next gets the one below it: if the read
  // returns -2, the layer gets -3.
  const std::int32_t next = map.nextCustomObjectID() - 1;
  // The last argument is the id, and 0 takes one from the counter. The railway layer below passes
  // 77 and keeps it.
  GridModelLayer* grid = map.CreateGridModelLayer("grid", 250, 130, 100, 50, GridType::Rectangle, 0);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->id(), next);
  // Half the space left on each axis: (1000 - 250) / 2 = 375 and (600 - 130) / 2 = 235.
  EXPECT_EQ(grid->layerOffset(), platform::Vector3(375, 0, 235));
  EXPECT_EQ(grid->horizontalTileCount(), 3);  // ceil(250 / 100)
  EXPECT_EQ(grid->verticalTileCount(), 3);    // ceil(130 / 50)
  // The grid layer becomes the front layer although its name is "grid".
  EXPECT_EQ(map.frontLayer(), grid);

  RailwayLayer* rails = map.CreateRailwayLayer("rails", 1000, 600, 2, 900, 40, 6, {500, 0, 300}, 77);
  ASSERT_NE(rails, nullptr);
  EXPECT_EQ(rails->id(), 77);
  // The layer is as large as the map, so centring leaves no offset.
  EXPECT_EQ(rails->layerOffset(), platform::Vector3(0, 0, 0));
  EXPECT_EQ(map.GetMapLayerByID(77), rails);
  EXPECT_NE(map.CreateCircleBorderLayer("border", 200, 200, 0), nullptr);
  EXPECT_NE(map.circleBorderLayer(), nullptr);
  EXPECT_FALSE(map.HasCachedObject("models/none"));
}

// A model layer whose view reports each reload of what it shows.
class ReloadingLayer : public ModelLayer {
 public:
  class View : public MapLayerView {
   public:
    View(MapLayerData* data, std::function<void()> onReload) : MapLayerView(data, false), mOnReload(onReload) {}
    void SetZoom(float, bool) override {}
    void ReloadVisibleViews() override { mOnReload(); }

   private:
    std::function<void()> mOnReload;
  };

  // Null until a test assigns the view, which can only be built after Load() because it takes the
  // layer's data.
  MapLayerView* GetLayerView() const override { return view.get(); }
  std::unique_ptr<View> view;
};

TEST_F(MapObjectsTest, ReplacingATemplatesObjectReloadsEveryLayerThenDropsTheOldInstances) {
  Map& map = LoadSmall();
  ModelTemplate* entry = map.AddModelTemplate("models/old", {0, 0, 10, 10}, false, {}, {}, nullptr, 0, false);
  ASSERT_NE(entry, nullptr);
  GameObjectPool& pool = *map.view()->reusableGameObjectPool();
  // Puts one instance under each path, so the test can tell whether the replacement clears only
  // the old path.
  pool.Release("models/old", &platform::SceneObject::Create("old"));
  pool.Release("models/other", &platform::SceneObject::Create("other"));

  std::vector<std::string> reloads;
  std::vector<std::shared_ptr<ReloadingLayer>> layers;
  for (const char* name : {"first", "second"}) {
    config::MapLayerData record;
    record.name = name;
    auto layer = std::make_shared<ReloadingLayer>();
    layer->Load(record, nullptr);
    // A copy captured by value, because the callback runs after this loop iteration and its locals
    // are gone.
    const std::string layerName = name;
    layer->view = std::make_unique<ReloadingLayer::View>(layer->GetLayerData(), [&, layerName] {
      // By then the template has its new path, and the old instances are still there.
      reloads.push_back(layerName + (entry->prefabPath() == "models/new" ? " new" : " old") +
                        (map.HasCachedObject("models/old") ? " cached" : ""));
    });
    layers.push_back(layer);
  }

  // Replacing a path by itself changes nothing: no layer reloads and the pooled instance stays.
  map.ReplaceModelTemplatePrefab("models/old", "models/old");
  EXPECT_TRUE(reloads.empty());
  EXPECT_EQ(map.FindModelTemplate("models/old"), entry);
  EXPECT_TRUE(map.HasCachedObject("models/old"));

  // The order is fixed: the template gets its new path, the layers reload in the order they were
  // loaded, and then the old path's instances are dropped. A reload before the path change would
  // record "old", and dropping the instances first would lose "cached".
  map.ReplaceModelTemplatePrefab("models/old", "models/new");
  EXPECT_EQ(reloads, (std::vector<std::string>{"first new cached", "second new cached"}));
  EXPECT_EQ(map.FindModelTemplate("models/new"), entry);
  EXPECT_EQ(map.FindModelTemplate("models/old"), nullptr);
  EXPECT_FALSE(map.HasCachedObject("models/old"));
  EXPECT_TRUE(map.HasCachedObject("models/other"));
  for (const auto& layer : layers) layer->view->OnDestroy();
}

TEST_F(MapObjectsTest, TheMapKeepsTheTransformTableOfItsFile) {
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"},
                                                   {"name": "old", "file_folder": "maps/old"}]})");
  auto data = SmallMap(100, 100);
  const platform::Quaternion turn = platform::Euler(0, 90, 0);
  data->modelTemplates.transformTable = config::TransformTable{{{1, 1, 1}, {2, 3, 4}}, {turn}};
  PutMap("small", *data);
  // A model template section of the first version has no table.
  HRX::Map::tools::MapWriterOptions first;
  // Only the model template section is written as version 1. Loading it must succeed and leave the
  // map without a table.
  first.sectionVersions[config::MapDataSectionType::ModelTemplate] = 1;
  resources.files["maps/old/mapData1.bytes"] = HRX::Map::tools::MapWriter::Write(*SmallMap(100, 100), first);

  const std::shared_ptr<TransformTable> table = MapManager::LoadMap("small")->transformTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->mScalings, (std::vector<platform::Vector3>{{1, 1, 1}, {2, 3, 4}}));
  EXPECT_EQ(table->mRotations, std::vector<platform::Quaternion>{turn});
  EXPECT_EQ(MapManager::LoadMap("old")->transformTable(), nullptr);
}

TEST_F(MapObjectsTest, UnloadingAMapThatIsNotCurrentKeepsTheCurrentOne) {
  Map& small = LoadSmall("small");
  Map& other = *MapManager::LoadMap("other");
  ASSERT_EQ(Map::currentMap(), &other);
  // Taken while "other" is current. Unloading "small" must remove layers from its own list and not
  // from the current map's.
  const int otherLayers = other.GetMapLayerCount();

  MapManager::UnloadMap("small");
  EXPECT_EQ(Map::currentMap(), &other);
  EXPECT_EQ(other.GetMapLayerCount(), otherLayers);
  EXPECT_EQ(MapManager::FindMap("small"), nullptr);
  (void)small;

  MapManager::UnloadMap("other");
  EXPECT_EQ(Map::currentMap(), nullptr);
}

TEST_F(MapObjectsTest, UnloadReleasesTheMapsAssets) {
  // Records the names passed to UnloadAll, and otherwise behaves as the fixture's fake resources.
  struct Resources : hrx::test::FakeMapResources {
    std::vector<std::string> released;
    void UnloadAll(const std::string& name) override { released.push_back(name); }
  } counting;
  counting.files = resources.files;
  // From here on this object serves the files, so the list and the map data below are put into it
  // directly.
  MapModuleResourceMgr::SetResourceManagerImpl(&counting);
  counting.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
  counting.files["maps/small/mapData1.bytes"] = HRX::Map::tools::MapWriter::Write(*SmallMap(100, 100));
  Map* map = MapManager::LoadMap("small");
  ASSERT_NE(map, nullptr);
  MapManager::UnloadMap("small");
  EXPECT_EQ(Map::currentMap(), nullptr);
  // Released exactly once, under the map's name.
  EXPECT_EQ(counting.released, std::vector<std::string>{"small"});
}

TEST_F(MapObjectsTest, MapDataFromTheRootRecord) {
  InitCameras();
  auto data = SmallMap(1000, 600);
  // The first level's height of 5 lies below the camera's minimum and is raised to 30; the second
  // keeps its 60.
  data->map.lodConfig.lods = {{"a", 5, false, {}}, {"b", 60, false, {}}};
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
  PutMap("small", *data);
  Map& map = *MapManager::LoadMap("small");
  const MapData& mapData = *map.data();
  // No generation range recorded: the whole map.
  EXPECT_EQ(mapData.mapDataGenerationRange().center, platform::Vector3(500, 0, 300));
  // Extents are half sizes: 1000 by 600 gives 500 and 300, which are also the centre because the
  // map starts at the origin.
  EXPECT_EQ(mapData.mapDataGenerationRange().extents, platform::Vector3(500, 0, 300));
  // Level 0 starts at the active camera setting's minimum height, whatever the file says.
  ASSERT_EQ(mapData.lodManager()->lodCount(), 2);
  EXPECT_EQ(mapData.lodManager()->GetLOD(0)->cameraHeight, 30);
  EXPECT_EQ(mapData.lodManager()->GetLOD(1)->cameraHeight, 60);
  EXPECT_EQ(map.dataFolder(), "maps/small");
  // The zoom is -1 on a map that has only been loaded.
  EXPECT_EQ(map.GetZoom(), -1);
}

TEST_F(MapObjectsTest, AMapThatFailsWhileLoadingLeavesNothingBehind) {
  Map& small = LoadSmall("small");
  auto broken = SmallMap(200, 200);
  broken->globalObstacleManager.obstacleVertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  // Three vertices allow the indices 0 to 2, so 9 makes the load throw.
  broken->globalObstacleManager.obstacleIndices = {0, 1, 9};  // past the vertices
  // Replaces the valid "other" written by LoadSmall; its data is not read until the load below.
  PutMap("other", *broken);
  EXPECT_THROW(MapManager::LoadMap("other"), platform::FormatError);
  EXPECT_EQ(MapManager::FindMap("other"), nullptr);
  // The map that was current before the failed load is still current.
  EXPECT_EQ(Map::currentMap(), &small);
}

TEST_F(MapObjectsTest, ViewMakesPlaceholdersAndDummies) {
  Map& map = LoadSmall();
  platform::SceneObject* dummy = map.view()->LoadGameObject("_Dummy");
  EXPECT_EQ(dummy->Name(), "Dummy");
  // A path without a resource still gives an object, named after the path, so the caller does not
  // get null.
  platform::SceneObject* missing = map.view()->LoadGameObject("models/none");
  EXPECT_EQ(missing->Name(), "models/none");
  EXPECT_EQ(missing->Transform().ChildCount(), 0u);  // the cube marks missing templates on editor maps only
}

}  // namespace
