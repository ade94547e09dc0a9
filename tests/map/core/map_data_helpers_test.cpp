/*
 * Checks map helpers, debug drawing components and bounds measuring against values worked out by
 * hand. Tests that need a map go through a fixture that stores a small map in fake resources; a
 * test then calls Load, which sets up the cameras before it loads the map, so it can also look at
 * the state before any map exists. The remaining fixtures build scene objects directly and call
 * component methods themselves. The current map, the error placeholder and the font material are
 * reached through static members, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "map/core/config/map_records.h"
#include "map/core/curve_config.h"
#include "map/core/debug_shapes.h"
#include "map/core/layer/coordinate_converter.h"
#include "map/core/layer_helper.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/nav/nav_mesh.h"
#include "map/core/obstacles/map_camera_collider.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/core/utils.h"
#include "map/core/world_text.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_view.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/assets/asset.h"
#include "platform/render/mesh.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/text/glyph_atlas.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using platform::Vector3;

TEST(TriangleTypeSettingsTest, FirstTriangleOfEachTypeDecides) {
  const std::uint16_t types[] = {3, 7, 3, 2000, 2001};
  const std::vector<bool> states = {false, true, true, false, false};
  const auto settings = Utils::CreateTriangleTypeSettings(types, states);
  ASSERT_TRUE(settings);
  // Indices run from 0 to 2000: type 2000 takes the last slot, while type 2001 lies beyond the
  // table and gets no entry.
  ASSERT_EQ(settings->size(), 2001u);
  ASSERT_TRUE((*settings)[3]);
  EXPECT_EQ((*settings)[3]->typeID, 3);
  // Triangles 0 and 2 both have type 3, with the states false and true; the entry keeps the false
  // of triangle 0.
  EXPECT_FALSE((*settings)[3]->walkable);
  EXPECT_TRUE((*settings)[7]->walkable);
  EXPECT_FALSE((*settings)[2000]->walkable);
  // A type that no triangle uses leaves an empty slot, so a reader has to test the pointer before
  // using it.
  EXPECT_FALSE((*settings)[0]);
}

TEST(TriangleTypeSettingsTest, NoTrianglesGiveNoTableAndMissingStatesGiveNoEntry) {
  EXPECT_FALSE(Utils::CreateTriangleTypeSettings({}, {}));
  // Three triangles but one state: the triangles without a state are not read past the list.
  const std::uint16_t types[] = {1, 2, 5};
  const auto settings = Utils::CreateTriangleTypeSettings(types, {false});
  ASSERT_TRUE(settings);
  EXPECT_FALSE((*settings)[1]->walkable);
  // Types 2 and 5 belong to triangles 1 and 2, which have no state. Their slots look the same as
  // those of types that never occur.
  EXPECT_FALSE((*settings)[2]);
  EXPECT_FALSE((*settings)[5]);
}

// The list test compares addresses alone, so the overrides return empty results.
struct FakeObstacle : IObstacle {
  std::vector<Vector3> GetWorldSpaceOutlineVertices(PrefabOutlineType) override { return {}; }
  platform::SceneObject* gameObject() override { return nullptr; }
};

TEST(ObstacleListTest, KeepsOrderAndSize) {
  FakeObstacle a, b, c;
  // Neither the order of declaration nor its reverse, so a result that had been reordered would
  // not match by chance.
  const std::vector<FakeObstacle*> list = {&b, &a, &c};
  const std::vector<IObstacle*> obstacles = Utils::ToObstacleList(list);
  EXPECT_EQ(obstacles, (std::vector<IObstacle*>{&b, &a, &c}));
  // A vector doubled from one element would have ended at 4; a capacity of 3 shows room made once
  // for the final size.
  EXPECT_EQ(obstacles.capacity(), 3u);
}

TEST(CoordinateConverterFactoryTest, GridTypeChoosesTheConverter) {
  auto rectangle = Utils::GetMapLayerCoordinateConverter(GridType::Rectangle);
  auto hexagonal = Utils::GetMapLayerCoordinateConverter(GridType::Hexagonal);
  EXPECT_TRUE(dynamic_cast<MapLayerXZRectangleCoordinateConverter*>(rectangle.get()));
  EXPECT_TRUE(dynamic_cast<MapLayerXZHexagonalCoordinateConverter*>(hexagonal.get()));
  // A value without a converter gives null instead of a default converter, so callers have to
  // check the result.
  EXPECT_FALSE(Utils::GetMapLayerCoordinateConverter(static_cast<GridType>(2)));
}

// SetUp only stores the map file and its list entry; each test picks the moment and the camera
// height for loading. Several tests rely on the time before Load, when no map is current.
class MapCameraHelpersTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    auto data = hrx::test::SmallMap(2000, 2000);
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *data);
  }

  // Cameras come first because the tests expect to find them through the loaded map's camera
  // group. The returned map is the one kept in the member below.
  Map& Load(float height) {
    InitCameras(height);
    map = MapManager::LoadMap("small");
    return *map;
  }

  // Borrowed from MapManager: null before Load, and to be cleared by a test that unloads the map.
  Map* map = nullptr;
};

TEST_F(MapCameraHelpersTest, ViewportWidthIsTheFirstCamerasNearPlane) {
  // Without a map there is no camera to measure, and the width falls back to 1.
  EXPECT_EQ(Utils::CalculateViewportWidth(60), 1);
  Load(100);
  const platform::Camera& camera = *map->camera()->firstCamera();
  // The near plane is 2 * near * tan(half the angle) high, and the aspect turns that into a width.
  // 30 is half of the 60 degrees passed in, and the factor converts degrees to radians. With an
  // aspect of 2 and a near plane at 0.5 the width would be about 1.155.
  const float expected = camera.Aspect() * 2 * camera.nearClipPlane * std::tan(30 * 0.017453292f);
  EXPECT_FLOAT_EQ(Utils::CalculateViewportWidth(60), expected);
  EXPECT_GT(Utils::CalculateViewportWidth(90), Utils::CalculateViewportWidth(60));
}

TEST_F(MapCameraHelpersTest, FOVControlFollowsTheHeightOnce) {
  Load(100);
  auto config = std::make_shared<FOVConfig>();
  // Two keys make a straight line: height 150 gives 20 + 40 * 150 / 200 = 50, the value expected
  // at the end of the test.
  config->curve.keys = {{0, 20}, {200, 60}};
  auto& control = platform::SceneObject::Create("fov").AddComponent<FOVControl>();
  MapCameras& group = *map->camera();
  const float height = group.transform()->Position().y;

  control.UpdateFOV();  // no curve yet
  // The height is not remembered while there is no curve; otherwise the first update with a curve
  // would take it for unchanged and skip it.
  EXPECT_EQ(control.mLastCameraHeight, 0);
  EXPECT_EQ(control.GetFOV(height), FOVControl::kDefaultFOV);

  control.config = config;
  control.UpdateFOV();
  EXPECT_FLOAT_EQ(group.fieldOfView(), config->GetFOV(height));
  EXPECT_EQ(control.mLastCameraHeight, height);

  // The same height again leaves a field of view set by someone else alone.
  group.set_fieldOfView(33);
  control.UpdateFOV();
  EXPECT_EQ(group.fieldOfView(), 33);

  // The new height differs from the remembered one, so the curve is applied again and replaces the
  // 33.
  MapCameraMgr::MapCameraRoot()->Transform().SetPosition({0, 150, 0});
  control.UpdateFOV();
  EXPECT_FLOAT_EQ(group.fieldOfView(), 50);
  for (platform::Camera* camera : group.cameras()) EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
}

// A template whose level-0 variant lies among generated templates while its own path does not, and a plain one.
TEST_F(MapCameraHelpersTest, TemplatePathsComeFromLevelZero) {
  EXPECT_EQ(Utils::GetModelTemplatePath(5), std::nullopt);  // no map
  auto data = hrx::test::SmallMap(2000, 2000);
  data->modelTemplates.stringTables = {"m/GeneratedPrefabs/rock_lod0.prefab", "m/GeneratedPrefabs/rock_lod1.prefab"};
  auto rock = std::make_unique<config::ModelTemplate>();
  rock->SetID(5);
  rock->prefabPath = "m/rock.prefab";
  // Positions in the string table, one for each level: level 0 takes entry 0, so template 5
  // resolves to the rock_lod0 path and not to its own prefabPath.
  rock->lodInfo.lodPrefabPathIndices = {0, 1};
  rock->lodInfo.existedLODs = {0, 1};
  data->modelTemplates.modelTemplates.push_back(std::move(rock));
  auto tree = std::make_unique<config::ModelTemplate>();
  tree->SetID(6);
  tree->prefabPath = "m/tree.prefab";
  data->modelTemplates.modelTemplates.push_back(std::move(tree));
  // Replaces the map stored by SetUp. It has to happen before Load, which reads the stored file.
  PutMap("small", *data);
  Load(100);

  EXPECT_EQ(Utils::GetModelTemplatePath(5), "m/GeneratedPrefabs/rock_lod0.prefab");
  // Without level paths the template's own prefabPath is the answer.
  EXPECT_EQ(Utils::GetModelTemplatePath(6), "m/tree.prefab");
  // An unknown id gives the same empty result as having no map at all.
  EXPECT_EQ(Utils::GetModelTemplatePath(7), std::nullopt);
  const ModelTemplateManager& templates = *map->data()->modelTemplateManager();
  // The rock's own path has no generated folder in it, so this answer can only come from the
  // level-0 path.
  EXPECT_TRUE(MapCoreDef::IsModelTemplateGenerated(*templates.FindModelTemplate(5)));
  EXPECT_FALSE(MapCoreDef::IsModelTemplateGenerated(*templates.FindModelTemplate(6)));
}

TEST_F(MapCameraHelpersTest, LODGroupsComeFromTheLayerRecordInOrder) {
  Load(100);
  config::RailwayLayerData record;
  // A record without group data still yields a manager, just an empty one, so callers need no null
  // check for this case.
  EXPECT_TRUE(Utils::CreateLODGroupManager(record)->mGroups.empty());
  record.lodGroupManager = std::make_unique<config::ModelLODGroupManager>();
  // The ids descend, 9 before 4, so groups sorted by id would fail the checks on positions 0 and
  // 1.
  for (auto [id, lod, combine, leader] : {std::tuple{9, 2, true, 40}, std::tuple{4, 1, false, 41}}) {
    auto group = std::make_unique<config::ModelLODGroup>();
    group->SetID(id);
    group->lod = lod;
    group->combineModels = combine;
    group->leaderObjectID = leader;
    record.lodGroupManager->groups.push_back(std::move(group));
  }
  const auto manager = Utils::CreateLODGroupManager(record);
  ASSERT_EQ(manager->mGroups.size(), 2u);
  EXPECT_EQ(manager->mGroups[0]->id(), 9);
  EXPECT_EQ(manager->mGroups[0]->lod(), 2);
  EXPECT_TRUE(manager->mGroups[0]->combineModels());
  EXPECT_EQ(manager->mGroups[0]->leaderObjectID(), 40);
  EXPECT_EQ(manager->mGroups[1]->id(), 4);
  EXPECT_FALSE(manager->mGroups[1]->combineModels());
  EXPECT_EQ(manager->mGroups[1]->leaderObjectID(), 41);
  // Groups are also registered with the loaded map under their id, at the same address the manager
  // holds. That is why a map is loaded first.
  EXPECT_EQ(map->FindObject(9), manager->mGroups[0].get());
  record.lodGroupManager->groups.clear();
}

// A model that shows an object of the test's own.
class ShownModel : public ModelBase {
 public:
  explicit ShownModel(platform::SceneObject& object) { mGameObject = object; }
  // The model lives on the test's stack and only refers to the scene object, so there is nothing
  // to free here.
  void Release() override {}
};

// An object view that shows whatever model the test hands it.
class RegisteredView : public MapObjectView {
 public:
  explicit RegisteredView(const IMapObjectData& object) : MapObjectView(object, nullptr) {}
  void Show(ModelBase* model) { mModel = model; }
  // Forgets the model without deleting it: the test owns it, and deleting a stack object would be
  // undefined behaviour.
  void DestroyModelImpl() override { mModel = nullptr; }
  // Creates nothing, so a view has a model only after Show.
  ModelBase* CreateModelInternal(const IMapObjectData&, int) override { return nullptr; }
  void SetZoom(float, bool) override {}
};

TEST_F(MapCameraHelpersTest, ObjectViewsRegisterWhileTheyLive) {
  Load(100);
  const ModelData house12(12, 0, {0, 0, 0}, platform::IdentityQuaternion(), {1, 1, 1}, nullptr, false);
  auto first = std::make_unique<RegisteredView>(house12);
  EXPECT_EQ(map->GetMapObjectView(12), first.get());
  EXPECT_EQ(map->GetMapObjectGameObject(12), nullptr);  // no model yet
  auto& house = platform::SceneObject::Create("house");
  ShownModel model(house);
  first->Show(&model);
  // The lookup goes from the id to the view, then to its model, then to the model's object; a gap
  // at any step gives null.
  EXPECT_EQ(map->GetMapObjectGameObject(12), &house);
  EXPECT_EQ(map->GetMapObjectGameObject(13), nullptr);

  // A newer view of the same id stays when the older one goes.
  auto second = std::make_unique<RegisteredView>(house12);
  // Id 12 already leads to the second view by now. Erasing by id alone would throw out the live
  // view together with the old one.
  first.reset();
  EXPECT_EQ(map->GetMapObjectView(12), second.get());
  second.reset();
  EXPECT_EQ(map->GetMapObjectView(12), nullptr);

  // A view that goes while no map or another map is current still leaves the registry it joined.
  const ModelData house14(14, 0, {0, 0, 0}, platform::IdentityQuaternion(), {1, 1, 1}, nullptr, false);
  auto third = std::make_unique<RegisteredView>(house14);
  Map::set_currentMap(nullptr);
  // The destructor cannot find the registry through the current map here. If it relied on that, id
  // 14 would keep pointing to a destroyed view.
  third.reset();
  Map::set_currentMap(map);
  EXPECT_EQ(map->GetMapObjectView(14), nullptr);

  // One that outlives its map's view touches nothing.
  const ModelData house15(15, 0, {0, 0, 0}, platform::IdentityQuaternion(), {1, 1, 1}, nullptr, false);
  auto last = std::make_unique<RegisteredView>(house15);
  // The registry goes before the view does, so the view's destructor has to notice that and must
  // not reach for it.
  MapManager::UnloadMap("small");
  last.reset();
  // The map is unloaded, so the fixture's pointer must not be used again.
  map = nullptr;
}

// The view-centre marker is an inactive sphere under the map's root with a black world-space box drawer.
TEST_F(MapCameraHelpersTest, TheViewCentreMarker) {
  Load(100);
  platform::SceneObject* marker = map->view()->viewCenter();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->Name(), "View Center");
  EXPECT_FALSE(marker->ActiveSelf());
  EXPECT_EQ(marker->Transform().Parent(), &map->view()->root()->Transform());
  const auto* sphere = marker->GetComponent<platform::MeshRenderer>();
  ASSERT_TRUE(sphere && sphere->mesh);
  // Extents are half sizes, so this is a sphere of radius 0.5.
  EXPECT_TRUE(Utils::Approximately(sphere->mesh->GetBounds().extents, {0.5f, 0.5f, 0.5f}));
  const auto* drawer = marker->GetComponent<DrawBounds>();
  ASSERT_NE(drawer, nullptr);
  EXPECT_TRUE(drawer->worldSpace);
  EXPECT_EQ(drawer->color, platform::Color(0, 0, 0, 1));
}

class DebugShapesTest : public hrx::test::ClientTest {};

TEST_F(DebugShapesTest, BoxesInWorldOrObjectSpace) {
  auto& object = platform::SceneObject::Create("box");
  object.Transform().SetPosition({10, 0, 0});
  object.Transform().SetLocalScale({2, 2, 2});
  auto& drawer = object.AddComponent<DrawBounds>();
  drawer.bounds = {{1, 0, 0}, {1, 1, 1}};
  // Bounds count as world space by default: the object's position and scale leave them as they
  // are.
  EXPECT_EQ(drawer.WorldBounds(), drawer.bounds);
  drawer.worldSpace = false;
  // In object space the scale applies before the position: 10 + 2 * 1 = 12 for the centre, and 2 *
  // 1 = 2 for each extent.
  EXPECT_TRUE(Utils::Approximately(drawer.WorldBounds().center, {12, 0, 0}));
  EXPECT_TRUE(Utils::Approximately(drawer.WorldBounds().extents, {2, 2, 2}));
}

TEST_F(DebugShapesTest, RendererBoundsAndTheWholeObject) {
  auto& object = platform::SceneObject::Create("house");
  auto& drawer = object.AddComponent<DrawRendererBounds>();
  // No renderer gives no box, as opposed to an empty box at the origin.
  EXPECT_EQ(drawer.RendererBounds(), std::nullopt);
  object.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  auto& chimney = platform::SceneObject::Create("chimney", &object.Transform());
  chimney.Transform().SetLocalPosition({3, 0, 0});
  chimney.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  object.Transform().SetPosition({0, 0, 5});

  ASSERT_TRUE(drawer.RendererBounds());
  // Only the object's own renderer counts here. With the chimney included the centre would lie at
  // x = 1.5.
  EXPECT_TRUE(Utils::Approximately(drawer.RendererBounds()->center, {0, 0, 5}));
  drawer.CalculateBounds();  // not asked to
  EXPECT_EQ(drawer.wholeBounds, platform::Bounds{});
  drawer.calculateBounds = true;
  drawer.CalculateBounds();  // where the object stands
  // The house spans -0.5 to 0.5 in x and the chimney 2.5 to 3.5, so together they reach from -0.5
  // to 3.5. Both move to z = 5 with the parent.
  EXPECT_TRUE(Utils::Approximately(drawer.wholeBounds.Min(), {-0.5f, -0.5f, 4.5f}));
  EXPECT_TRUE(Utils::Approximately(drawer.wholeBounds.Max(), {3.5f, 0.5f, 5.5f}));
}

TEST_F(DebugShapesTest, TheErrorPlaceholderIsOneSphere) {
  // Nothing makes the placeholder on demand; it is null until CreateErrorPrefab has run.
  EXPECT_EQ(MapModuleResourceMgr::errorPlaceholderPrefab(), nullptr);
  MapModuleResourceMgr::CreateErrorPrefab();
  platform::SceneObject* placeholder = MapModuleResourceMgr::errorPlaceholderPrefab();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Name(), "_Sphere");
  const auto* renderer = placeholder->GetComponent<platform::MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->mesh);
  const platform::Mesh& mesh = *renderer->mesh;
  EXPECT_TRUE(Utils::Approximately(mesh.GetBounds().extents, {0.5f, 0.5f, 0.5f}));
  // A cube of the same size would pass the extents check; equal distance from the centre is what
  // makes it a sphere.
  for (const Vector3& v : mesh.Vertices()) EXPECT_NEAR(glm::length(v), 0.5f, 1e-5f);
  EXPECT_EQ(mesh.Normals().size(), mesh.Vertices().size());
  // A second call keeps the first object, so pointers handed out earlier stay valid.
  MapModuleResourceMgr::CreateErrorPrefab();
  EXPECT_EQ(MapModuleResourceMgr::errorPlaceholderPrefab(), placeholder);
}

// A ground outline: four corners joined as lines, scaled to its size, in one flat colour.
TEST_F(DebugShapesTest, GroundOutlines) {
  platform::SceneObject& outline = MapView::CreateBounds(4, 6, platform::Color::Red(), true);
  EXPECT_EQ(outline.Name(), "XZSquareBounds");
  EXPECT_TRUE(outline.ActiveSelf());
  // The size sits in the scale, and the mesh below stays a unit square. Height keeps a scale of 1
  // because the outline is flat.
  EXPECT_EQ(outline.Transform().LocalScale(), Vector3(4, 1, 6));
  const auto* renderer = outline.GetComponent<platform::MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->mesh && renderer->material);
  EXPECT_EQ(renderer->mesh->Vertices(),
            (std::vector<Vector3>{{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}));
  EXPECT_EQ(renderer->mesh->Topology(), platform::MeshTopology::kLines);
  // Each pair of indices is one line; the last pair, 3 and 0, closes the loop.
  EXPECT_EQ(renderer->mesh->Triangles(), (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3, 3, 0}));
  ASSERT_NE(renderer->material->GetShader(), nullptr);
  EXPECT_EQ(renderer->material->GetShader()->Name(), "Vellorn/Color");
  EXPECT_EQ(renderer->material->GetColor(), platform::Color::Red());

  // With false the rectangle starts at the origin instead of lying round it. Here the size is in
  // the vertices, not in a scale.
  const platform::Mesh& corner = MapView::CreateBoundsMesh(2, 3, false);
  EXPECT_EQ(corner.Vertices(), (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}}));
}

// A label on the map: a tilted object whose renderer draws the text's glyphs with the font material.
TEST_F(DebugShapesTest, TextObjectsShowTheirTextInTheWorld) {
  platform::SceneObject& label = Utils::CreateTextGameObject("label", "Moorfell", platform::Color::Red());
  EXPECT_EQ(label.Name(), "label");
  EXPECT_TRUE(platform::ApproximatelyEqual(label.Transform().Rotation(), platform::Euler(70, 0, 0)));
  const auto* renderer = label.GetComponent<platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->material.Get(), &WorldText::DefaultFontMaterial());
  EXPECT_EQ(renderer->material->RenderQueue(), 3100);
  EXPECT_EQ(renderer->material->GetTexture(), &platform::GlyphAtlas::GetTexture());
  auto* text = label.GetComponent<WorldText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Moorfell");
  EXPECT_EQ(text->fontSize, 32);

  // One quad per visible glyph, centred on the object, in the text's colour.
  ASSERT_TRUE(renderer->mesh);
  const platform::Mesh& mesh = *renderer->mesh;
  // Moorfell has 8 letters, each a quad of 4 vertices and two triangles, hence 32 vertices and 48
  // indices.
  EXPECT_EQ(mesh.Vertices().size(), 8u * 4);
  EXPECT_EQ(mesh.Triangles().size(), 8u * 6);
  for (const auto& c : mesh.Colors()) EXPECT_EQ(c, platform::Color32(255, 0, 0, 255));
  const platform::Bounds box = mesh.GetBounds();
  EXPECT_NEAR(box.center.x, 0, 0.3f);
  EXPECT_NEAR(box.center.y, 0, 0.6f);
  const float width = box.extents.x * 2;
  // A glyph is narrower than its font size but not tiny, so the width is bounded by 30% and 100%
  // of eight full-size cells. Exact advances would tie the test to one font.
  EXPECT_GT(width, 8 * 32 * WorldText::kUnitsPerPixel * 0.3f);
  EXPECT_LT(width, 8 * 32 * WorldText::kUnitsPerPixel);

  // A larger size and a longer text widen it; spaces draw nothing. An unchanged text keeps its mesh.
  text->text = "Moor fell";
  text->fontSize = 64;
  text->UpdateMesh();
  // The reference taken earlier still shows the new text, because UpdateMesh refills the same
  // mesh. Nine characters give eight quads, as the space has none.
  EXPECT_EQ(mesh.Vertices().size(), 8u * 4);
  // Twice the font size doubles the width, and the space adds more; 1.9 leaves room for rounding
  // of glyph sizes.
  EXPECT_GT(mesh.GetBounds().extents.x * 2, width * 1.9f);
  // Text and size stay the same, so a changed colour on its own has to count as a reason to
  // rebuild.
  text->color = platform::Color::White();
  text->UpdateMesh();
  EXPECT_EQ(mesh.Colors().front(), platform::Color32(255, 255, 255, 255));

  // Another font lays the text out anew, and the default font takes over again once that font is gone.
  const std::vector<Vector3> withDefaultFont = mesh.Vertices();
  platform::Font* otherFont = platform::Font::FindFile("wqy-microhei.ttc");
  ASSERT_NE(otherFont, nullptr);
  text->font = *otherFont;
  text->UpdateMesh();
  EXPECT_NE(mesh.Vertices(), withDefaultFont);
  // Destroys the font while the text still refers to it. The next update must see that the font is
  // gone, though no field of the text was assigned.
  platform::AssetStore::ReleaseImmediate(otherFont);
  text->UpdateMesh();
  EXPECT_EQ(mesh.Vertices(), withDefaultFont);

  // The last two arguments replace the default tilt of 70 degrees and the default queue of 3100.
  platform::SceneObject& other = Utils::CreateTextGameObject("other", "x", platform::Color::White(), 20, 90, 2000);
  EXPECT_EQ(other.GetComponent<platform::MeshRenderer>()->material.Get(), &WorldText::DefaultFontMaterial());
  EXPECT_EQ(WorldText::DefaultFontMaterial().RenderQueue(), 2000);  // one shared material, as the font has
  EXPECT_TRUE(platform::ApproximatelyEqual(other.Transform().Rotation(), platform::Euler(90, 0, 0)));

  // The text's mesh goes with its object.
  const platform::Handle<platform::Mesh> otherMesh(other.GetComponent<WorldText>()->mesh());
  platform::SceneObject::Destroy(&other);
  EXPECT_FALSE(otherMesh);
  // Each label has a mesh of its own, even though they share the material.
  EXPECT_TRUE(renderer->mesh);
}

class BoundsCalculatorTest : public hrx::test::ClientTest {};

// A mesh collider stands for the object's shape: the first one's box replaces the renderers', later ones widen it,
// and one without a mesh counts for nothing.
TEST_F(BoundsCalculatorTest, MeshCollidersReplaceTheRenderersBox) {
  auto& root = platform::SceneObject::Create("wall");
  root.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  auto& shape = platform::Mesh::Create("shape");
  // Two opposite corners are enough, since only the box of the mesh matters.
  shape.SetVertices({{0, 0, 0}, {4, 2, 1}});
  auto& body = platform::SceneObject::Create("body", &root.Transform());
  body.Transform().SetLocalPosition({10, 0, 0});
  auto& collider = body.AddComponent<MeshCollider>();
  auto& emptyCollider = platform::SceneObject::Create("empty", &root.Transform()).AddComponent<MeshCollider>();
  root.Transform().SetPosition({100, 0, 0});  // measured at the origin

  // Without a mesh on any collider, the renderers decide.
  EXPECT_TRUE(Utils::Approximately(GameObjectBoundsCalculator::CalculateBounds(&root).Max(), {0.5f, 0.5f, 0.5f}));
  collider.sharedMesh = &shape;
  const platform::Bounds alone = GameObjectBoundsCalculator::CalculateBounds(&root);
  // The root's 100 is taken out and the body's 10 stays, so x runs from 10 to 14. Had the
  // renderer's cube still counted, the minimum would be -0.5.
  EXPECT_TRUE(Utils::Approximately(alone.Min(), {10, 0, 0}));
  EXPECT_TRUE(Utils::Approximately(alone.Max(), {14, 2, 1}));

  emptyCollider.sharedMesh = &shape;
  emptyCollider.Transform().SetLocalPosition({0, -5, 0});
  // With false the root's placement stays: the body covers x 110 to 114 and the other collider 100
  // to 104, lowered by 5. Their union is the box checked below.
  const platform::Bounds both = GameObjectBoundsCalculator::CalculateBounds(&root, false);
  EXPECT_TRUE(Utils::Approximately(both.Min(), {100, -5, 0}));
  EXPECT_TRUE(Utils::Approximately(both.Max(), {114, 2, 1}));
}

TEST_F(BoundsCalculatorTest, MeasuresRenderersOfActivePartsWithOrWithoutPlacement) {
  // Null and an object without renderers both give the default box instead of an error.
  EXPECT_EQ(GameObjectBoundsCalculator::CalculateBounds(nullptr), platform::Bounds{});
  auto& root = platform::SceneObject::Create("house");
  EXPECT_EQ(GameObjectBoundsCalculator::CalculateBounds(&root), platform::Bounds{});

  auto& body = platform::SceneObject::Create("body", &root.Transform());
  body.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();  // unit cube round its centre
  auto& chimney = platform::SceneObject::Create("chimney", &root.Transform());
  chimney.Transform().SetLocalPosition({2, 0, 0});
  chimney.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  auto& hidden = platform::SceneObject::Create("hidden", &root.Transform());
  hidden.Transform().SetLocalPosition({50, 0, 0});
  hidden.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  // An active part at x = 50 would push the maximum to 50.5 before scaling.
  hidden.SetActive(false);

  root.Transform().SetPosition({100, 0, 10});
  root.Transform().SetLocalScale({2, 2, 2});
  const platform::Bounds local = GameObjectBoundsCalculator::CalculateBounds(&root);
  // The root's position and scale are both left out, while the children keep their offsets: the
  // chimney ends at 2 + 0.5 = 2.5.
  EXPECT_TRUE(Utils::Approximately(local.Min(), {-0.5f, -0.5f, -0.5f}));
  EXPECT_TRUE(Utils::Approximately(local.Max(), {2.5f, 0.5f, 0.5f}));
  // Measuring at the origin must leave no trace on the object: its position and scale read back
  // unchanged.
  EXPECT_TRUE(Utils::Approximately(root.Transform().Position(), {100, 0, 10}));
  EXPECT_TRUE(Utils::Approximately(root.Transform().LocalScale(), {2, 2, 2}));

  const platform::Bounds placed = GameObjectBoundsCalculator::CalculateBounds(&root, false);
  // Now the scale of 2 and the position count: x runs from 100 - 2 * 0.5 = 99 to 100 + 2 * 2.5 =
  // 105.
  EXPECT_TRUE(Utils::Approximately(placed.Min(), {99, -1, 9}));
  EXPECT_TRUE(Utils::Approximately(placed.Max(), {105, 1, 11}));

  // The rectangle comes from the unplaced box: 2.5 + 0.5 = 3 wide. Here the box spans -0.5 to 0.5
  // in both y and z, so these numbers do not tell which of the two is used.
  const platform::Rect rect = GameObjectBoundsCalculator::CalculateRect(&root);
  EXPECT_NEAR(rect.x, -0.5f, 1e-5f);
  EXPECT_NEAR(rect.y, -0.5f, 1e-5f);
  EXPECT_NEAR(rect.width, 3, 1e-5f);
  EXPECT_NEAR(rect.height, 1, 1e-5f);
}

}  // namespace
