#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_object_data.h"
#include "map/layers/object/map_object_data.h"
#include "map/core/runtime/map_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map_runtime_fixture.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using hrx::test::SmallMap;

// Serves the text files of the map fixture and makes template instances: each path gives an object with one mesh
// renderer whose material is shared by all instances of that path; paths ending in "_lod1.mdl" carry a HideLastLOD
// child. Paths in `missing` cannot be loaded.
class ModelResources : public IMapResourceMgr {
 public:
  explicit ModelResources(hrx::test::FakeMapResources& files) : mFiles(files) {}

  bool Exists(const std::string& path) override { return mFiles.Exists(path); }
  platform::Object* LoadResource(const std::string&, const platform::TypeInfo&) override { return nullptr; }
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    if (missing.contains(path)) return nullptr;
    if (throwing.contains(path)) throw platform::MissingObject("cannot make " + path);
    ++instances[path];
    platform::SceneObject& object = platform::SceneObject::Create(path);
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.mesh = platform::Mesh::Cube();
    renderer.material = &Material(path);
    if (path.ends_with("_lod1.mdl")) {
      platform::SceneObject& marker = platform::SceneObject::Create("marker", &object.Transform());
      marker.AddComponent<HideLastLOD>();
    }
    return &object;
  }
  platform::SceneObject* LoadPrefab(const std::string& path) override {
    if (missing.contains(path)) return nullptr;
    ++prefabLoads[path];
    if (!prefabs.contains(path)) {
      platform::SceneObject& object = *LoadGameObject(path);
      object.Transform().SetLocalPosition({100, 0, 100});
      object.Transform().SetLocalScale({4, 1, 2});
      object.SetActive(false);
      prefabs[path] = &object;
    }
    return prefabs[path].Get();
  }
  platform::Object* LoadMaterial(const std::string&) override { return nullptr; }
  platform::Object* LoadTexture(const std::string&) override { return nullptr; }
  std::optional<platform::Bytes> LoadTextBytes(const std::string& path) override { return mFiles.LoadTextBytes(path); }
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) override {
    return mFiles.LoadTextStream(path);
  }
  void UnloadText(const std::string& path) override { mFiles.UnloadText(path); }
  void UnloadAll(const std::string& name) override { mFiles.UnloadAll(name); }

  platform::Material& Material(const std::string& path) {
    auto& material = materials[path];
    if (!material) material = &platform::Material::Create(*platform::Shader::Find("UI/Default"), path);
    return *material.Get();
  }

  std::set<std::string> missing;
  std::set<std::string> throwing;  // the host fails on these with an exception
  std::map<std::string, int> instances;
  std::map<std::string, int> prefabLoads;
  std::map<std::string, platform::Handle<platform::SceneObject>> prefabs;
  std::map<std::string, platform::Handle<platform::Material>> materials;

 private:
  hrx::test::FakeMapResources& mFiles;
};

class ModelTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    models = std::make_unique<ModelResources>(resources);
    MapModuleResourceMgr::SetResourceManagerImpl(models.get());
  }
  void TearDown() override {
    MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    MapRuntimeTest::TearDown();
  }

  Map& LoadSmall() {
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *SmallMap(1000, 600));
    MapModuleResourceMgr::SetResourceManagerImpl(models.get());
    return *MapManager::LoadMap("small");
  }

  // Variants of a path stem that exist as files.
  void PutVariants(const std::string& stem, std::initializer_list<int> levels) {
    for (int level : levels) resources.Put(stem + std::to_string(level) + ".mdl", "");
  }

  ModelTemplate& MakeTemplate(Map& map, const std::string& path) {
    ModelTemplate* made = map.AddModelTemplate(path, {0, 0, 1, 1}, false, {}, {}, nullptr, 0, false);
    EXPECT_NE(made, nullptr);
    return *made;
  }

  std::unique_ptr<ModelResources> models;
};

// ---- Templates ----

