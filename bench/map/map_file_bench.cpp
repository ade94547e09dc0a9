// Reading a map file of about 50 MB with every section against reading its bytes into memory. The counter "ratio"
// is (read and parse) / (read alone); the map reader promises at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "map/core/file/map_binary_importer.h"
#include "map_writer.h"
#include "platform/core/console.h"
#include "support/ratios.h"

namespace {

using namespace HRX::Map;
namespace fs = std::filesystem;

config::MapLayerLODConfig Lods() {
  config::MapLayerLODConfig lod;
  lod.lodConfigs.resize(4);
  return lod;
}

// A large map: ground with heights, many objects and big obstacle and region grids.
std::unique_ptr<config::VellornData> BigMap() {
  auto data =
      std::make_unique<config::VellornData>(config::MapWideValues{}, config::BackgroundSetting{}, Version(2, 0));
  // One counter runs through the templates, ground tiles, front objects and models, so their ids
  // never collide: they end at 1,000, 91,000, 101,000 and 121,000 in turn. Borders, rails and
  // rivers get no id here.
  int id = 1;
  for (int i = 0; i < 1000; ++i) {
    auto t = std::make_unique<config::ModelTemplate>();
    t->SetID(id++);
    t->prefabPath = "models/model_" + std::to_string(i);
    t->lodInfo.lodPrefabPathIndices = {0, 1, 2};
    t->lodInfo.existedLODs = {0, 1, 2};
    data->modelTemplates.modelTemplates.push_back(std::move(t));
  }
  data->modelTemplates.transformTable = config::TransformTable{};
  data->terrainPrefabManager.groups.resize(20);

  // This one side length serves the ground, fog, territory and region colours, so each holds 300 *
  // 300 = 90,000 cells and a change resizes all four.
  constexpr int kRows = 300;
  auto ground = std::make_unique<config::BlendTerrainLayerData>();
  ground->rows = kRows;
  ground->cols = kRows;
  ground->config = Lods();
  ground->usedTilePrefabPaths = std::vector<std::string>{"a", "b"};
  for (int i = 0; i < kRows * kRows; ++i) {
    auto tile = std::make_unique<config::BlendTerrainTileData>();
    tile->SetID(id++);
    // Heights make up a large share of the data: 64 four-byte floats in each of 90,000 tiles come
    // to about 23 MB in memory.
    tile->heights = std::vector<float>(64, static_cast<float>(i));
    ground->tiles.push_back(std::move(tile));
  }
  data->map.mapLayers.push_back(std::move(ground));

  auto front = std::make_unique<config::GridModelLayerData>();
  front->zTileCount = 100;
  front->xTileCount = 100;
  front->config = Lods();
  for (int i = 0; i < 10000; ++i) {
    auto m = std::make_unique<config::GridModelData>();
    m->SetID(id++);
    front->objects.push_back(std::move(m));
  }
  data->map.mapLayers.push_back(std::move(front));

  auto models = std::make_unique<config::ModelLayerData>();
  models->config = Lods();
  for (int i = 0; i < 20000; ++i) {
    auto m = std::make_unique<config::ModelData>();
    m->SetID(id++);
    m->scale = {2, 2, 2};
    models->objects.push_back(std::move(m));
  }
  data->map.mapLayers.push_back(std::move(models));

  auto borders = std::make_unique<config::CircleBorderLayerData>();
  borders->config = Lods();
  borders->objects.push_back(std::make_unique<config::CircleBorderData>());
  data->map.mapLayers.push_back(std::move(borders));
  auto rails = std::make_unique<config::RailwayLayerData>();
  rails->config = Lods();
  for (int i = 0; i < 2000; ++i) rails->objects.push_back(std::make_unique<config::RailObjectData>());
  data->map.mapLayers.push_back(std::move(rails));
  auto lod = std::make_unique<config::LODLayerData>();
  lod->config = Lods();
  data->map.mapLayers.push_back(std::move(lod));
  auto river = std::make_unique<config::RiverLayerData>();
  river->config = Lods();
  for (int i = 0; i < 2000; ++i) river->objects.push_back(std::make_unique<config::RiverData>());
  data->map.mapLayers.push_back(std::move(river));
  auto grid2 = std::make_unique<config::GridModelLayerData2>();
  grid2->zTileCount = 300;
  grid2->xTileCount = 300;
  // The flag count is written out, so it has to be changed together with the two tile counts: 300
  // * 300 = 90,000.
  grid2->tileIsNotEmpty.assign(90000, true);
  grid2->config = Lods();
  data->map.mapLayers.push_back(std::move(grid2));
  auto fog = std::make_unique<config::SplitFogLayerData>();
  fog->rows = kRows;
  fog->cols = kRows;
  fog->tiles.assign(kRows * kRows, 1);
  fog->config = Lods();
  data->map.mapLayers.push_back(std::move(fog));
  auto territory = std::make_unique<config::CityTerritoryLayerData>();
  territory->zTileCount = kRows;
  territory->xTileCount = kRows;
  territory->grids.assign(kRows * kRows, 3);
  territory->territories.resize(200);
  territory->config = Lods();
  data->map.mapLayers.push_back(std::move(territory));
  auto regions = std::make_unique<config::RuntimeRegionLayerData>();
  regions->regions.resize(200);
  data->map.mapLayers.push_back(std::move(regions));
  auto colours = std::make_unique<config::RuntimeRegionColorLayerData>();
  colours->layers.push_back({.regionIDs = std::vector<std::int16_t>(kRows * kRows, 2), .regions = {{2, {}}}});
  data->map.mapLayers.push_back(std::move(colours));

  data->localObstacleManager.tiles.assign(10000, 1);
  data->localObstacleManager.obstacles.push_back({1, std::vector<platform::Vector3>(1000), std::vector<int>(3000)});
  // Each index is 7, well inside the million vertices. The two byte blocks below add 4 << 20 =
  // 4,194,304 bytes each.
  data->globalObstacleManager.obstacleVertices.assign(1000000, {1, 2, 3});
  data->globalObstacleManager.obstacleIndices.assign(1000000, 7);
  data->globalObstacleManager.gridObstacles = platform::Bytes(4 << 20, 1);
  data->cameraCollider.vertices = std::vector<platform::Vector3>(10000);
  data->cameraCollider.indices = std::vector<int>(30000);
  data->gridRegionSetting = config::GridRegionSetting{.gridData = platform::Bytes(4 << 20, 5)};
  data->pluginList.pluginLayerNames = {"a", "b"};
  return data;
}

// The static's initialiser runs on the first call only, so the costly build and write happen once
// per process, although the benchmark library may enter the benchmark function several times while
// it settles on an iteration count.
const fs::path& MapFile() {
  static const fs::path path = [] {
    platform::Console::SetEcho(false);
    // The temporary map dies at the end of this statement, before BaseObject::Clear runs; holding
    // it in a variable would keep it alive past that call.
    const auto bytes = tools::MapWriter::Write(*BigMap());
    config::BaseObject::Clear();
    fs::path file = fs::temp_directory_path() / "hrx_map_bench_mapData1.bytes";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is destroyed as the lambda returns, which flushes and closes the file before a
    // caller can ask for its size or read it.
    return file;
  }();
  return path;
}

// The buffer gets its size from the file system and is filled by one read; fs::file_size throws
// when the file is missing. Both timed passes come through here, so allocation costs them the
// same.
platform::Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  platform::Bytes bytes(fs::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Each iteration times a plain read, then a second read with parse and teardown, so a drift in
// machine speed falls on both sums. The file is made before the loop and enters neither.
void BM_ReadMapFile(benchmark::State& state) {
  const fs::path& path = MapFile();
  using Clock = std::chrono::steady_clock;
  Clock::duration readOnly{};
  Clock::duration readAndParse{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto bytes = ReadBytes(path);
    benchmark::DoNotOptimize(bytes.data());
    const auto t1 = Clock::now();
    auto again = ReadBytes(path);
    auto data = MapBinaryImporterManager::LoadFromBytes(again, path.string());
    benchmark::DoNotOptimize(data.get());
    // Teardown comes before t2 and so counts towards the parse. The buffers again and bytes live
    // until the iteration ends, so freeing them falls outside both sums.
    data->OnDestroy();
    data.reset();
    const auto t2 = Clock::now();
    readOnly += t1 - t0;
    readAndParse += t2 - t1;
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  // This divides the summed times instead of averaging a ratio per iteration, so long iterations
  // weigh more: 300 ms over 200 ms gives 1.5.
  state.counters["ratio"] =
      std::chrono::duration<double>(readAndParse).count() / std::chrono::duration<double>(readOnly).count();
}
// The time column covers both passes together; only the counter tells them apart.
BENCHMARK(BM_ReadMapFile)->Unit(benchmark::kMillisecond)->MinTime(3);

// Initialising this constant runs the lambda before main, which registers the promise; its value
// is never read.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::CounterRatio("map file of about 50 MB read and parsed / read alone", "BM_ReadMapFile",
                           hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
