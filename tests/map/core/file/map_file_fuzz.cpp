// Feeds the map file reader arbitrary bytes, both as a whole file and as changes laid over a valid file, so that
// the search reaches deep into the sections. A raised platform error is the expected answer to damage; anything else
// (a crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "map/core/file/map_binary_importer.h"
#include "map_writer.h"
#include "platform/core/console.h"

namespace {

using namespace HRX::Map;

// The valid file that the changes are laid over. LLVMFuzzerInitialize fills it once before the
// first input, and each run works on a copy, so one input's changes cannot leak into the next.
platform::Bytes gBase;

// Builds one small record of many kinds with optional parts filled in, so that changes have real
// section contents to hit. An optional left empty would be stored as absent, and the code that
// reads its contents would be much harder to reach.
platform::Bytes MakeBase() {
  config::VellornData data(config::MapWideValues{}, config::BackgroundSetting{}, Version(2, 0));
  data.modelTemplates.stringTables = {"a_lod0"};
  auto tile = std::make_unique<config::ModelTemplate>();
  tile->isTileModelTemplate = true;
  config::ModelTemplateChildrenPrefabInfo group;
  group.childrenPrefabPathIndices = {0};
  group.childrenPrefabTileObjectType = {TileObjectType::BigObject};
  group.childrenPrefabBounds = {{0, 0, 1, 1}};
  group.childrenPrefabPosition = {{1, 0, 1}};
  group.childrenPrefabScalingIndex = {0};
  group.childrenPrefabRotationIndex = {0};
  tile->childrenPrefabs = std::vector{group};
  data.modelTemplates.modelTemplates.push_back(std::move(tile));
  data.terrainPrefabManager.groups.push_back({.id = 3, .prefabPaths = {{.prefabPath = "g", .subGroupPrefabPaths = {"", "h"}}}});
  auto ground = std::make_unique<config::BlendTerrainLayerData>();
  ground->rows = 2;
  ground->cols = 2;
  for (int i = 0; i < 3; ++i) ground->tiles.push_back(std::make_unique<config::BlendTerrainTileData>());
  // Two rows by two columns need four tiles: three records and this null one, which gives the file
  // an absent tile beside the present ones.
  ground->tiles.push_back(nullptr);
  ground->tiles[0]->heights = std::vector<float>{1, 2};
  ground->usedTilePrefabPaths = std::vector<std::string>{"p"};
  ground->config = config::MapLayerLODConfig{};
  data.map.mapLayers.push_back(std::move(ground));
  auto models = std::make_unique<config::ModelLayerData>();
  models->objects.push_back(std::make_unique<config::ModelData>());
  models->config = config::MapLayerLODConfig{};
  data.map.mapLayers.push_back(std::move(models));
  auto rails = std::make_unique<config::RailwayLayerData>();
  rails->objects.push_back(std::make_unique<config::RailObjectData>());
  rails->lodGroupManager = std::make_unique<config::ModelLODGroupManager>();
  rails->lodGroupManager->groups.push_back(std::make_unique<config::ModelLODGroup>());
  rails->config = config::MapLayerLODConfig{};
  data.map.mapLayers.push_back(std::move(rails));
  auto territory = std::make_unique<config::CityTerritoryLayerData>();
  territory->territories.resize(1);
  territory->config = config::MapLayerLODConfig{};
  data.map.mapLayers.push_back(std::move(territory));
  auto regions = std::make_unique<config::RuntimeRegionLayerData>();
  regions->regions.push_back({.assetPath = "r", .borderLinePrefabPath = "b"});
  data.map.mapLayers.push_back(std::move(regions));
  auto colours = std::make_unique<config::RuntimeRegionColorLayerData>();
  colours->layers.push_back({.name = "c", .regionIDs = {1}, .regions = {{1, platform::Color::Red()}}});
  data.map.mapLayers.push_back(std::move(colours));
  auto fog = std::make_unique<config::SplitFogLayerData>();
  fog->rows = 1;
  fog->cols = 2;
  fog->tiles = {1, 2};
  fog->config = config::MapLayerLODConfig{};
  data.map.mapLayers.push_back(std::move(fog));
  data.localObstacleManager.obstacles.push_back({1, {{0, 0, 0}}, {0, 0, 0}});
  data.globalObstacleManager.gridObstacles = platform::Bytes{1};
  data.cameraCollider.vertices = std::vector<platform::Vector3>{{0, 0, 0}};
  data.gridRegionSetting = config::GridRegionSetting{.gridData = {1, 0}, .templates = {{}}};
  data.pluginList.pluginLayerNames = {"p"};
  return tools::MapWriter::Write(data);
}

// A load that succeeds returns a root whose OnDestroy empties the id registry. A load that raises
// returns nothing to destroy, though records read before the damage may already be registered, so
// the registry is cleared directly. Otherwise ids from one input could still be there for the
// next.
void Load(std::span<const std::uint8_t> bytes) {
  try {
    auto data = MapBinaryImporterManager::LoadFromBytes(bytes, "fuzz.bytes");
    data->OnDestroy();
  } catch (const platform::Error&) {
    config::BaseObject::Clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Console::SetEcho(false);
  gBase = MakeBase();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Load({data, size});
  // The input as changes over the valid file: a position, then bytes to exclusive-or in from there.
  if (size >= 2) {
    platform::Bytes changed = gBase;
    // Two bytes, the high one first, give a position up to 65535, and the remainder keeps it
    // inside the file. For example 0x00 0x10 gives 16, the low byte of the section count. gBase
    // must be filled by now, since an empty one would mean a division by zero.
    const std::size_t at = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % changed.size();
    // Changes that would run past the end are dropped, so the file keeps its length. A zero byte
    // leaves its target as it is, which lets one input change bytes that lie apart.
    for (std::size_t i = 2; i < size && at + i - 2 < changed.size(); ++i) changed[at + i - 2] ^= data[i];
    Load(changed);
  }
  return 0;
}