TEST_F(ModelTest, LevelsAreDiscoveredFromThePath) {
  Map& map = LoadSmall();
  PutVariants("Map/tree_lod", {0, 1});
  PutVariants("Map/rock_lod", {0, 2, 3});
  PutVariants("Map/bush_lod", {1});
  resources.Put("Map/tree_lod0_v2.mdl", "");
  resources.Put("Map/TREE_LOD0.mdl", "");
  struct Case {
    std::string path;
    std::string stem;
    std::vector<std::string> paths;  // for the level indices 0 .. count - 1
  };
  const std::vector<Case> cases = {
      {"Map/tree_lod0.mdl", "Map/tree_lod", {"Map/tree_lod0.mdl", "Map/tree_lod1.mdl"}},
      {"Map/rock_lod0.mdl", "Map/rock_lod", {"Map/rock_lod0.mdl", "Map/rock_lod0.mdl", "Map/rock_lod2.mdl"}},
      // A level index below the first existing level takes that first level.
      {"Map/bush_lod1.mdl", "Map/bush_lod", {"Map/bush_lod1.mdl"}},
      {"Map/tree_lod0_v2.mdl", "Map/tree_lod0_v2.mdl", {}},
      {"Map/TREE_LOD0.mdl", "Map/TREE_LOD0.mdl", {}},
      {"Map/gone_lod0.mdl", "Map/gone_lod0.mdl", {}},
  };
  for (const Case& c : cases) {
    ModelTemplate& t = MakeTemplate(map, c.path);
    EXPECT_EQ(t.prefabPath(), c.stem) << c.path;
    ASSERT_EQ(t.lodCount(), static_cast<int>(c.paths.size())) << c.path;
    for (std::size_t k = 0; k < c.paths.size(); ++k) EXPECT_EQ(t.GetLODPrefabPath(static_cast<int>(k)), c.paths[k]);
    EXPECT_EQ(t.GetLODPrefabPath(-1), c.stem);
    EXPECT_EQ(t.GetLODPrefabPath(5), c.paths.empty() ? c.stem : c.paths.back()) << "past the list: the last entry";
  }
  ModelTemplate* rock = map.FindModelTemplate("Map/rock_lod0.mdl");
  ASSERT_NE(rock, nullptr);
  EXPECT_TRUE(rock->ExistLOD(3));
  EXPECT_FALSE(rock->ExistLOD(1));
  EXPECT_EQ(rock->GetNearestLODSmallerThan(2), 0);
  EXPECT_EQ(rock->GetNearestLODSmallerThan(0), -1);

  rock->ReplacePrefab("Map/stone.mdl");
  EXPECT_EQ(rock->lodCount(), 0);
  EXPECT_EQ(rock->GetLODPrefabPath(1), "Map/stone.mdl");
}

// Tile children are map objects of their tile; the template manager finds them by path only through a tile that
// has levels.
TEST_F(ModelTest, TileChildrenAreFoundByPathOnlyThroughATileWithLevels) {
  auto data = SmallMap(1000, 600);
  auto& templates = data->modelTemplates;
  templates.stringTables = {"Map/leaf.mdl", "Map/stone.mdl", "Map/tile_b.mdl"};
  const auto tile = [](std::int32_t id, std::string path, std::vector<std::int16_t> children,
                       std::vector<std::int32_t> levels) {
    auto record = std::make_unique<config::ModelTemplate>();
    record->SetID(id);
    record->prefabPath = std::move(path);
    record->isTileModelTemplate = true;
    config::ModelTemplateChildrenPrefabInfo level;
    level.childrenPrefabPathIndices = std::move(children);
    const std::size_t n = level.childrenPrefabPathIndices.size();
    level.childrenPrefabBounds.assign(n, {0, 0, 1, 1});
    level.childrenPrefabTileObjectType.assign(n, TileObjectType::StaticObject);
    level.childrenPrefabPosition.assign(n, {0, 0, 0});
    level.childrenPrefabScalingIndex.assign(n, -1);
    level.childrenPrefabRotationIndex.assign(n, -1);
    record->childrenPrefabs = std::vector{level};
    record->lodInfo.existedLODs = levels;
    record->lodInfo.lodPrefabPathIndices.assign(levels.size(), 2);
    return record;
  };
  templates.modelTemplates.push_back(tile(30, "Map/tile_a.mdl", {0, 1}, {}));  // no levels
  templates.modelTemplates.push_back(tile(31, "Map/tile_b.mdl", {1}, {0}));     // level 0
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
  PutMap("small", *data);
  Map& map = *MapManager::LoadMap("small");

  ModelTemplate* a = map.FindModelTemplate("Map/tile_a.mdl");
  ModelTemplate* b = map.FindModelTemplate("Map/tile_b.mdl");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetChildrenModelTemplates(0).size(), 1u);
  ASSERT_EQ(a->GetChildrenModelTemplates(0).size(), 2u);
  ModelTemplate* leaf = a->GetChildrenModelTemplates(0)[0];
  ModelTemplate* stone = a->GetChildrenModelTemplates(0)[1];
  EXPECT_EQ(b->GetChildrenModelTemplates(0), std::vector<ModelTemplate*>{stone});  // one template per child path
  EXPECT_LT(leaf->id(), 0);
  EXPECT_EQ(map.FindObject(leaf->id()), leaf);
  EXPECT_EQ(map.FindModelTemplate("Map/leaf.mdl"), nullptr);  // only tile_a holds it, and it has no levels
  EXPECT_EQ(map.FindModelTemplate("Map/stone.mdl"), stone);   // tile_b enters it for its level 0
  MapManager::UnloadMap("small");  // the children go with their tiles
  EXPECT_EQ(Map::currentMap(), nullptr);
}

