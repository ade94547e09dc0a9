#include "sample_map.h"

#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map::tools {

namespace {

using nlohmann::ordered_json;
using platform::Vector2;
using platform::Vector3;

const ordered_json& Need(const ordered_json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw platform::FormatError(platform::Format("the map description needs \"{0}\"", key));
  return *it;
}

std::vector<Vector2> Points(const ordered_json& list) {
  std::vector<Vector2> points;
  for (const auto& p : list) points.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
  return points;
}

// Positions every `step` units along a polyline, with the heading there in degrees about y.
std::vector<std::pair<Vector3, float>> Along(const std::vector<Vector2>& line, float step) {
  std::vector<std::pair<Vector3, float>> out;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vector2 a = line[i];
    const Vector2 d = line[i + 1] - a;
    const float length = glm::length(d);
    const float heading = std::atan2(d.x, d.y) * platform::kRad2Deg;
    for (float t = 0; t < length; t += step) {
      const Vector2 p = a + d * (t / length);
      out.emplace_back(Vector3(p.x, 0, p.y), heading);
    }
  }
  return out;
}

config::MapLayerLODConfig LodConfig(const std::vector<float>& zooms) {
  config::MapLayerLODConfig lod;
  lod.lodConfigs.clear();
  for (std::size_t i = 0; i < zooms.size(); ++i) {
    config::MapLayerLODConfigItem item;
    item.changeZoom = zooms[i];
    item.shaderLOD = 100 + 100 * static_cast<int>(i);
    lod.lodConfigs.push_back(item);
  }
  return lod;
}

// A smooth value in [0, 1) from a few sine waves with seeded phases.
struct Noise {
  explicit Noise(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> phase(0, 6.2831853f);
    for (auto& p : phases) p = phase(random);
  }
  float operator()(float x, float z) const {
    const float v = std::sin(x * 0.0021f + phases[0]) + std::sin(z * 0.0017f + phases[1]) +
                    0.5f * std::sin((x + z) * 0.0043f + phases[2]) + 0.5f * std::sin((x - z) * 0.0037f + phases[3]);
    return std::clamp((v + 3) / 6, 0.0f, 0.9999f);
  }
  float phases[4];
};

}  // namespace

