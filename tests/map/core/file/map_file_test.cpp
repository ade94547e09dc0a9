/*
 * Tests the map file reader with bytes from two sources: sections spelled out by hand, which fix
 * the stored layout independently of the writer, and the output of MapWriter, which must survive
 * reading and writing again. Records go through MapWriter::Write to bytes and through Read back to
 * a root, where Layer picks out a record by type. Hand-made sections are hung into a written frame
 * by patching their slot in the section table. Reading also fills a shared id registry, and the
 * last test swaps the global resource manager and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "fake_resources.h"
#include "map/core/file/map_binary_importer.h"
#include "map/core/map_module.h"
#include "map/core/utils.h"
#include "map_writer.h"
#include "platform/core/console.h"
#include "sample_map.h"
#include "support/client_test.h"

namespace {

using namespace HRX::Map;
using config::MapDataSectionType;
using platform::Bytes;
using tools::MapWriter;
using tools::MapWriterOptions;
using T = MapDataSectionType;

using MapFileTest = hrx::test::ClientTest;

// Goes straight to LoadFromBytes, which raises on a damaged file, so a test sees the error itself.
// MapBinaryImporterManager::Load instead answered the failures tried at the end of this file with
// an empty root. The path is only a name here; no file of that name is opened.
std::unique_ptr<config::VellornData> Read(const Bytes& bytes) {
  return MapBinaryImporterManager::LoadFromBytes(bytes, "maps/test/mapData1.bytes");
}

// Returns the first layer whose dynamic type is Record or derives from it, or null when there is
// none. The pointer is owned by the root, so the root has to be kept in a variable for as long as
// the record is used.
template <typename Record>
const Record* Layer(const config::VellornData& data) {
  for (const auto& layer : data.map.mapLayers) {
    if (auto* record = dynamic_cast<const Record*>(layer.get())) return record;
  }
  return nullptr;
}

// The smallest root the tests start from: no layers, and major version 2, which the reader
// accepts. A file with major version 3 is refused, as the facade test shows.
std::unique_ptr<config::VellornData> EmptyRoot() {
  return std::make_unique<config::VellornData>(config::MapWideValues{}, config::BackgroundSetting{}, Version(2, 0));
}

// Builds items that differ from one another, so that a swapped or shifted item shows up. Lods(2)
// gives zooms 0 and 1, shader LODs 300 and 301 and tile counts 4 and 5; item 0 alone uses a render
// texture and item 1 alone is hidden. Zooms and threshold are exact in a float, so they can be
// compared for equality.
config::MapLayerLODConfig Lods(int count) {
  config::MapLayerLODConfig lod;
  // A fresh config already holds one default item, which would otherwise stay in front and make
  // the count one too high.
  lod.lodConfigs.clear();
  for (int i = 0; i < count; ++i) {
    lod.lodConfigs.push_back({.changeZoom = static_cast<float>(i), .changeZoomThreshold = 0.25f, .hideObject = i == 1,
                              .shaderLOD = 300 + i, .useRenderTexture = i == 0,
                              .flag = config::MapLayerLODConfigFlag::UseMeterThreshold, .terrainLODTileCount = 4 + i});
  }
  return lod;
}

// A map with every kind of record the sample map does not have.
std::unique_ptr<config::VellornData> KitchenSink() {
  // Other tests rely on details of this map: the facade test expects exactly four layers, the
  // importer test expects no blend ground layer, and EveryRecordKindRoundTrips checks single
  // values. Adding a second ground kind would break the round trips, because the reader takes only
  // one of them.
  auto data = EmptyRoot();
  data->setting.dataFolder = "maps/sink";
  data->map.width = 400;
  data->map.height = 300;
  data->map.backExtendedSize = 7;
  data->map.farClipOffset = 8;
  data->map.useTerrainHeight = true;
  data->map.groundTileSize = 90;
  data->map.frontTileSize = 45;
  data->map.lodConfig.lods = {{.cameraHeight = 10}, {.cameraHeight = 40}};
  data->map.camera.orthographic = true;
  data->map.camera.orthongonalSize = 12;
  data->map.camera.verticalFov = 33;

  auto& templates = data->modelTemplates;
  templates.stringTables = {"tile/a_lod0", "tile/b_lod0", "tree_lod0"};
  // Two scales and one rotation. The children below refer to them by index, so their scaling
  // indices may be 0 or 1 and their rotation index only 0.
  templates.transformTable = config::TransformTable{{{1, 1, 1}, {2, 2, 2}}, {platform::IdentityQuaternion()}};
  auto tile = std::make_unique<config::ModelTemplate>();
  tile->SetID(30);
  tile->prefabPath = "tiles/t";
  tile->isTileModelTemplate = true;
  config::ModelTemplateChildrenPrefabInfo group;
  // The six lists run in parallel: entry i of each belongs to child i, so all of them need the
  // same length, here two. The values differ between the two children wherever possible, so that
  // mixing them up changes the result.
  group.childrenPrefabPathIndices = {0, 1};
  group.childrenPrefabTileObjectType = {TileObjectType::BigObject, TileObjectType::AlwaysVisible};
  group.childrenPrefabBounds = {{0, 0, 1, 1}, {2, 2, 3, 3}};
  group.childrenPrefabPosition = {{1, 0, 1}, {5, 0, 5}};
  group.childrenPrefabScalingIndex = {1, 0};
  group.childrenPrefabRotationIndex = {0, 0};
  // The same group is stored twice, so reading the second one correctly depends on the first
  // having been consumed to its last byte.
  tile->childrenPrefabs = std::vector{group, group};
  tile->lodInfo.lodPrefabPathIndices = {2};
  tile->lodInfo.existedLODs = {0};
  tile->preload = true;
  templates.modelTemplates.push_back(std::move(tile));

  config::PrefabGroup prefabs;
  prefabs.id = 12;
  // The second path has three sub-group entries and the first has none. The empty string is an
  // entry in its own right: if it were dropped, "g/b2" would no longer be found at index 2.
  prefabs.prefabPaths = {{.prefabPath = "g/a"}, {.prefabPath = "g/b", .subGroupPrefabPaths = {"", "g/b1", "g/b2"}}};
  data->terrainPrefabManager.groups = {prefabs};

  auto borders = std::make_unique<config::CircleBorderLayerData>();
  borders->name = "LayerCircleBorder";
  borders->config = Lods(2);
  borders->combineBorderLOD = 3;
  auto border = std::make_unique<config::CircleBorderData>();
  border->SetID(41);
  border->rotation = platform::Euler(0, 90, 0);
  border->isAlwaysVisibleAtHigherLODs = true;
  borders->objects.push_back(std::move(border));
  borders->SetID(40);
  data->map.mapLayers.push_back(std::move(borders));

  auto lodLayer = std::make_unique<config::LODLayerData>();
  lodLayer->name = "LayerLOD";
  lodLayer->mapWidth = 400;
  lodLayer->mapHeight = 300;
  lodLayer->config = Lods(3);
  lodLayer->SetID(50);
  data->map.mapLayers.push_back(std::move(lodLayer));

  auto grid2 = std::make_unique<config::GridModelLayerData2>();
  grid2->zTileCount = 2;
  grid2->xTileCount = 2;
  // One flag for each of the 2 x 2 cells. This layer kind stores only whether a cell is filled and
  // holds no objects for it.
  grid2->tileIsNotEmpty = {true, false, false, true};
  grid2->config = Lods(1);
  grid2->SetID(60);
  data->map.mapLayers.push_back(std::move(grid2));

  auto simple = std::make_unique<config::SimpleBlendTerrainLayerData>();
  simple->rows = 2;
  simple->cols = 3;
  // Two rows of three columns need six entries. The values 0 and 1 match the two prefab paths in
  // the next line.
  simple->tiles = {0, 1, 0, 1, 1, 0};
  simple->tilePrefabPaths = {"s/a", "s/b"};
  simple->useGeneratedLOD = true;
  simple->layerPosition = {1, 2, 3};
  simple->config = Lods(2);
  simple->SetID(70);
  data->map.mapLayers.push_back(std::move(simple));

  data->cameraCollider.vertices = std::vector<platform::Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  data->cameraCollider.indices = std::vector<std::int32_t>{0, 1, 2};
  data->globalObstacleManager.gridObstacles = Bytes{1, 2, 3};
  data->globalObstacleManager.gridSize = 45;
  data->pluginList.pluginLayerNames = {"Clouds", "Marches"};
  return data;
}

// Reads the whole description into a string. A file that cannot be opened gives an empty string,
// not an error, so the trouble shows up only when the sample map is built from it.
std::string SampleDescription() {
  std::ifstream in(std::string(HRX_SAMPLE_MAPS) + "/sample_world/map.json");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- A file written out by hand, byte by byte ----

TEST_F(MapFileTest, ReadsAFileWrittenByHand) {
  // Offsets count from the start of the file, low byte first: 0x16, 0x01 is 0x0116, or 278. Eight
  // 0xFF bytes are -1 and mark an absent section. The sections lie back to back from 20 + 8 * 23 =
  // 204 on, so adding a byte to one of them moves the offsets of all that follow it.
  const Bytes file = {
      // tag "comp", major 2, minor 5, 23 sections
      0x04, 0, 0, 0, 'c', 'o', 'm', 'p', 0x02, 0, 0, 0, 0x05, 0, 0, 0, 0x17, 0, 0, 0,
      // offsets of section types 0 to 22
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0 blend terrain
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 1 camera collider
      0x16, 0x01, 0, 0, 0, 0, 0, 0,                    // 2 camera at 278
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 3
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 4
      0xB4, 0x01, 0, 0, 0, 0, 0, 0,                    // 5 global obstacles at 436
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 6
      0xC4, 0x01, 0, 0, 0, 0, 0, 0,                    // 7 grid regions at 452
      0x98, 0x01, 0, 0, 0, 0, 0, 0,                    // 8 local obstacles at 408
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 9
      0x3F, 0x01, 0, 0, 0, 0, 0, 0,                    // 10 model layer at 319
      0xF6, 0, 0, 0, 0, 0, 0, 0,                       // 11 model templates at 246
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 12
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 13
      0xCC, 0, 0, 0, 0, 0, 0, 0,                       // 14 setting at 204
      0x02, 0x01, 0, 0, 0, 0, 0, 0,                    // 15 ground groups at 258
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 16
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 17
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 18
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 19
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 20
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 21
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 22
      // 204 setting, version 1: move range (1, 500), folder "d", 100 x 50, border 0, circle, 2 LODs at 10 and 40
      0x01, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0xFA, 0x43, 0x01, 0, 0, 0, 'd', 0, 0, 0xC8, 0x42, 0, 0, 0x48, 0x42,
      0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0x20, 0x42,
      // 246 model templates, version 1: no strings, no templates
      0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // 258 ground groups, version 1: three groups without sub-groups
      0x01, 0, 0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // 278 camera: position (0, 10, -5), identity rotation, perspective, size 3, field of view 60
      0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0xA0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x80, 0x3F, 0x00, 0, 0, 0x40, 0x40, 0, 0, 0x70, 0x42,
      // 319 model layer, version 1: present, id 7, name "L", origin 0, 100 x 50, one model
      0x01, 0, 0, 0, 0x01, 0x07, 0, 0, 0, 0x01, 0, 0, 0, 'L', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0xC8, 0x42, 0, 0, 0x48, 0x42, 0x01, 0, 0, 0,
      // the model: id 8 at (1, 2, 3), default rotation, scale (2, 2, 2), template 5
      0x08, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0x01, 0x00, 0, 0, 0, 0x40, 0, 0, 0, 0x40,
      0, 0, 0, 0x40, 0x05, 0, 0, 0,
      // one LOD item: zoom 0, threshold 0.5, shown, shader LOD 200
      0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x00, 0xC8, 0, 0, 0,
      // 408 local obstacles: regions 10 x 10, one region naming obstacle 1, no obstacles, no material
      0x01, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0x20, 0x41, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // 436 global obstacles, version 1: no material, no vertices, no indices
      0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // 452 grid regions: not present
      0x01, 0, 0, 0, 0x00};
  // The last section starts at 452 and is five bytes long, which makes 457. A byte lost or added
  // above is reported here, before it turns into puzzling field values further down.
  ASSERT_EQ(file.size(), 457u);

  const auto data = Read(file);
  EXPECT_EQ(data->version.ToString(), "2.5");
  EXPECT_EQ(data->setting.cameraMoveRange, platform::Vector2(1, 500));
  EXPECT_EQ(data->setting.dataFolder, "d");
  EXPECT_EQ(data->map.width, 100);
  EXPECT_EQ(data->map.height, 50);
  EXPECT_TRUE(data->map.isCircle);
  ASSERT_EQ(data->map.lodConfig.lods.size(), 2u);
  EXPECT_EQ(data->map.lodConfig.lods[1].cameraHeight, 40);
  // Version 1 of the setting stores only the two heights, so this name does not come from the
  // bytes. It does not follow the index either: the item at index 1 still reads "lod height 0".
  EXPECT_EQ(data->map.lodConfig.lods[1].name, "lod height 0");
  // These three fields are missing from version 1 as well. Two stay at zero and false, but the
  // ground tile size falls back to the MapModule value, so a reader change that leaves it at zero
  // would be caught here.
  EXPECT_EQ(data->map.backExtendedSize, 0);
  EXPECT_FALSE(data->map.useTerrainHeight);
  EXPECT_EQ(data->map.groundTileSize, MapModule::defaultGroundTileSize());
  ASSERT_EQ(data->terrainPrefabManager.groups.size(), 3u);
  // The section holds no ids, only a sub-group count of zero for each of three groups. The reader
  // numbers them by position, which gives the third group id 2.
  EXPECT_EQ(data->terrainPrefabManager.groups[2].id, 2);
  EXPECT_EQ(data->map.camera.position, platform::Vector3(0, 10, -5));
  EXPECT_EQ(data->map.camera.orthongonalSize, 3);
  EXPECT_EQ(data->map.camera.verticalFov, 60);
  EXPECT_FALSE(data->modelTemplates.transformTable.has_value());

  // Sections with offset -1 add no entry to the list, not even a null one, so the model layer is
  // the only element.
  ASSERT_EQ(data->map.mapLayers.size(), 1u);
  const auto* models = Layer<config::ModelLayerData>(*data);
  ASSERT_NE(models, nullptr);
  EXPECT_EQ(models->id(), 7);
  EXPECT_EQ(models->name, "L");
  ASSERT_EQ(models->objects.size(), 1u);
  const auto& model = dynamic_cast<const config::ModelData&>(*models->objects[0]);
  EXPECT_EQ(model.id(), 8);
  EXPECT_EQ(model.position, platform::Vector3(1, 2, 3));
  // A single byte of 1 stands for the default rotation and saves the four floats. The 0 byte
  // behind it says that the scale is not the default, so three floats follow.
  EXPECT_EQ(model.rotation, platform::IdentityQuaternion());
  EXPECT_EQ(model.scale, platform::Vector3(2, 2, 2));
  // Template 5 does not exist in this file, whose template section is empty. The reader keeps the
  // number as it is and does not look it up.
  EXPECT_EQ(model.modelTemplateID, 5);
  ASSERT_EQ(models->config->lodConfigs.size(), 1u);
  EXPECT_EQ(models->config->lodConfigs[0].changeZoomThreshold, 0.5f);
  EXPECT_EQ(models->config->lodConfigs[0].shaderLOD, 200);
  // Version 1 of the model layer has neither item names nor render-texture flags, so both keep the
  // values of a new item.
  EXPECT_EQ(models->config->lodConfigs[0].name, "");
  EXPECT_FALSE(models->config->lodConfigs[0].useRenderTexture);

  EXPECT_EQ(data->localObstacleManager.regionWidth, 10);
  // The region names obstacle 1 although the section stores no obstacles. As with the template id,
  // the reference is kept without being checked.
  EXPECT_EQ(data->localObstacleManager.tiles, std::vector<std::int32_t>{1});
  // Version 1 ends behind the indices. The missing grid bytes become an empty optional, not an
  // empty list, and the grid size comes from MapModule.
  EXPECT_FALSE(data->globalObstacleManager.gridObstacles.has_value());
  EXPECT_EQ(data->globalObstacleManager.gridSize, MapModule::obstacleGridSize());
  EXPECT_FALSE(data->gridRegionSetting.has_value());
  EXPECT_FALSE(data->cameraCollider.vertices.has_value());
  // The registry holds the address of the record inside the root, not a copy, so looking up id 8
  // must give this very model.
  EXPECT_EQ(config::BaseObject::Registered(8), &model);
}

// A writer-made frame without layers, with one layer section written out by hand appended at its end.
Bytes WithHandWrittenSection(T type, const Bytes& section) {
  Bytes file = MapWriter::Write(*EmptyRoot());
  // The offset is taken before the section is appended, so it equals the section's first byte. The
  // table starts at byte 20, behind the tag length, four tag characters, major, minor and section
  // count; slot 2, for example, lies at 20 + 16 = 36. A tag of another length would move the
  // table.
  const auto offset = static_cast<std::int64_t>(file.size());
  std::memcpy(file.data() + 20 + 8 * static_cast<int>(type), &offset, 8);
  file.insert(file.end(), section.begin(), section.end());
  return file;
}

// The per-item values that later section versions add lie apart from their items, behind other fields.
TEST_F(MapFileTest, LODValuesStoredApartFromTheirItemsWrittenByHand) {
  // Circle border layer, version 2: the combine-border LOD comes between the items and their render-texture flags.
  const Bytes borders = {
      0x02, 0, 0, 0, 0x01, 0x09, 0, 0, 0, 0, 0, 0, 0,   // version 2, present, id 9, name ""
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,               // origin
      0, 0, 0xC8, 0x42, 0, 0, 0x48, 0x42, 0x01, 0, 0, 0,  // 100 x 50, one border
      0x0A, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40,  // id 10 at (1, 0, 2)
      0x01, 0x01, 0x03, 0, 0, 0, 0x01,                  // default rotation and scale, template 3, always visible
      0x02, 0, 0, 0,                                    // two LOD items
      0, 0, 0, 0, 0, 0, 0, 0x3F, 0x00, 0xC8, 0, 0, 0,   // zoom 0, threshold 0.5, shown, shader LOD 200
      0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3E, 0x01, 0x2C, 0x01, 0, 0,  // zoom 1, threshold 0.25, hidden, 300
      0x07, 0, 0, 0,                                    // combine-border LOD 7
      0x00, 0x01};                                      // render-texture flags
  // The root stays in its own variable because Layer returns a pointer into it; calling Read
  // inside the Layer call would leave that pointer dangling after the statement.
  const auto borderData = Read(WithHandWrittenSection(T::CircleBorderLayer, borders));
  const auto* borderLayer = Layer<config::CircleBorderLayerData>(*borderData);
  ASSERT_NE(borderLayer, nullptr);
  EXPECT_EQ(borderLayer->id(), 9);
  EXPECT_EQ(borderLayer->combineBorderLOD, 7);
  ASSERT_EQ(borderLayer->objects.size(), 1u);
  const auto& border = dynamic_cast<const config::CircleBorderData&>(*borderLayer->objects[0]);
  EXPECT_EQ(border.position, platform::Vector3(1, 0, 2));
  EXPECT_EQ(border.modelTemplateID, 3);
  EXPECT_TRUE(border.isAlwaysVisibleAtHigherLODs);
  const auto& borderLods = borderLayer->config->lodConfigs;
  ASSERT_EQ(borderLods.size(), 2u);
  // The two flags at the very end belong to the items in order. A reader that expected a flag
  // directly behind each item would start item 1 one byte late and get its zoom, threshold and
  // shader LOD wrong too.
  EXPECT_FALSE(borderLods[0].useRenderTexture);
  EXPECT_TRUE(borderLods[1].useRenderTexture);
  EXPECT_TRUE(borderLods[1].hideObject);
  EXPECT_EQ(borderLods[1].shaderLOD, 300);
  EXPECT_EQ(borderLods[1].changeZoomThreshold, 0.25f);
  // This section kind stores neither flags nor tile counts at version 2, so both keep the values
  // of a new item.
  EXPECT_EQ(borderLods[1].flag, config::MapLayerLODConfigFlag::None);
  EXPECT_EQ(borderLods[1].terrainLODTileCount, 0);

  // Blend ground layer, version 8: render-texture flags, flags and tile counts each at their own version's place.
  const Bytes ground = {
      0x08, 0, 0, 0, 0x01, 0x14, 0, 0, 0, 0, 0, 0, 0,   // version 8, present, id 20, name ""
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,               // origin
      0x01, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0x20, 0x41,  // 1 x 1 tiles of 10 x 10
      0x01, 0x15, 0, 0, 0, 0x05, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0,      // tile id 21, template 5, type 1, index 0
      0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x00, 0x64, 0, 0, 0,      // one LOD item, shader LOD 100
      0x01,                                             // version 2: render texture
      0x01,                                             // version 3: generated LOD
      0x02, 0, 0, 0,                                    // version 4: the tile's sub-type
      0x02, 0, 0, 0,                                    // version 5: the item's flag
      0x00,                                             // version 6: no heights for the tile
      0x00,                                             // version 7: not used
      0x04, 0, 0, 0};                                   // version 8: the item's tile count
  // Each later version adds its block behind those of the earlier ones, so a reader has to walk
  // through all the blocks in version order. With a single tile and a single item every block
  // holds one value, and a block skipped or read twice shifts all that come after it.
  const auto groundData = Read(WithHandWrittenSection(T::BlendTerrainLayer, ground));
  const auto* groundLayer = Layer<config::BlendTerrainLayerData>(*groundData);
  ASSERT_NE(groundLayer, nullptr);
  EXPECT_TRUE(groundLayer->useGeneratedLOD);
  ASSERT_EQ(groundLayer->tiles.size(), 1u);
  EXPECT_EQ(groundLayer->tiles[0]->subTypeIndex, 2);
  // The 0 byte of version 6 means that the tile has no heights, which is kept apart from a tile
  // with an empty list of heights.
  EXPECT_FALSE(groundLayer->tiles[0]->heights.has_value());
  ASSERT_EQ(groundLayer->config->lodConfigs.size(), 1u);
  const auto& groundLod = groundLayer->config->lodConfigs[0];
  EXPECT_EQ(groundLod.shaderLOD, 100);
  EXPECT_TRUE(groundLod.useRenderTexture);
  EXPECT_EQ(groundLod.flag, config::MapLayerLODConfigFlag::UseMeterThreshold);
  EXPECT_EQ(groundLod.terrainLODTileCount, 4);
}

// Little-endian values appended one by one, for sections spelled out field by field below.
class Bytes8 {
 public:
  // The methods return the object itself, so a section can be written as one chain in storage
  // order. The values are copied from memory as they lie, so the result is little-endian only on a
  // little-endian machine. I32 also serves for counts and enum values.
  Bytes8& I32(std::int32_t v) { return Raw(&v, 4); }
  Bytes8& I16(std::int16_t v) { return Raw(&v, 2); }
  Bytes8& F32(float v) { return Raw(&v, 4); }
  Bytes8& Bool(bool v) { return U8(v ? 1 : 0); }
  Bytes8& U8(std::uint8_t v) { return Raw(&v, 1); }
  Bytes8& Vec3(float x, float y, float z) { return F32(x).F32(y).F32(z); }
  // Writes the length as four bytes and then the characters, with no terminator. "obstacle.mat"
  // therefore takes 4 + 12 = 16 bytes, and an empty string takes four zero bytes.
  Bytes8& Str(std::string_view text) {
    I32(static_cast<std::int32_t>(text.size()));
    return Raw(text.data(), text.size());
  }
  // Section version, present flag, id, empty name, origin at zero.
  Bytes8& LayerHeader(std::int32_t version, std::int32_t id) {
    // Comes to 25 bytes: version 4, flag 1, id 4, name length 4 and origin 12. What follows
    // depends on the layer kind.
    return I32(version).Bool(true).I32(id).Str("").Vec3(0, 0, 0);
  }
  // One LOD item of the object layers: change zoom, threshold, hide flag, shader LOD.
  Bytes8& ObjectLod(float zoom, float threshold, bool hide, std::int32_t shaderLOD) {
    // Thirteen bytes per item. The render-texture flag is left out because its place differs:
    // behind all the items in some sections, inside each item in others.
    return F32(zoom).F32(threshold).Bool(hide).I32(shaderLOD);
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes8& Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  Bytes bytes_;
};

// A writer-made frame with several sections replaced by hand-written ones appended at its end.
Bytes WithHandWrittenSections(std::initializer_list<std::pair<T, Bytes>> sections) {
  // Sections not in the list stay as the writer made them, which supplies the mandatory ones. The
  // offset is taken anew on every turn, since the file grows with each section. If a type is
  // listed twice the later entry wins, because it overwrites the slot.
  Bytes file = MapWriter::Write(*EmptyRoot());
  for (const auto& [type, section] : sections) {
    const auto offset = static_cast<std::int64_t>(file.size());
    std::memcpy(file.data() + 20 + 8 * static_cast<int>(type), &offset, 8);
    file.insert(file.end(), section.begin(), section.end());
  }
  return file;
}

// The layouts of the object layers, the grid regions and the global obstacles, field by field.
TEST_F(MapFileTest, ObjectLayersAndRegionsWrittenFieldByField) {
  Bytes8 grid;  // 2 rows, 3 columns, hexagonal; cell 1 empty, cells 3 to 5 empty
  grid.LayerHeader(2, 30).I32(2).I32(3).F32(10).F32(10).I32(1);
  grid.Bool(true).I32(31).Vec3(1, 0, 1).Bool(true).Bool(true).Bool(true).I32(4);  // all defaults: 24 bytes
  grid.Bool(false);
  // A half turn about y, written as 0, 1, 0, 0. With w stored first the same floats would put the
  // 1 into x, so the later checks of y and w settle the order.
  grid.Bool(true).I32(32).Vec3(2, 0, 2).Bool(false).F32(0).F32(1).F32(0).F32(0);  // rotation x, y, z, w
  grid.Bool(false).Vec3(2, 3, 4).Bool(false).I32(5);
  grid.Bool(false).Bool(false).Bool(false);
  // Two items come first and then their two render-texture flags, true and false. The flags differ
  // so that a swap would be noticed.
  grid.I32(2).ObjectLod(0, 0.5f, false, 200).ObjectLod(1, 0.25f, true, 300).Bool(true).Bool(false);

  Bytes8 grid2;  // version 5 reads like version 1: the render-texture flag sits in each item
  // One row of two cells. Unlike the first grid layer, no grid type follows the tile size, so the
  // flag bytes come at once and the type stays Rectangle.
  grid2.LayerHeader(5, 60).I32(1).I32(2).F32(5).F32(5).Bool(false).Bool(true);
  grid2.I32(1).ObjectLod(0, 0.5f, false, 150).Bool(true);

  Bytes8 railway;  // version 2: the render-texture flags come last, behind the rail template length
  railway.LayerHeader(2, 40).F32(100).F32(50).I32(1);
  railway.I32(41).Vec3(5, 0, 6).Bool(true).Bool(true).I32(7);  // the model part of the piece
  railway.I32(1).Bool(true).I32(3).I32(2).I32(9);              // tunnel, group leader, group 3, rail 2, segment 9
  railway.I32(1).ObjectLod(0, 0.5f, false, 100);
  railway.I32(1).I32(42).Bool(true).I32(41).I32(2);  // one LOD group: id, combine, leader, LOD
  // The layer-wide values: count, width, total length, centre and template length, then the flag
  // of the single LOD item. The count is 12 although only one piece is stored, which shows that it
  // is read and not derived from the pieces.
  railway.I32(12).F32(2.5f).F32(300).Vec3(1, 2, 3).F32(25).Bool(true);

  Bytes8 river;  // version 1 without flags; a LOD count of 0
  // The river piece has no bytes for rotation or scale: behind the position come template 9 and
  // hide LOD 2. The last value is the LOD count.
  river.LayerHeader(1, 50).F32(100).F32(50).I32(1).I32(51).Vec3(7, 0, 8).I32(9).I32(2).I32(0);

  Bytes8 global;  // version 2 with no grid bytes still reads the grid size
  // The zeros are the counts of vertices, indices and grid bytes. A reader that skipped the grid
  // size along with the empty grid would lose the 7.5.
  global.I32(2).Str("obstacle.mat").I32(0).I32(0).I32(0).F32(7.5f);

  Bytes8 collider;  // present flag false: no geometry, and nothing more is read
  collider.I32(1).Bool(false);

  Bytes8 regions;
  // The count of 2 is in cells of 16 bits, not in bytes, so four bytes follow. 0x0102 is stored as
  // 0x02, 0x01 and -1 as 0xFF, 0xFF.
  regions.I32(1).Bool(true).F32(4).F32(6).I32(2).I32(1).I32(2).I16(0x0102).I16(-1);
  regions.I32(1).U8(10).U8(20).U8(30).U8(255).U8(3);

  const auto data = Read(WithHandWrittenSections({{T::GridModelLayer, grid.bytes()},
                                                  {T::GridModelLayer2, grid2.bytes()},
                                                  {T::RailwayLayer, railway.bytes()},
                                                  {T::PolygonRiverLayer, river.bytes()},
                                                  {T::GlobalObstacles, global.bytes()},
                                                  {T::CameraCollider, collider.bytes()},
                                                  {T::GridRegionSetting, regions.bytes()}}));

  const auto* gridLayer = Layer<config::GridModelLayerData>(*data);
  ASSERT_NE(gridLayer, nullptr);
  EXPECT_EQ(gridLayer->id(), 30);
  EXPECT_EQ(gridLayer->xTileCount, 3);
  EXPECT_EQ(gridLayer->zTileCount, 2);
  EXPECT_EQ(gridLayer->gridType, config::GridType::Hexagonal);
  // Empty cells stay in the list as null entries, so the index equals the cell number: 2 x 3 = 6
  // entries, of which only 0 and 2 are filled. Code that walks this list has to expect null.
  ASSERT_EQ(gridLayer->objects.size(), 6u);
  EXPECT_EQ(gridLayer->objects[1], nullptr);
  const auto& plain = dynamic_cast<const config::GridModelData&>(*gridLayer->objects[0]);
  EXPECT_EQ(plain.id(), 31);
  EXPECT_EQ(plain.rotation, platform::IdentityQuaternion());
  EXPECT_EQ(plain.scale, platform::Vector3(1, 1, 1));
  EXPECT_TRUE(plain.isDefaultPosition);
  EXPECT_EQ(plain.modelTemplateID, 4);
  const auto& turned = dynamic_cast<const config::GridModelData&>(*gridLayer->objects[2]);
  EXPECT_EQ(turned.id(), 32);
  EXPECT_EQ(turned.rotation.y, 1);
  EXPECT_EQ(turned.rotation.w, 0);
  EXPECT_EQ(turned.scale, platform::Vector3(2, 3, 4));
  EXPECT_FALSE(turned.isDefaultPosition);
  EXPECT_EQ(turned.modelTemplateID, 5);
  for (int empty : {3, 4, 5}) EXPECT_EQ(gridLayer->objects[empty], nullptr);
  const auto& gridLods = gridLayer->config->lodConfigs;
  ASSERT_EQ(gridLods.size(), 2u);
  EXPECT_TRUE(gridLods[0].useRenderTexture);
  EXPECT_FALSE(gridLods[1].useRenderTexture);
  EXPECT_EQ(gridLods[1].shaderLOD, 300);

  const auto* grid2Layer = Layer<config::GridModelLayerData2>(*data);
  ASSERT_NE(grid2Layer, nullptr);
  EXPECT_EQ(grid2Layer->tileIsNotEmpty, (std::vector<bool>{false, true}));
  EXPECT_TRUE(grid2Layer->objects.empty());
  EXPECT_EQ(grid2Layer->gridType, config::GridType::Rectangle);
  ASSERT_EQ(grid2Layer->config->lodConfigs.size(), 1u);
  EXPECT_EQ(grid2Layer->config->lodConfigs[0].shaderLOD, 150);
  EXPECT_TRUE(grid2Layer->config->lodConfigs[0].useRenderTexture);

  const auto* railLayer = Layer<config::RailwayLayerData>(*data);
  ASSERT_NE(railLayer, nullptr);
  ASSERT_EQ(railLayer->objects.size(), 1u);
  const auto& rail = dynamic_cast<const config::RailObjectData&>(*railLayer->objects[0]);
  EXPECT_EQ(rail.modelTemplateID, 7);
  EXPECT_EQ(rail.type, RailObjectType::Tunnel);
  EXPECT_TRUE(rail.isGroupLeader);
  EXPECT_EQ(rail.groupID, 3);
  EXPECT_EQ(rail.railIndex, 2);
  EXPECT_EQ(rail.segmentIndex, 9);
  ASSERT_EQ(railLayer->lodGroupManager->groups.size(), 1u);
  const auto& group = *railLayer->lodGroupManager->groups[0];
  EXPECT_EQ(group.id(), 42);
  EXPECT_TRUE(group.combineModels);
  EXPECT_EQ(group.leaderObjectID, 41);
  EXPECT_EQ(group.lod, 2);
  EXPECT_EQ(railLayer->count, 12);
  EXPECT_EQ(railLayer->railWidth, 2.5f);
  EXPECT_EQ(railLayer->railTotalLength, 300);
  EXPECT_EQ(railLayer->center, platform::Vector3(1, 2, 3));
  EXPECT_EQ(railLayer->railPrefabLength, 25);
  EXPECT_TRUE(railLayer->config->lodConfigs[0].useRenderTexture);

  const auto* riverLayer = Layer<config::RiverLayerData>(*data);
  ASSERT_NE(riverLayer, nullptr);
  const auto& piece = dynamic_cast<const config::RiverData&>(*riverLayer->objects.at(0));
  EXPECT_EQ(piece.position, platform::Vector3(7, 0, 8));
  EXPECT_EQ(piece.modelTemplateID, 9);
  EXPECT_EQ(piece.hideLOD, 2);
  EXPECT_EQ(piece.rotation, platform::IdentityQuaternion());
  EXPECT_EQ(piece.scale, platform::Vector3(1, 1, 1));
  // The value of a new river record is -1, so the 2 above can only have come from the file.
  EXPECT_EQ(config::RiverData{}.hideLOD, -1);
  EXPECT_TRUE(riverLayer->config->lodConfigs.empty());  // not the one-item default

  EXPECT_EQ(data->globalObstacleManager.obstacleMaterialPath, "obstacle.mat");
  EXPECT_FALSE(data->globalObstacleManager.gridObstacles.has_value());
  EXPECT_EQ(data->globalObstacleManager.gridSize, 7.5f);
  EXPECT_FALSE(data->cameraCollider.vertices.has_value());
  EXPECT_FALSE(data->cameraCollider.indices.has_value());

  ASSERT_TRUE(data->gridRegionSetting.has_value());
  const auto& setting = *data->gridRegionSetting;
  EXPECT_EQ(setting.gridWidth, 4);
  EXPECT_EQ(setting.gridHeight, 6);
  EXPECT_EQ(setting.horizontalGridCount, 2);
  EXPECT_EQ(setting.verticalGridCount, 1);
  EXPECT_EQ(setting.gridData, (std::vector<std::uint8_t>{0x02, 0x01, 0xFF, 0xFF}));
  ASSERT_EQ(setting.templates.size(), 1u);
  EXPECT_EQ(setting.templates[0].color.g, 20);
  EXPECT_EQ(setting.templates[0].type, 3);
}

// ---- What the writer writes, the reader reads ----

// Writing what was read gives the same bytes: nothing is lost or changed on the way.
void ExpectStableRoundTrip(const config::VellornData& data, const MapWriterOptions& options = {}) {
  // Compares bytes instead of records, so that every stored field counts without being listed.
  // Both writes must use the same options, or the section versions would differ. A field that the
  // writer leaves out cannot be noticed this way, which is why other tests check single values.
  const Bytes first = MapWriter::Write(data, options);
  const auto back = Read(first);
  // A layer that the writer does not store would be missing from both outputs and leave them
  // equal, so the number of layers is checked on its own.
  EXPECT_EQ(back->map.mapLayers.size(), data.map.mapLayers.size());
  EXPECT_EQ(MapWriter::Write(*back, options), first);
}

TEST_F(MapFileTest, TheSampleMapRoundTrips) {
  const auto sample = tools::BuildSampleMap(SampleDescription());
  ExpectStableRoundTrip(*sample);
  const auto back = Read(MapWriter::Write(*sample));
  // Layers come in the reader's fixed order.
  std::vector<std::string> names;
  for (const auto& layer : back->map.mapLayers) names.push_back(layer->name);
  EXPECT_EQ(names, (std::vector<std::string>{"LayerFront", "LayerScenery", "LayerGround", "LayerRailway", "LayerLOD",
                                             "LayerRiver", "LayerDecoration", "LayerSplitFog", "LayerCityTerritory",
                                             "LayerRegion", "LayerRegionColor"}));
  // Four rails of 40 slots from the centre: 39 pieces and a tunnel each, the pieces in groups of eight.
  const auto* railway = Layer<config::RailwayLayerData>(*back);
  ASSERT_NE(railway, nullptr);
  EXPECT_EQ(railway->count, 4);
  // The 39 pieces of a rail in groups of eight make four full groups and one of seven, so five
  // groups per rail and 20 in all.
  ASSERT_EQ(railway->objects.size(), 4u * 40u);
  EXPECT_EQ(railway->lodGroupManager->groups.size(), 4u * 5u);
  // Objects are stored rail by rail, so index 49 is slot 9 of rail 1. Slot 9 lies in group 9 / 8 =
  // 1 of that rail, the group at index 5 + 1, and it is not the leader because it is not the first
  // slot of its group.
  const auto& rail = dynamic_cast<const config::RailObjectData&>(*railway->objects[40 + 9]);
  EXPECT_EQ(rail.railIndex, 1);
  EXPECT_EQ(rail.segmentIndex, 9);
  EXPECT_FALSE(rail.isGroupLeader);
  EXPECT_EQ(rail.groupID, railway->lodGroupManager->groups[5 + 1]->id());
  // Rail 1 points along +z: its ninth piece starts 360 m north of the centre.
  EXPECT_TRUE(platform::ApproximatelyEqual(rail.position, {1800, 0, 1800 + 360}));
  // Slot 39 is the last of the rail and holds the tunnel, which is no numbered segment and so
  // carries -1.
  const auto& tunnel = dynamic_cast<const config::RailObjectData&>(*railway->objects[40 + 39]);
  EXPECT_EQ(tunnel.type, RailObjectType::Tunnel);
  EXPECT_EQ(tunnel.segmentIndex, -1);
  const auto* colours = Layer<config::RuntimeRegionColorLayerData>(*back);
  EXPECT_TRUE(platform::ApproximatelyEqual(colours->layers[0].regions[0].color,
                                           platform::Color::FromBytes(244, 162, 97)));
}

TEST_F(MapFileTest, EveryRecordKindRoundTrips) {
  const auto sink = KitchenSink();
  ExpectStableRoundTrip(*sink);
  const auto back = Read(MapWriter::Write(*sink));
  EXPECT_EQ(back->map.farClipOffset, 8);
  EXPECT_EQ(back->map.frontTileSize, 45);
  EXPECT_TRUE(back->map.camera.orthographic);
  const auto& tile = *back->modelTemplates.modelTemplates.at(0);
  ASSERT_TRUE(tile.childrenPrefabs.has_value());
  EXPECT_EQ(tile.childrenPrefabs->at(1).childrenPrefabTileObjectType[0], TileObjectType::BigObject);
  EXPECT_EQ(tile.childrenPrefabs->at(1).childrenPrefabScalingIndex[0], 1);
  EXPECT_EQ(back->terrainPrefabManager.groups[0].id, 12);
  EXPECT_EQ(back->terrainPrefabManager.groups[0].prefabPaths[1].subGroupPrefabPaths[2], "g/b2");
  const auto* simple = Layer<config::SimpleBlendTerrainLayerData>(*back);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->layerPosition, platform::Vector3(1, 2, 3));
  // Lods gives item 1 a tile count of 4 + 1 = 5, and this kind of section does store it.
  EXPECT_EQ(simple->config->lodConfigs[1].terrainLODTileCount, 5);
  EXPECT_FALSE(simple->config->lodConfigs[0].useRenderTexture);  // not stored for this kind
  const auto* borders = Layer<config::CircleBorderLayerData>(*back);
  EXPECT_EQ(borders->combineBorderLOD, 3);
  EXPECT_TRUE(borders->config->lodConfigs[0].useRenderTexture);
  // Lods had set UseMeterThreshold, but the circle border section has no place for the flag, so it
  // comes back as None. The round trip still gives equal bytes because the writer leaves the flag
  // out both times.
  EXPECT_EQ(borders->config->lodConfigs[0].flag, config::MapLayerLODConfigFlag::None);
  EXPECT_EQ(back->cameraCollider.indices, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(back->globalObstacleManager.gridObstacles, (Bytes{1, 2, 3}));
  EXPECT_EQ(back->pluginList.pluginLayerNames, (std::vector<std::string>{"Clouds", "Marches"}));
}

TEST_F(MapFileTest, TileBlockGroundRoundTrips) {
  auto data = EmptyRoot();
  auto ground = std::make_unique<config::TileBlockTerrainLayerData>();
  ground->rows = 1;
  ground->cols = 2;
  ground->tiles = {3, 9};
  // The block runs from 3, 4 to 4, 8 with both ends included. That gives the width 4 - 3 + 1 = 2
  // and the height 8 - 4 + 1 = 5 checked below.
  ground->tileBlocks = {TileBlock(3, 4, 4, 8, 9)};
  ground->singleTileTypeAtlasUVMappings = {{9, {{0, 0}, {0.5f, 0.5f}}}};
  ground->singleTileTypeAtlasMaterialMappings = {{9, "atlas.mat"}};
  ground->config = Lods(2);
  ground->SetID(5);
  data->map.mapLayers.push_back(std::move(ground));
  ExpectStableRoundTrip(*data);
  const auto back = Read(MapWriter::Write(*data));
  const auto& block = Layer<config::TileBlockTerrainLayerData>(*back)->tileBlocks.at(0);
  EXPECT_EQ(block, (TileBlock{3, 4, 4, 8, 9}));
  EXPECT_EQ(block.width, 2);
  EXPECT_EQ(block.height, 5);
}

// Every section at every version it has: the version's gates agree between writer and reader.
TEST_F(MapFileTest, EverySectionVersionRoundTrips) {
  const auto sample = tools::BuildSampleMap(SampleDescription());
  const auto sink = KitchenSink();
  // Lowers one section at a time and leaves the others at their default version, so a failure
  // points to a single section and version. Both maps are needed, because each has record kinds
  // that the other lacks. A new section type below Total is included without a change here.
  for (int type = 0; type < static_cast<int>(T::Total); ++type) {
    const auto section = static_cast<T>(type);
    for (int version = 1; version <= MapWriter::LatestVersion(section); ++version) {
      SCOPED_TRACE(config::SectionTypeName(type) + " version " + std::to_string(version));
      MapWriterOptions options;
      options.sectionVersions[section] = version;
      ExpectStableRoundTrip(*sample, options);
      ExpectStableRoundTrip(*sink, options);
    }
  }
}

TEST_F(MapFileTest, OlderSectionVersionsKeepTheirDefaults) {
  const auto sample = tools::BuildSampleMap(SampleDescription());
  MapWriterOptions options;
  // Each version listed lies before a field that the sample map can fill. The writer drops the
  // field, and the checks below show what the reader puts in its place.
  options.sectionVersions = {{T::BlendTerrainLayer, 2}, {T::GlobalObstacles, 1}, {T::ModelTemplate, 1},
                             {T::CityTerritoryLayer, 1}, {T::ModelLayer, 1}, {T::Setting, 1}};
  const auto back = Read(MapWriter::Write(*sample, options));
  const auto* ground = Layer<config::BlendTerrainLayerData>(*back);
  ASSERT_NE(ground, nullptr);
  // The value is stored from version 3 on, so at version 2 it is the reader's default, and that
  // default is true, not false.
  EXPECT_TRUE(ground->useGeneratedLOD);
  EXPECT_FALSE(ground->usedTilePrefabPaths.has_value());
  EXPECT_EQ(ground->layerPosition, platform::Vector3(0, 0, 0));
  // Sub-types arrive with version 4 and heights with version 6, so no tile may have either. The
  // loop uses every tile without a null check and so needs a sample map with no empty ground
  // tiles.
  for (const auto& tile : ground->tiles) {
    EXPECT_EQ(tile->subTypeIndex, 0);
    EXPECT_FALSE(tile->heights.has_value());
  }
  EXPECT_EQ(ground->config->lodConfigs[1].flag, config::MapLayerLODConfigFlag::None);
  EXPECT_FALSE(back->globalObstacleManager.gridObstacles.has_value());
  EXPECT_EQ(back->globalObstacleManager.gridSize, MapModule::obstacleGridSize());
  EXPECT_FALSE(back->modelTemplates.transformTable.has_value());
  for (const auto& territory : Layer<config::CityTerritoryLayerData>(*back)->territories) {
    // Version 1 of this section leaves the colour out, and white takes its place.
    EXPECT_EQ(territory.color, platform::Color::White());
  }
  for (const auto& item : Layer<config::ModelLayerData>(*back)->config->lodConfigs) EXPECT_FALSE(item.useRenderTexture);
  EXPECT_EQ(back->map.groundTileSize, MapModule::defaultGroundTileSize());
}

TEST_F(MapFileTest, HeightsAndGridRegionsKeepTheirBytes) {
  auto data = tools::BuildSampleMap(SampleDescription());
  // Layer returns a pointer to const. The cast is allowed because the record belongs to the
  // non-const root built in the line above.
  auto* ground = const_cast<config::BlendTerrainLayerData*>(Layer<config::BlendTerrainLayerData>(*data));
  ground->tiles[0]->heights = std::vector<float>{1, 2, 3, 4};
  // Makes an empty tile in the middle of the list. It has to come back as null at the same index,
  // so that the tiles behind it keep their places.
  ground->tiles[2].reset();
  data->gridRegionSetting->gridData = {0x02, 0x01, 0xFF, 0xFF};
  const auto back = Read(MapWriter::Write(*data));
  const auto* groundBack = Layer<config::BlendTerrainLayerData>(*back);
  EXPECT_EQ(groundBack->tiles[0]->heights, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(groundBack->tiles[2], nullptr);
  // After loading, a tile carries the id of the layer that holds it.
  EXPECT_EQ(groundBack->tiles[1]->layerID, groundBack->id());
  EXPECT_EQ(back->gridRegionSetting->gridData, (Bytes{0x02, 0x01, 0xFF, 0xFF}));
}

TEST_F(MapFileTest, SectionOrderInTheFileDoesNotMatter) {
  const auto sink = KitchenSink();
  MapWriterOptions reversed;
  reversed.reverseSectionOrder = true;
  // The reader finds sections through the table and collects layers in its own order. The root
  // read from the reversed file therefore writes out in the default order with the same bytes as
  // the original.
  const auto back = Read(MapWriter::Write(*sink, reversed));
  EXPECT_EQ(MapWriter::Write(*back), MapWriter::Write(*sink));
}

TEST_F(MapFileTest, LayerDetails) {
  auto data = EmptyRoot();
  auto models = std::make_unique<config::ModelLayerData>();
  // Removes the default item. The file then holds a count of zero, which must be read back as no
  // items and not as the single default one.
  models->config->lodConfigs.clear();
  data->map.mapLayers.push_back(std::move(models));
  auto regions = std::make_unique<config::RuntimeRegionLayerData>();
  // The border path and the layer's config are left unset on purpose. They must return as an empty
  // string and an empty optional.
  regions->regions.push_back({.assetPath = "r1", .worldBounds = {0, 0, 5, 5}, .number = 4});
  data->map.mapLayers.push_back(std::move(regions));
  auto colours = std::make_unique<config::RuntimeRegionColorLayerData>();
  colours->layers.push_back({.name = "c", .regions = {{9, platform::Color::FromBytes(255, 0, 51, 255)}}});
  data->map.mapLayers.push_back(std::move(colours));
  auto grid2 = std::make_unique<config::GridModelLayerData2>();
  data->map.mapLayers.push_back(std::move(grid2));

  MapWriterOptions options;
  options.sectionVersions[T::GridModelLayer2] = 5;  // read like version 1
  const auto back = Read(MapWriter::Write(*data, options));
  EXPECT_TRUE(Layer<config::ModelLayerData>(*back)->config->lodConfigs.empty());
  const auto* regionsBack = Layer<config::RuntimeRegionLayerData>(*back);
  EXPECT_FALSE(regionsBack->config.has_value());
  EXPECT_EQ(regionsBack->regions[0].borderLinePrefabPath, "");
  EXPECT_EQ(regionsBack->regions[0].number, 4);
  EXPECT_EQ(regionsBack->borderPrefabPath, "");
  const platform::Color colour = Layer<config::RuntimeRegionColorLayerData>(*back)->layers[0].regions[0].color;
  // The colour was given in bytes, and 51 / 255 is 0.2.
  EXPECT_EQ(colour, (platform::Color{1, 0, 0.2f, 1}));
  // The layer was written without setting any cells, and it must still be read back as a layer
  // instead of counting as absent.
  EXPECT_NE(Layer<config::GridModelLayerData2>(*back), nullptr);
}

// Values the writer cannot make, patched into its output: wide stored values keep their low bits, and a ground
// group with more variant lists than sub-groups is damage.
TEST_F(MapFileTest, NarrowedValuesAndTooManyVariants) {
  auto data = EmptyRoot();
  auto tile = std::make_unique<config::ModelTemplate>();
  tile->isTileModelTemplate = true;
  config::ModelTemplateChildrenPrefabInfo group;
  group.childrenPrefabPathIndices = {0};
  group.childrenPrefabTileObjectType = {TileObjectType::StaticObject};
  // The inner braces make one default element each, so these two lists have one entry like the
  // other four.
  group.childrenPrefabBounds = {{}};
  group.childrenPrefabPosition = {{}};
  group.childrenPrefabScalingIndex = {0};
  group.childrenPrefabRotationIndex = {0};
  tile->childrenPrefabs = std::vector{group};
  data->modelTemplates.modelTemplates.push_back(std::move(tile));
  data->terrainPrefabManager.groups.push_back({.id = 1, .prefabPaths = {{.prefabPath = "g"}}});
  Bytes file = MapWriter::Write(*data);
  auto sectionAt = [&](T type) {
    std::int64_t value;
    std::memcpy(&value, file.data() + 20 + 8 * static_cast<int>(type), 8);
    return static_cast<std::size_t>(value);
  };
  // Section version, string count, template count, then id, bounds, path, tile flag, group count, child count.
  const std::size_t child = sectionAt(T::ModelTemplate) + 4 + 4 + 4 + 4 + 24 + 4 + 1 + 4 + 4;
  // The file has 32 bits for the index but the record keeps 16: 70000 - 65536 = 4464. The type
  // below keeps 8 bits: 259 - 256 = 3, which is BigObject.
  const std::int32_t pathIndex = 70000;
  const std::int32_t objectType = 259;
  std::memcpy(file.data() + child, &pathIndex, 4);
  std::memcpy(file.data() + child + 4 + 16, &objectType, 4);
  const auto back = Read(file);
  const auto& info = back->modelTemplates.modelTemplates.at(0)->childrenPrefabs->at(0);
  EXPECT_EQ(info.childrenPrefabPathIndices[0], 4464);
  EXPECT_EQ(info.childrenPrefabTileObjectType[0], TileObjectType::BigObject);

  // Section version, group count, the group's sub-group count and its one path "g", then its variant list count.
  const std::size_t variants = sectionAt(T::TerrainPrefabManager) + 4 + 4 + 4 + 5;
  file[variants] = 2;
  // The group has one sub-group but now claims two variant lists. The two earlier patches are
  // still in the file, but it loaded with them above, so the error comes from this change alone.
  EXPECT_THROW(Read(file), platform::FormatError);
}

// ---- The frame of the file ----

TEST_F(MapFileTest, TheImporterKeepsTheSectionTableOfItsLastFile) {
  const Bytes file = MapWriter::Write(*KitchenSink());
  platform::BinaryReader reader(file);
  // Load expects the reader to stand behind the minor version, at the section count. The tag and
  // both version numbers therefore have to be read first, in this order.
  Utils::ReadString(reader);
  EXPECT_EQ(reader.ReadI32(), 2);
  const std::int32_t minor = reader.ReadI32();
  MapBinaryImporterV2 importer;
  // Before the first load there is no table, and the answer is -1, the same as for an absent
  // section.
  EXPECT_EQ(importer.GetSectionDataStartPosition(T::Setting), -1);
  const auto data = importer.Load(minor, "sink", reader);
  std::int64_t setting;
  std::memcpy(&setting, file.data() + 20 + 8 * static_cast<int>(T::Setting), 8);
  EXPECT_EQ(importer.GetSectionDataStartPosition(T::Setting), setting);
  EXPECT_EQ(importer.GetSectionDataStartPosition(T::BlendTerrainLayer), -1);
  // Total is one past the last real type. It gives -1 as well, not an error or a read beyond the
  // table.
  EXPECT_EQ(importer.GetSectionDataStartPosition(T::Total), -1);
}

TEST_F(MapFileTest, AnyTagIsAccepted) {
  MapWriterOptions options;
  // The tag has four characters like the usual one. Its content plays no part in whether the file
  // loads; the major version does.
  options.tag = "abcd";
  options.minorVersion = 9;
  const auto data = Read(MapWriter::Write(*EmptyRoot(), options));
  EXPECT_EQ(data->version.ToString(), "2.9");
  EXPECT_TRUE(data->map.mapLayers.empty());
}

TEST_F(MapFileTest, OnlyTheFirstGroundLayerIsRead) {
  auto data = EmptyRoot();
  auto blend = std::make_unique<config::BlendTerrainLayerData>();
  blend->config = Lods(1);
  blend->SetID(1);
  auto simple = std::make_unique<config::SimpleBlendTerrainLayerData>();
  simple->config = Lods(1);
  simple->SetID(2);
  data->map.mapLayers.push_back(std::move(blend));
  data->map.mapLayers.push_back(std::move(simple));
  Bytes file = MapWriter::Write(*data);
  const auto offset = [&](T type) {
    std::int64_t value;
    std::memcpy(&value, file.data() + 20 + 8 * static_cast<int>(type), 8);
    return static_cast<std::size_t>(value);
  };
  // Section 17 points past the end, but the blend ground layer comes first and 17 is never read.
  Bytes damaged = file;
  // This is 1073741824, far beyond the size of the file, so the load would raise if the reader
  // ever followed the offset.
  const std::int64_t pastTheEnd = 1 << 30;
  std::memcpy(damaged.data() + 20 + 8 * static_cast<int>(T::SimpleBlendTerrainLayer), &pastTheEnd, 8);
  const auto blendOnly = Read(damaged);
  ASSERT_EQ(blendOnly->map.mapLayers.size(), 1u);
  EXPECT_NE(Layer<config::BlendTerrainLayerData>(*blendOnly), nullptr);
  // With the blend layer's present flag off, the simple one is taken.
  file[offset(T::BlendTerrainLayer) + 4] = 0;
  // Uses the undamaged copy. Only the flag byte behind the four version bytes was cleared, so the
  // blend section is still there but counts as not present, and the reader goes on to the next
  // ground kind.
  const auto simpleOnly = Read(file);
  ASSERT_EQ(simpleOnly->map.mapLayers.size(), 1u);
  EXPECT_NE(Layer<config::SimpleBlendTerrainLayerData>(*simpleOnly), nullptr);
}

TEST_F(MapFileTest, RecordIdsRegisterFirstComeAndClearOnDestroy) {
  auto data = EmptyRoot();
  auto models = std::make_unique<config::ModelLayerData>();
  models->config = Lods(1);
  for (int i = 0; i < 2; ++i) {
    auto model = std::make_unique<config::ModelData>();
    model->SetID(77);
    // Both models have id 77, and the template ids 0 and 1 tell them apart.
    model->modelTemplateID = i;
    models->objects.push_back(std::move(model));
  }
  models->SetID(3);
  data->map.mapLayers.push_back(std::move(models));
  const Bytes file = MapWriter::Write(*data);
  // Empties the registry after the source map was built, so that what is registered under 77 below
  // can only come from the read.
  config::BaseObject::Clear();
  const auto back = Read(file);
  const auto& objects = Layer<config::ModelLayerData>(*back)->objects;
  EXPECT_EQ(objects[0]->id(), 77);
  EXPECT_EQ(objects[1]->id(), 77);
  // Both records keep their id, but the registry keeps the first one and ignores the second. A
  // lookup by id therefore cannot reach the second model.
  EXPECT_EQ(config::BaseObject::Registered(77), objects[0].get());
  back->OnDestroy();
  EXPECT_EQ(config::BaseObject::RegisteredCount(), 0u);
  // Loads the same file again after the registry was emptied. The bytes match, so neither the
  // duplicate id nor the earlier load changes what is read.
  EXPECT_EQ(MapWriter::Write(*Read(file)), file);
}

TEST_F(MapFileTest, LoadThroughTheFacadeReleasesTheText) {
  hrx::test::FakeMapResources resources;
  // The manager is handed the address of a local object, so it has to be reset before this
  // function ends. The same goes for the subscription, which writes into the local list. An ASSERT
  // in between would return early and skip both.
  MapModuleResourceMgr::SetResourceManagerImpl(&resources);
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    if (e.type == platform::LogType::kError) errors.push_back(e.message);
  });

  resources.files["m/mapData1.bytes"] = MapWriter::Write(*KitchenSink());
  const auto loaded = MapBinaryImporterManager::Load("m/mapData1.bytes");
  EXPECT_EQ(loaded->map.mapLayers.size(), 4u);
  // The file's text is released exactly once, by the time Load has returned.
  EXPECT_EQ(resources.unloads, std::vector<std::string>{"m/mapData1.bytes"});

  // A file that cannot be found gives a root and not null. Its version is 0.0 and its ground tile
  // size 0, not the MapModule default, which is how a caller can tell it from a loaded map.
  const auto missing = MapBinaryImporterManager::Load("m/none.bytes");
  EXPECT_EQ(missing->version.ToString(), "0.0");
  EXPECT_EQ(missing->map.groundTileSize, 0);

  Bytes major3 = resources.files["m/mapData1.bytes"];
  // Byte 8 is the low byte of the major version, behind the tag length and the four tag
  // characters.
  major3[8] = 3;
  resources.files["m/v3.bytes"] = major3;
  const auto v3 = MapBinaryImporterManager::Load("m/v3.bytes");
  EXPECT_EQ(v3->version.ToString(), "0.0");
  EXPECT_TRUE(v3->map.mapLayers.empty());
  // The text is released for a refused file too, not only after a load that worked.
  EXPECT_EQ(resources.unloads.back(), "m/v3.bytes");
  // The list holds the two failures in order and nothing else, so the successful load logged no
  // error.
  EXPECT_EQ(errors, (std::vector<std::string>{"Load Map Failed: m/none.bytes", "Load Map Failed: m/v3.bytes"}));
  platform::Console::Unsubscribe(id);
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
}

}  // namespace