TEST_F(ModelTest, TemplatesMadeOnDemandAreSharedByPathAndRecordedPerObject) {
  Map& map = LoadSmall();
  ModelTemplate* first = map.GetOrCreateModelTemplate(7, "Map/hut.mdl", false, false);
  ASSERT_NE(first, nullptr);
  EXPECT_LT(first->id(), 0) << "run-time ids";
  EXPECT_EQ(map.FindObject(first->id()), first);
  // The mesh is a unit cube at the template's origin, measured with the prefab's own placement reset.
  EXPECT_EQ(first->bounds(), (platform::Rect{-0.5f, -0.5f, 1, 1}));
  EXPECT_EQ(map.GetOrCreateModelTemplate(0, "Map/hut.mdl", false, false), first);
  EXPECT_EQ(models->prefabLoads["Map/hut.mdl"], 1);
  EXPECT_EQ(map.GetEntityModelTemplate(7), first);
  EXPECT_EQ(map.GetEntityModelTemplate(0), nullptr) << "object id 0 records nothing";

  models->missing.insert("Map/none.mdl");
  EXPECT_EQ(map.GetOrCreateModelTemplate(8, "Map/none.mdl", false, false), nullptr);
  EXPECT_EQ(map.GetEntityModelTemplate(8), nullptr);
  EXPECT_EQ(map.GetOrCreateModelTemplate(8, "", false, false), nullptr);

  ModelTemplateManager& manager = *map.data()->modelTemplateManager();
  EXPECT_EQ(manager.GetUsedModelTemplates(), std::vector<ModelTemplate*>{first});
  manager.SetObjectUsedModelTemplate(7, nullptr);
  EXPECT_TRUE(manager.GetUsedModelTemplates().empty());

  EXPECT_EQ(map.AddModelTemplate("Map/hut.mdl", {}, false, {}, {}, nullptr, 0, false), nullptr);
  const std::size_t count = manager.modelTemplates().size();
  manager.AddModelTemplate(std::make_shared<ModelTemplate>(first->id(), "Map/other.mdl", platform::Rect{}, false,
                                                           ModelTemplate::Children{}, ModelTemplate::ChildTransforms{},
                                                           nullptr, false));
  EXPECT_EQ(manager.modelTemplates().size(), count) << "a second template of an id changes nothing";
  EXPECT_EQ(manager.FindModelTemplate("Map/other.mdl"), nullptr);
}