std::unique_ptr<config::VellornData> BuildSampleMap(std::string_view descriptionJson) {
  const auto json = ordered_json::parse(descriptionJson, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw platform::FormatError("the map description is not a JSON object");
  const auto& size = Need(json, "size");
  const float width = size.at(0).get<float>();
  const float height = size.at(1).get<float>();
  const float groundTile = Need(json, "ground_tile").get<float>();
  const float frontTile = Need(json, "front_tile").get<float>();
  const unsigned seed = Need(json, "seed").get<unsigned>();
  const auto lodHeights = Need(json, "lod_heights").get<std::vector<float>>();
  const auto layerZooms = Need(json, "layer_zooms").get<std::vector<float>>();
  std::mt19937 random(seed);
  const Noise noise(seed);
  int nextId = 1;

  config::MapWideValues values;
  values.width = width;
  values.height = height;
  values.groundTileSize = groundTile;
  values.frontTileSize = frontTile;
  auto data = std::make_unique<config::VellornData>(values, config::BackgroundSetting{}, Version(2, 0));
  auto& map = data->map;
  data->setting.dataFolder = Need(json, "data_folder").get<std::string>();
  data->setting.cameraMoveRange = {lodHeights.front(), lodHeights.back()};
  map.borderHeight = 20;
  map.lodConfig.lods.clear();
  for (float h : lodHeights) map.lodConfig.lods.push_back({.cameraHeight = h});
  map.camera.position = {width / 2, lodHeights[1], height / 2 - lodHeights[1]};

  // Model templates: one per entry, a box of the given size, with LOD paths in the string table.
  auto& templates = data->modelTemplates;
  templates.transformTable = config::TransformTable{{{1, 1, 1}}, {platform::IdentityQuaternion()}};
  std::vector<int> sceneryIds;
  int riverTemplate = 0;
  int railTemplate = 0;
  for (const auto& entry : Need(json, "templates")) {
    auto t = std::make_unique<config::ModelTemplate>();
    t->SetID(entry.at("id").get<int>());
    const auto extent = entry.at("size").get<std::vector<float>>();
    t->bounds = platform::Bounds{{0, extent.at(1) / 2, 0}, {extent.at(0) / 2, extent.at(1) / 2, extent.at(2) / 2}};
    t->prefabPath = entry.at("path").get<std::string>();
    const int lods = entry.value("lods", 1);
    for (int lod = 0; lod < lods; ++lod) {
      t->lodInfo.existedLODs.push_back(lod);
      t->lodInfo.lodPrefabPathIndices.push_back(static_cast<int>(templates.stringTables.size()));
      templates.stringTables.push_back(platform::Format("{0}_lod{1}.prefab", t->prefabPath, lod));
    }
    const std::string role = entry.value("role", "scenery");
    if (role == "river") riverTemplate = t->id();
    else if (role == "rail") railTemplate = t->id();
    else sceneryIds.push_back(t->id());
    templates.modelTemplates.push_back(std::move(t));
  }
  if (sceneryIds.empty()) throw platform::FormatError("the map description needs a scenery template");

  // Ground: template groups by name, laid out by noise bands.
  const auto& groundGroups = Need(json, "ground_groups");
  for (std::size_t g = 0; g < groundGroups.size(); ++g) {
    config::PrefabGroup group;
    group.id = static_cast<int>(g);
    const std::string name = groundGroups[g].get<std::string>();
    config::PrefabSubGroup sub;
    sub.prefabPath = platform::Format("ground/{0}_lod0.prefab", name);
    sub.subGroupPrefabPaths = {"", platform::Format("ground/{0}_b_lod0.prefab", name)};
    group.prefabPaths.push_back(sub);
    data->terrainPrefabManager.groups.push_back(group);
  }
  auto ground = std::make_unique<config::BlendTerrainLayerData>();
  ground->name = "LayerGround";
  ground->rows = static_cast<int>(std::ceil(height / groundTile));
  ground->cols = static_cast<int>(std::ceil(width / groundTile));
  ground->tileWidth = groundTile;
  ground->tileHeight = groundTile;
  ground->config = LodConfig(layerZooms);
  ground->usedTilePrefabPaths = std::vector<std::string>{};
  for (int r = 0; r < ground->rows; ++r) {
    for (int c = 0; c < ground->cols; ++c) {
      auto tile = std::make_unique<config::BlendTerrainTileData>();
      tile->SetID(nextId++);
      const float n = noise((c + 0.5f) * groundTile, (r + 0.5f) * groundTile);
      tile->type = static_cast<int>(n * static_cast<float>(groundGroups.size()));
      tile->subTypeIndex = (r + c) % 2;
      ground->tiles.push_back(std::move(tile));
    }
  }
  for (const auto& group : data->terrainPrefabManager.groups) {
    ground->usedTilePrefabPaths->push_back(group.prefabPaths[0].prefabPath);
  }
  ground->SetID(nextId++);

  // Front layer: one scenery model in about a third of the cells.
  auto front = std::make_unique<config::GridModelLayerData>();
  front->name = "LayerFront";
  front->zTileCount = static_cast<int>(std::ceil(height / frontTile));
  front->xTileCount = static_cast<int>(std::ceil(width / frontTile));
  front->tileWidth = frontTile;
  front->tileHeight = frontTile;
  front->config = LodConfig(layerZooms);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int r = 0; r < front->zTileCount; ++r) {
    for (int c = 0; c < front->xTileCount; ++c) {
      if (unit(random) > 0.33f) {
        front->objects.push_back(nullptr);
        continue;
      }
      auto model = std::make_unique<config::GridModelData>();
      model->SetID(nextId++);
      model->position = {(c + 0.5f) * frontTile, 0, (r + 0.5f) * frontTile};
      model->isDefaultPosition = true;
      model->modelTemplateID = sceneryIds[static_cast<std::size_t>(r * 7 + c) % sceneryIds.size()];
      front->objects.push_back(std::move(model));
    }
  }
  front->SetID(nextId++);

  // Model layer: scattered scenery with a turn and a size of its own.
  auto models = std::make_unique<config::ModelLayerData>();
  models->name = "LayerDecoration";
  models->width = width;
  models->height = height;
  models->config = LodConfig(layerZooms);
  const int modelCount = Need(json, "model_count").get<int>();
  for (int i = 0; i < modelCount; ++i) {
    auto model = std::make_unique<config::ModelData>();
    model->SetID(nextId++);
    model->position = {unit(random) * width, 0, unit(random) * height};
    model->rotation = platform::Euler(0, unit(random) * 360, 0);
    const float s = 0.75f + unit(random) * 0.5f;
    model->scale = {s, s, s};
    model->modelTemplateID = sceneryIds[static_cast<std::size_t>(i) % sceneryIds.size()];
    models->objects.push_back(std::move(model));
  }
  models->SetID(nextId++);

  // River pieces along the river's course.
  auto river = std::make_unique<config::RiverLayerData>();
  river->name = "LayerPolygonRiver";
  river->width = width;
  river->height = height;
  river->config = LodConfig(layerZooms);
  for (const auto& [position, heading] : Along(Points(Need(json, "river")), 60)) {
    auto piece = std::make_unique<config::RiverData>();
    piece->SetID(nextId++);
    piece->position = position;
    piece->modelTemplateID = riverTemplate;
    piece->hideLOD = static_cast<int>(lodHeights.size()) - 1;
    river->objects.push_back(std::move(piece));
  }
  river->SetID(nextId++);

  // Railway pieces along the line, one LOD group per 10 pieces.
  auto railway = std::make_unique<config::RailwayLayerData>();
  railway->name = "LayerRailway";
  railway->width = width;
  railway->height = height;
  railway->config = LodConfig(layerZooms);
  railway->lodGroupManager = std::make_unique<config::ModelLODGroupManager>();
  railway->railWidth = 6;
  railway->railPrefabLength = 40;
  const auto railLine = Points(Need(json, "railway"));
  int railIndex = 0;
  for (const auto& [position, heading] : Along(railLine, railway->railPrefabLength)) {
    auto rail = std::make_unique<config::RailObjectData>();
    rail->SetID(nextId++);
    rail->position = position;
    rail->rotation = platform::Euler(0, heading, 0);
    rail->modelTemplateID = railTemplate;
    rail->railIndex = railIndex;
    rail->segmentIndex = railIndex / 10;
    rail->groupID = railIndex / 10;
    rail->isGroupLeader = railIndex % 10 == 0;
    if (rail->isGroupLeader) {
      auto group = std::make_unique<config::ModelLODGroup>();
      group->SetID(nextId++);
      group->lod = 1;
      group->combineModels = true;
      group->leaderObjectID = rail->id();
      railway->lodGroupManager->groups.push_back(std::move(group));
    }
    ++railIndex;
    railway->objects.push_back(std::move(rail));
  }
  railway->count = railIndex;
  railway->railTotalLength = railway->railPrefabLength * static_cast<float>(railIndex);
  railway->center = {width / 2, 0, height / 2};
  railway->SetID(nextId++);

  // Regions: a grid of rectangles, each with a colour in the region colour layer.
  const auto& regionGrid = Need(json, "regions");
  const int regionCols = regionGrid.at(0).get<int>();
  const int regionRows = regionGrid.at(1).get<int>();
  const float regionW = width / static_cast<float>(regionCols);
  const float regionH = height / static_cast<float>(regionRows);
  auto regions = std::make_unique<config::RuntimeRegionLayerData>();
  regions->name = "LayerRegion";
  regions->layerWidth = width;
  regions->layerHeight = height;
  regions->borderPrefabPath = "regions/border.prefab";
  config::RuntimeRegionColorSubLayerData colours;
  colours.name = "kingdoms";
  colours.horizontalTileCount = ground->cols;
  colours.verticalTileCount = ground->rows;
  colours.tileWidth = groundTile;
  colours.tileHeight = groundTile;
  static constexpr platform::Color32 kPalette[] = {
      {231, 111, 81, 255}, {244, 162, 97, 255}, {233, 196, 106, 255}, {42, 157, 143, 255}, {38, 70, 83, 255}};
  for (int r = 0; r < regionRows; ++r) {
    for (int c = 0; c < regionCols; ++c) {
      const int number = r * regionCols + c + 1;
      regions->regions.push_back({.assetPath = platform::Format("regions/region_{0}.prefab", number),
                                  .borderLinePrefabPath = "regions/border_line.prefab",
                                  .worldBounds = {c * regionW, r * regionH, regionW, regionH},
                                  .number = number});
      colours.regions.push_back({number, platform::ToColor(kPalette[static_cast<std::size_t>(number) % 5])});
    }
  }
  for (int r = 0; r < colours.verticalTileCount; ++r) {
    for (int c = 0; c < colours.horizontalTileCount; ++c) {
      const int rc = std::min(static_cast<int>((c + 0.5f) * groundTile / regionW), regionCols - 1);
      const int rr = std::min(static_cast<int>((r + 0.5f) * groundTile / regionH), regionRows - 1);
      colours.regionIDs.push_back(static_cast<std::int16_t>(rr * regionCols + rc + 1));
    }
  }
  regions->SetID(nextId++);
  auto regionColours = std::make_unique<config::RuntimeRegionColorLayerData>();
  regionColours->name = "LayerRegionColor";
  regionColours->layers.push_back(std::move(colours));
  regionColours->SetID(nextId++);

  // City territories: one per region, around its centre.
  auto territories = std::make_unique<config::CityTerritoryLayerData>();
  territories->name = "LayerCityTerritory";
  territories->zTileCount = ground->rows;
  territories->xTileCount = ground->cols;
  territories->tileWidth = groundTile;
  territories->tileHeight = groundTile;
  territories->config = LodConfig({layerZooms.front()});
  for (const auto& region : regions->regions) {
    config::CityTerritoryData territory;
    territory.territoryID = region.number;
    const Vector2 centre = region.worldBounds.Center();
    territory.buildingPosition = {centre.x, 0, centre.y};
    territory.position = territory.buildingPosition;
    territory.assetPath = platform::Format("territories/territory_{0}.asset", region.number);
    territory.worldBounds = {centre.x - 2 * groundTile, centre.y - 2 * groundTile, 4 * groundTile, 4 * groundTile};
    territory.color = platform::ToColor(kPalette[static_cast<std::size_t>(region.number) % 5]);
    territories->territories.push_back(territory);
  }
  territories->grids.assign(static_cast<std::size_t>(territories->zTileCount * territories->xTileCount), 0);
  for (const auto& territory : territories->territories) {
    const int c0 = static_cast<int>(territory.worldBounds.x / groundTile);
    const int r0 = static_cast<int>(territory.worldBounds.y / groundTile);
    for (int r = std::max(r0, 0); r < std::min(r0 + 4, territories->zTileCount); ++r) {
      for (int c = std::max(c0, 0); c < std::min(c0 + 4, territories->xTileCount); ++c) {
        territories->grids[static_cast<std::size_t>(r * territories->xTileCount + c)] =
            static_cast<std::int16_t>(territory.territoryID);
      }
    }
  }
  territories->SetID(nextId++);

  // Fog over every ground tile, thinner where the noise is low.
  auto fog = std::make_unique<config::SplitFogLayerData>();
  fog->name = "LayerSplitFog";
  fog->rows = ground->rows;
  fog->cols = ground->cols;
  fog->tileWidth = groundTile;
  fog->tileHeight = groundTile;
  fog->fogHeight = 12;
  fog->config = LodConfig(layerZooms);
  fog->fogLOD1PrefabPath = "fog/fog_lod1.prefab";
  fog->selectionMaterialPath = "fog/selection.mat";
  fog->fogMaskTexPropertyName = "_FogMaskTex";
  fog->fogTilePrefabPaths = {"fog/fog_thin.prefab", "fog/fog_thick.prefab"};
  for (int r = 0; r < fog->rows; ++r) {
    for (int c = 0; c < fog->cols; ++c) fog->tiles.push_back(noise(c * 97.0f, r * 89.0f) < 0.5f ? 0 : 1);
  }
  fog->SetID(nextId++);

  // Obstacles: a square around every front model; the region grid names them.
  auto& local = data->localObstacleManager;
  local.regionWidth = frontTile;
  local.regionHeight = frontTile;
  local.obstacleMaterialPath = "obstacles/obstacle.mat";
  config::MapPrefabObstacle square;
  square.id = 1;
  const float h = frontTile / 4;
  square.vertices = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
  square.triangleIndices = {0, 1, 2, 0, 2, 3};
  local.obstacles.push_back(square);
  for (const auto& cell : front->objects) local.tiles.push_back(cell ? 1 : 0);
  auto& global = data->globalObstacleManager;
  global.obstacleMaterialPath = "obstacles/obstacle.mat";
  global.obstacleVertices = {{0, 0, 0}, {0, 0, height}, {width, 0, height}, {width, 0, 0}};
  global.obstacleIndices = {0, 1, 2, 0, 2, 3};
  global.gridSize = frontTile;

  config::GridRegionSetting gridRegions;
  gridRegions.gridWidth = regionW;
  gridRegions.gridHeight = regionH;
  gridRegions.horizontalGridCount = regionCols;
  gridRegions.verticalGridCount = regionRows;
  for (int i = 1; i <= regionCols * regionRows; ++i) {
    gridRegions.gridData.push_back(static_cast<std::uint8_t>(i));
    gridRegions.gridData.push_back(0);
    gridRegions.templates.push_back({kPalette[static_cast<std::size_t>(i) % 5], static_cast<std::uint8_t>(i)});
  }
  data->gridRegionSetting = gridRegions;

  map.mapLayers.push_back(std::move(front));
  map.mapLayers.push_back(std::move(models));
  map.mapLayers.push_back(std::move(ground));
  map.mapLayers.push_back(std::move(railway));
  map.mapLayers.push_back(std::move(river));
  map.mapLayers.push_back(std::move(fog));
  map.mapLayers.push_back(std::move(territories));
  map.mapLayers.push_back(std::move(regions));
  map.mapLayers.push_back(std::move(regionColours));
  // The plug-in layers of the game logic that the map uses, by class name.
  if (auto plugins = json.find("plugin_layers"); plugins != json.end()) {
    data->pluginList.pluginLayerNames = plugins->get<std::vector<std::string>>();
  }
  return data;
}

}  // namespace HRX::Map::tools