// Making a template a tile template takes its level-0 path as its path and drops the child placements; a manager-side
// path change moves the path entry whatever kind the template is.
TEST_F(ModelTest, TileFlagAndPathReplacementRediscoverLevels) {
  Map& map = LoadSmall();
  PutVariants("Map/wall_lod", {0, 1});
  PutVariants("Map/gate_lod", {0});
  ModelTemplate::ChildTransforms placements(2);
  placements[0].push_back(ChildPrefabTransform{});
  ModelTemplate* wall =
      map.AddModelTemplate("Map/wall_lod0.mdl", {0, 0, 1, 1}, false, {}, placements, nullptr, 0, false);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->prefabPath(), "Map/wall_lod");
  EXPECT_TRUE(wall->GetChildrenModelTemplates(0).empty());
  EXPECT_TRUE(wall->GetChildrenModelTemplates(-1).empty());
  EXPECT_TRUE(wall->GetChildrenModelTemplates(7).empty());

  // Asking for a tile template of a known path converts the template in place.
  EXPECT_EQ(map.GetOrCreateModelTemplate(3, "Map/wall_lod0.mdl", true, false), wall);
  EXPECT_TRUE(wall->isTileModelTemplate());
  EXPECT_TRUE(wall->childrenPrefabInfo().empty());
  EXPECT_EQ(wall->prefabPath(), "Map/wall_lod");
  EXPECT_EQ(wall->lodCount(), 2);
  EXPECT_EQ(models->prefabLoads["Map/wall_lod0.mdl"], 0) << "a known template loads nothing";

  ModelTemplateManager& manager = *map.data()->modelTemplateManager();
  // A tile template keeps its own path and levels; only the path entry moves.
  manager.ReplaceModelTemplatePrefab("Map/wall_lod0.mdl", "Map/gate_lod0.mdl");
  EXPECT_EQ(wall->prefabPath(), "Map/wall_lod");
  EXPECT_EQ(manager.FindModelTemplate("Map/gate_lod0.mdl"), wall);
  EXPECT_EQ(manager.FindModelTemplate("Map/wall_lod0.mdl"), nullptr);

  ModelTemplate& hut = MakeTemplate(map, "Map/hut.mdl");
  manager.ReplaceModelTemplatePrefab("Map/hut.mdl", "Map/gate_lod0.mdl");
  EXPECT_EQ(hut.prefabPath(), "Map/gate_lod");
  EXPECT_EQ(hut.GetLODPrefabPath(3), "Map/gate_lod0.mdl");
  EXPECT_EQ(manager.FindModelTemplate("Map/gate_lod0.mdl"), &hut);
  manager.ReplaceModelTemplatePrefab("Map/none.mdl", "Map/hut.mdl");
  EXPECT_EQ(manager.FindModelTemplate("Map/hut.mdl"), nullptr);
}

TEST(TickerTest, RunsUpToItsDuration) {
  Ticker ticker;
  EXPECT_EQ(ticker.percentage(), 0) << "no duration";
  ticker.Start(1);
  EXPECT_FALSE(ticker.Update(0.4f));
  EXPECT_FLOAT_EQ(ticker.percentage(), 0.4f);
  EXPECT_FALSE(ticker.Update(0.4f));
  EXPECT_TRUE(ticker.Update(0.4f));
  EXPECT_EQ(ticker.mTimer, 1) << "the timer stops at the duration";
  EXPECT_EQ(ticker.percentage(), 1);
  EXPECT_TRUE(ticker.Update(0));
  ticker.Start(2);
  EXPECT_EQ(ticker.percentage(), 0) << "a restart begins again";
  EXPECT_TRUE(ticker.Update(2));
}

// What moves the object locally after its first frame is put back at the next frame; changes below the thresholds
// stay, and so does a move of the parent.
TEST_F(ModelTest, StaticLocalObjectPutsItsLocalPlacementBack) {
  platform::SceneObject& parent = platform::SceneObject::Create("parent");
  platform::SceneObject& child = platform::SceneObject::Create("child", &parent.Transform());
  platform::Transform& t = child.Transform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalScale({2, 2, 2});
  child.AddComponent<StaticLocalObject>();
  StepFrame();

  const platform::Quaternion turned = glm::angleAxis(glm::radians(30.0f), platform::Vector3{0, 1, 0});
  t.SetLocalPosition({5, 5, 5});
  t.SetLocalScale({1, 1, 1});
  t.SetLocalRotation(turned);
  parent.Transform().SetPosition({100, 0, 0});
  StepFrame();
  EXPECT_EQ(t.LocalPosition(), (platform::Vector3{1, 2, 3}));
  EXPECT_EQ(t.LocalScale(), (platform::Vector3{2, 2, 2}));
  EXPECT_GT(glm::dot(t.LocalRotation(), platform::Quaternion(1, 0, 0, 0)), 0.999999f);
  EXPECT_EQ(t.Position(), (platform::Vector3{101, 2, 3}));

  t.SetLocalPosition({1, 2, 3.000001f});
  StepFrame();
  EXPECT_EQ(t.LocalPosition(), (platform::Vector3{1, 2, 3.000001f})) << "below the threshold";
}

TEST_F(ModelTest, TheMapDestroysItsTemplatesWhenItUnloads) {
  Map& map = LoadSmall();
  const std::int32_t id = MakeTemplate(map, "Map/hut.mdl").id();
  ASSERT_NE(map.FindObject(id), nullptr);
  MapManager::UnloadMap("small");
  EXPECT_EQ(Map::currentMap(), nullptr);
}

// ---- The loading queue ----

// A task that advances the clock as if its load took `cost` seconds, and records the order of loading.
class TimedTask : public ModelLoadingTask {
 public:
  TimedTask(std::int32_t id, float priority, double cost, platform::ManualClock& clock, std::vector<int>& order,
            int& destroyed)
      : mCost(cost), mClock(clock), mOrder(order), mDestroyed(destroyed) {
    mTaskID = id;
    mPriority = priority;
    mLoadFinishedCallback = [this](ModelBase* model, bool ok) {
      EXPECT_EQ(model, nullptr);
      EXPECT_FALSE(ok);
      mOrder.push_back(mTaskID);
    };
  }
  void OnDestroy() override { ++mDestroyed; }

 protected:
  ModelBase* LoadImpl() override {
    mClock.AdvanceSeconds(mCost);
    return nullptr;
  }

 private:
  double mCost;
  platform::ManualClock& mClock;
  std::vector<int>& mOrder;
  int& mDestroyed;
};

// A map object the tasks are for.
class Target : public BaseObject {
 public:
  explicit Target(std::int32_t id) : BaseObject(id, kAddToObjectList) {}
  void OnDestroy() override {}
};

TEST_F(ModelTest, TasksLoadInPriorityOrderNewestFirstAmongEquals) {
  LoadSmall();
  std::vector<std::unique_ptr<Target>> targets;
  for (int id = 1; id <= 3; ++id) targets.push_back(std::make_unique<Target>(id));
  std::vector<int> order;
  int destroyed = 0;
  TimedTask a(1, 1, 0, Clock(), order, destroyed);
  TimedTask b(2, 1, 0, Clock(), order, destroyed);
  TimedTask c(3, 0, 0, Clock(), order, destroyed);
  TimedTask again(1, -5, 0, Clock(), order, destroyed);
  ModelLoadingTaskManager queue;
  EXPECT_TRUE(queue.AddTask(&a));
  EXPECT_TRUE(queue.AddTask(&b));
  EXPECT_TRUE(queue.AddTask(&c));
  EXPECT_FALSE(queue.AddTask(&again));
  EXPECT_EQ(destroyed, 1) << "the refused task is destroyed";
  queue.CancelTask(99);
  EXPECT_EQ(queue.taskCount(), 3u);
  queue.Update();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(destroyed, 1) << "loaded tasks are not destroyed";
}

TEST_F(ModelTest, TheQueueKeepsToItsFrameBudget) {
  Map& map = LoadSmall();
  std::vector<std::unique_ptr<Target>> targets;
  for (int id = 1; id <= 10; ++id) targets.push_back(std::make_unique<Target>(id));
  std::vector<int> order;
  int destroyed = 0;
  std::vector<std::unique_ptr<TimedTask>> tasks;
  for (int id = 1; id <= 10; ++id) {
    tasks.push_back(std::make_unique<TimedTask>(id, static_cast<float>(id), 0.001, Clock(), order, destroyed));
    map.loadingTaskManager()->AddTask(tasks.back().get());
  }
  // The map drains its queue in its own update, once a frame.
  StepFrame();
  map.Update();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  map.loadingTaskManager()->CancelTask(3);
  EXPECT_EQ(destroyed, 1);
  StepFrame();
  map.Update();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5}));

  // A task whose object is gone is dropped at its turn, without a callback; instant loads all go in one frame.
  targets[5].reset();
  ModelLoadingTaskManager instant;
  std::vector<std::unique_ptr<TimedTask>> quick;
  for (int id = 1; id <= 10; ++id) {
    quick.push_back(std::make_unique<TimedTask>(id, 0, 0, Clock(), order, destroyed));
    instant.AddTask(quick.back().get());
  }
  order.clear();
  instant.Update();
  EXPECT_EQ(order, (std::vector<int>{10, 9, 8, 7, 5, 4, 3, 2, 1}));

  // What the map still has queued when it goes is given back, unloaded.
  order.clear();
  const int before = destroyed;
  MapManager::UnloadMap("small");
  EXPECT_EQ(destroyed - before, 5);
  EXPECT_TRUE(order.empty());
}

// ---- Models ----

// A record naming a template by id only, placed at (10, 0, 20) with scale 2.
class PlacedObject : public ModelData {
 public:
  PlacedObject(std::int32_t id, std::int32_t modelTemplateID)
      : ModelData(id, kAddToObjectList, {10, 0, 20}, {1, 0, 0, 0}, {2, 2, 2}, nullptr, false),
        mTemplate(modelTemplateID) {}
  std::int32_t GetModelTemplateID() const override { return mTemplate; }

 private:
  std::int32_t mTemplate;
};

// A load that throws leaves the queue, goes back to its pool and lets the next frame go on with the rest.
TEST_F(ModelTest, ALoadThatThrowsLeavesTheQueue) {
  Map& map = LoadSmall();
  PutVariants("Map/mill_lod", {0});
  const std::int32_t templateID = MakeTemplate(map, "Map/mill_lod0.mdl").id();
  ModelLODGroup group(600);
  PlacedObject broken(21, 98765);  // names no template
  PlacedObject fine(22, templateID);
  std::vector<ModelBase*> loaded;
  const auto keep = [&](ModelBase* model, bool) { loaded.push_back(model); };
  ModelLoadingTaskManager& queue = *map.loadingTaskManager();
  queue.AddTask(GroupLODModelLoadingTask::Require(21, keep, 0, 0, &group, false));
  queue.AddTask(GroupLODModelLoadingTask::Require(22, keep, 1, 0, &group, false));
  EXPECT_THROW(queue.Update(), platform::MissingObject);
  EXPECT_FALSE(queue.ContainsTask(21));
  EXPECT_TRUE(queue.ContainsTask(22));
  queue.Update();
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_NE(loaded[0]->gameObject(), nullptr);
  loaded[0]->Release();
}

TEST_F(ModelTest, GroupMembersAtTheGroupLevelShareTheLeadersModel) {
  Map& map = LoadSmall();
  PutVariants("Map/house_lod", {0, 1});
  const std::int32_t templateID = MakeTemplate(map, "Map/house_lod0.mdl").id();
  ModelLODGroup group(500);
  group.set_lod(1);
  group.set_combineModels(true);
  PlacedObject member(11, templateID);
  PlacedObject leader(12, templateID);

  std::vector<ModelBase*> loaded;
  const auto keep = [&](ModelBase* model, bool ok) {
    EXPECT_TRUE(ok);
    loaded.push_back(model);
  };
  ModelLoadingTaskManager& queue = *map.loadingTaskManager();
  queue.AddTask(GroupLODModelLoadingTask::Require(11, keep, 0, 1, &group, false));
  queue.AddTask(GroupLODModelLoadingTask::Require(12, keep, 1, 1, &group, true));
  queue.AddTask(GroupLODModelLoadingTask::Require(11, keep, 2, 0, &group, false));  // refused: 11 is queued
  auto* other = GroupLODModelLoadingTask::Require(11, keep, 2, 0, &group, false);
  while (queue.taskCount() > 0) queue.Update();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->gameObject(), nullptr);
  EXPECT_EQ(loaded[0]->scaling(), (platform::Vector3{2, 2, 2}));
  ASSERT_NE(loaded[1]->gameObject(), nullptr);
  EXPECT_EQ(loaded[1]->gameObject()->Name(), "Map/house_lod1.mdl");

  // The same member at another level has its own instance.
  ASSERT_TRUE(queue.AddTask(other));
  queue.Update();
  ASSERT_EQ(loaded.size(), 3u);
  ASSERT_NE(loaded[2]->gameObject(), nullptr);
  EXPECT_EQ(loaded[2]->gameObject()->Name(), "Map/house_lod0.mdl");

  // Released instances go back to the view's pool and come out again for the next model of the path.
  platform::SceneObject* instance = loaded[2]->gameObject();
  for (ModelBase* model : loaded) model->Release();
  EXPECT_FALSE(instance->ActiveSelf());
  ModelBase* reused = ReusableModel::Require(templateID, 0, {}, {1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(reused->gameObject(), instance);
  EXPECT_TRUE(instance->ActiveSelf());
  reused->Release();
  EXPECT_THROW(ReusableModel::Require(12345, 0, {}, {1, 1, 1}, {1, 0, 0, 0}), platform::MissingObject);
}

// The level switch of a crossfade model follows the camera height as the camera rises frame by frame.
TEST_F(ModelTest, CrossfadeRunsBetweenItsHeightsAndHidesTheMarkerAtTheTop) {
  Map& map = LoadSmall();
  PutVariants("Map/tower_lod", {0, 1});
  const std::int32_t templateID = MakeTemplate(map, "Map/tower_lod0.mdl").id();
  CrossfadeModel* fade = CrossfadeModel::Require(templateID, -3, 1, 100, 200, true, {5, 0, 5}, {1, 1, 1}, {1, 0, 0, 0});
  ASSERT_EQ(CrossfadeModel::activeModels(), std::vector<CrossfadeModel*>{fade});
  EXPECT_EQ(fade->mCurrentLOD, 0) << "a negative current level starts at 0";
  platform::Material& oldMaterial = models->Material("Map/tower_lod0.mdl");
  platform::Material& newMaterial = models->Material("Map/tower_lod1.mdl");
  HideLastLOD* marker = fade->mHideLastLOD.Get();
  ASSERT_NE(marker, nullptr);

  struct Step {
    float height;
    float newAlpha;
    bool markerActive;
  };
  for (const Step& step : {Step{50, 0, true}, Step{125, 0.25f, true}, Step{199.9f, 0.999f, true}, Step{200, 1, false},
                           Step{199.99f, 0.9999f, true}, Step{400, 1, false}}) {
    StepFrame();
    CrossfadeModel::UpdateAll(step.height);
    EXPECT_NEAR(newMaterial.GetFloat("_Alpha"), step.newAlpha, 1e-4) << step.height;
    EXPECT_NEAR(oldMaterial.GetFloat("_Alpha"), 1 - step.newAlpha, 1e-4) << step.height;
    EXPECT_EQ(marker->Owner().ActiveSelf(), step.markerActive) << step.height;
  }
  // Within 1e-4 of the last height nothing runs.
  newMaterial.SetFloat("_Alpha", 0.5f);
  CrossfadeModel::UpdateAll(400.00005f);
  EXPECT_EQ(newMaterial.GetFloat("_Alpha"), 0.5f);

  platform::SceneObject* carrier = fade->gameObject();
  fade->Release();
  EXPECT_TRUE(CrossfadeModel::activeModels().empty());
  EXPECT_FALSE(carrier->ActiveSelf());

  // A fade made while the camera stands still starts where the camera is, not where an earlier fade left the
  // shared materials.
  newMaterial.SetFloat("_Alpha", 0.2f);
  CrossfadeModel* late = CrossfadeModel::Require(templateID, 0, 1, 300, 500, true, {}, {1, 1, 1}, {1, 0, 0, 0});
  EXPECT_NEAR(newMaterial.GetFloat("_Alpha"), 0.5f, 1e-4) << "the camera last stood at 400";
  EXPECT_NEAR(oldMaterial.GetFloat("_Alpha"), 0.5f, 1e-4);
  late->Release();

  // Equal levels do not fade; without the old level only the new level's instance is made, whole.
  newMaterial.SetFloat("_Alpha", 0.5f);
  CrossfadeModel* still = CrossfadeModel::Require(templateID, 1, 1, 100, 200, false, {}, {1, 1, 1}, {1, 0, 0, 0});
  EXPECT_TRUE(CrossfadeModel::activeModels().empty());
  ASSERT_NE(still->mNewLODGameObject.Get(), nullptr);
  EXPECT_EQ(still->mNewLODGameObject->Transform().Parent(), &still->gameObject()->Transform());
  EXPECT_EQ(still->mCurrentLODGameObject.Get(), nullptr);
  EXPECT_EQ(newMaterial.GetFloat("_Alpha"), 1);
  still->Release();
  // With it, the one instance is the old level's.
  CrossfadeModel* kept = CrossfadeModel::Require(templateID, 1, 1, 100, 200, true, {}, {1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(kept->mNewLODGameObject.Get(), nullptr);
  EXPECT_NE(kept->mCurrentLODGameObject.Get(), nullptr);
  kept->Release();
  CrossfadeModel* single = CrossfadeModel::Require(templateID, 0, 1, 100, 200, false, {}, {1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(single->mCurrentLODGameObject.Get(), nullptr);
  EXPECT_NE(single->mNewLODGameObject.Get(), nullptr);
  single->Release();
}

// When the host fails to make an instance, the model being made gives back what it took: no fading entry is left
// naming a handle that went back to its pool.
TEST_F(ModelTest, AModelWhoseInstanceCannotBeMadeLeavesNothingBehind) {
  Map& map = LoadSmall();
  PutVariants("Map/barn_lod", {0, 1});
  const std::int32_t templateID = MakeTemplate(map, "Map/barn_lod0.mdl").id();
  models->throwing.insert("Map/barn_lod0.mdl");
  EXPECT_THROW(CrossfadeModel::Require(templateID, 1, 0, 100, 200, true, {}, {1, 1, 1}, {1, 0, 0, 0}),
               platform::MissingObject);
  EXPECT_THROW(CrossfadeModel::Require(templateID, 0, 1, 100, 200, true, {}, {1, 1, 1}, {1, 0, 0, 0}),
               platform::MissingObject);
  EXPECT_TRUE(CrossfadeModel::activeModels().empty());
  StepFrame();
  CrossfadeModel::UpdateAll(150);  // would reach a handle given back, were it still listed
  EXPECT_THROW(ReusableModel::Require(templateID, 0, {}, {1, 1, 1}, {1, 0, 0, 0}), platform::MissingObject);

  models->throwing.clear();
  CrossfadeModel* fade = CrossfadeModel::Require(templateID, 0, 1, 100, 200, true, {}, {1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(CrossfadeModel::activeModels(), std::vector<CrossfadeModel*>{fade});
  fade->Release();
}

// The map's own frame update fades its models at the camera height: the camera climbs 40 m a frame through the
// fade between 100 m and 200 m, then stops.
TEST_F(ModelTest, TheMapFadesModelsAsTheCameraClimbsFrameByFrame) {
  InitCameras(20);
  Map& map = LoadSmall();
  PutVariants("Map/silo_lod", {0, 1});
  const std::int32_t templateID = MakeTemplate(map, "Map/silo_lod0.mdl").id();
  CrossfadeModel* fade = CrossfadeModel::Require(templateID, 0, 1, 100, 200, false, {}, {1, 1, 1}, {1, 0, 0, 0});
  platform::Material& material = models->Material("Map/silo_lod1.mdl");
  HideLastLOD* marker = fade->mHideLastLOD.Get();
  ASSERT_NE(marker, nullptr);
  struct Frame {
    float height;
    float alpha;
    bool markerActive;
  };
  for (const Frame& frame : {Frame{60, 0, true}, Frame{100, 0, true}, Frame{140, 0.4f, true}, Frame{180, 0.8f, true},
                             Frame{220, 1, false}, Frame{220, 1, false}, Frame{180, 0.8f, true}}) {
    MapCameraMgr::MoveCamera({0, frame.height, 0}, true);
    StepFrame();
    map.Update();
    EXPECT_NEAR(material.GetFloat("_Alpha"), frame.alpha, 1e-5) << frame.height;
    EXPECT_EQ(marker->Owner().ActiveSelf(), frame.markerActive) << frame.height;
    EXPECT_EQ(CrossfadeModel::lastUpdateCameraHeight(), frame.height);
  }
  fade->Release();
}

TEST_F(ModelTest, OptimizedPoolKeepsHeightFlagsApartAndMakesOneMasterPerPair) {
  LoadSmall();
  std::vector<std::pair<std::int32_t, int>> created;
  OptimizedGameObjectPool pool(
      [&](std::int32_t id, int lod) {
        created.emplace_back(id, lod);
        return &platform::SceneObject::Create("master");
      },
      false, false, true);
  platform::SceneObject* low = pool.Require(1, 2, false);
  platform::SceneObject* high = pool.Require(1, 2, true);
  pool.Require(1, 3, false);
  EXPECT_EQ(created, (std::vector<std::pair<std::int32_t, int>>{{1, 0}, {1, 0}})) << "level 0 once per pair";
  EXPECT_TRUE(low->ActiveSelf());
  pool.Release(1, 2, high, true);
  EXPECT_FALSE(high->ActiveSelf());
  platform::SceneObject* withoutHeight = pool.Require(1, 2, false);
  EXPECT_NE(withoutHeight, high);
  EXPECT_EQ(pool.Require(1, 2, true), high);
  pool.Release(1, 2, nullptr, true);
  platform::SceneObject& stranger = platform::SceneObject::Create("stranger");
  EXPECT_THROW(pool.Release(9, 0, &stranger, false), platform::MissingKey);
  pool.Clear();
  EXPECT_TRUE(low->ActiveSelf()) << "instances handed out are left alone";
}

}  // namespace
