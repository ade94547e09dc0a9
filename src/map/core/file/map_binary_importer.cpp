/*
 * Turns the bytes of a binary map file into one config::VellornData record. The manager reads the
 * leading string and the two version numbers, picks the importer registered for the major number
 * and hands it the same reader, which by then stands at the section table.
 * MapBinaryImporterV2::Load creates a record with start values, and its nested Reader fills that
 * record section by section, seeking to each through the table. Inside a section the reads are
 * strictly sequential, so the order of the calls is the file format and cannot be changed by
 * itself. An unknown major version gives a logged default record, while damaged data throws.
 */
#include "map/core/file/map_binary_importer.h"

#include <functional>
#include <limits>
#include <utility>

#include "map/core/file/map_file_io.h"
#include "map/core/file/map_paths.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

using config::MapDataSectionType;
using platform::BinaryReader;
using platform::FormatError;

namespace {

constexpr std::int32_t kSectionTypeCount = static_cast<std::int32_t>(MapDataSectionType::Total);

// What one LOD item of a layer kind stores behind its change zoom, threshold and hide flag, in this order. Fields a
// kind does not store keep the item's defaults; some kinds store them later in the section, one value per item.
struct LodItemLayout {
  // This is the one optional field that is on by default, so an empty initializer describes an
  // item of zoom, threshold, hide flag and shader LOD. Kinds without a shader LOD have to switch
  // it off explicitly.
  bool shaderLOD = true;
  bool useRenderTexture = false;
  bool flag = false;
  bool terrainLODTileCount = false;

  // Bytes one item takes, for checking the item count against the data left.
  std::size_t Bytes() const {
    // Every field has a fixed size, so the sum is exact: 13 bytes for the object layers, 21 for
    // the tile block ground (13 + 4 + 4) and 9 for the city territories (13 - 4). It has to change
    // together with LoadLODConfigItems, or the count check there no longer matches what is read.
    return 4 + 4 + 1 + (shaderLOD ? 4 : 0) + (useRenderTexture ? 1 : 0) + (flag ? 4 : 0) + (terrainLODTileCount ? 4 : 0);
  }
};

// Object layers (grid model, model, circle border, railway, LOD-only, river) and the blend ground layer.
constexpr LodItemLayout kObjectLodItems{};
// The designated initializer leaves shaderLOD at true, so this item takes 14 bytes. Its
// render-texture flag sits inside the item, whereas the kinds that use kObjectLodItems read that
// flag in a separate pass from section version 2 on.
constexpr LodItemLayout kGridModel2LodItems{.useRenderTexture = true};
constexpr LodItemLayout kSimpleBlendTerrainLodItems{.flag = true};
constexpr LodItemLayout kTileBlockTerrainLodItems{.flag = true, .terrainLODTileCount = true};
constexpr LodItemLayout kSplitFogLodItems{.flag = true};
constexpr LodItemLayout kCityTerritoryLodItems{.shaderLOD = false};

// The map key is the major version of the file. It has to equal the number the importer is
// constructed with, because Load writes version() into the record it returns.
struct ImporterRegistry {
  ImporterRegistry() { mImporters.emplace(2, std::make_unique<MapBinaryImporterV2>(2)); }
  std::map<std::int32_t, std::unique_ptr<MapBinaryImporter>> mImporters;
};

platform::RunLocal<ImporterRegistry> gImporters;

// The tile sizes come from MapModule because the Setting section stores them only from version 5
// on; for a lower version these values are the ones that stay in the record.
config::MapWideValues ImporterStartValues() {
  config::MapWideValues values;
  values.groundTileSize = MapModule::defaultGroundTileSize();
  values.frontTileSize = MapModule::defaultFrontTileSize();
  return values;
}

}  // namespace

// Gives a text for any number, since it is used to build error messages: 14 gives "Setting", while
// a negative number or one past the known types, such as 99, gives "Section 99".
std::string config::SectionTypeName(std::int32_t type) {
  // Indexed by the enum's numeric value, so the order of the names must follow the enum. The range
  // test compares with Total and not with the array's length, so a type added to the enum needs
  // its name here at the same position.
  static constexpr std::string_view kNames[] = {
      "BlendTerrainLayer", "CameraCollider", "Camera",       "CircleBorderLayer",       "GridModelLayer2",
      "GlobalObstacles",   "GridModelLayer", "GridRegionSetting", "LocalObstacles",     "LODLayer",
      "ModelLayer",        "ModelTemplate",  "PolygonRiverLayer", "RailwayLayer",       "Setting",
      "TerrainPrefabManager", "SplitFogLayer", "SimpleBlendTerrainLayer", "CityTerritoryLayer",
      "TileBlockTerrainLayer", "PluginLayerList", "RegionLayer", "RegionColorLayer"};
  if (type >= 0 && type < kSectionTypeCount) return std::string(kNames[type]);
  return platform::Format("Section {0}", type);
}

// Copies the map-wide values into the record as a starting state. The version-2 reader overwrites
// those the file stores; navMeshRegionVisible, mapDataGenerationRange and the background setting
// are not among them and keep what is passed in here.
config::VellornData::VellornData(const MapWideValues& values, BackgroundSetting background, Version fileVersion)
    : version(std::move(fileVersion)) {
  map.width = values.width;
  map.height = values.height;
  map.borderHeight = values.borderHeight;
  map.isCircle = values.isCircle;
  map.backExtendedSize = values.backExtendedSize;
  map.farClipOffset = values.farClipOffset;
  map.navMeshRegionVisible = values.navMeshRegionVisible;
  map.groundTileSize = values.groundTileSize;
  map.frontTileSize = values.frontTileSize;
  map.mapDataGenerationRange = values.generationRange;
  // The obstacle region size starts from MapModule's default and not from values.frontTileSize, so
  // it is set even when the record is built from empty values, as FailedLoad does. A successful
  // load replaces the whole manager with the one from the file.
  localObstacleManager.regionWidth = MapModule::defaultFrontTileSize();
  localObstacleManager.regionHeight = MapModule::defaultFrontTileSize();
  globalObstacleManager.gridSize = MapModule::obstacleGridSize();
  backgroundSetting = std::move(background);
}

void config::VellornData::OnDestroy() { BaseObject::Clear(); }

// Reads the sections of one version-2 file into the root record.
class MapBinaryImporterV2::Reader {
 public:
  // Keeps references only, so the byte reader and the record must outlive this object; Load
  // creates it as a temporary for the single ReadAll call.
  Reader(BinaryReader& reader, config::VellornData& data) : r_(reader), d_(data) {}

  // The table has to be read first, because every later step looks up its offset there. The four
  // sections called directly before LoadLayers, both obstacle sections and the grid regions must
  // be present, otherwise InSection throws; the layers, the camera collider and the plugin list
  // may be absent. A failure in the middle leaves the record partly filled, and Load then drops
  // it.
  void ReadAll() {
    ReadSectionTable();
    InSection(MapDataSectionType::Setting, [&] { LoadSetting(); });
    InSection(MapDataSectionType::ModelTemplate, [&] { LoadModelTemplates(); });
    InSection(MapDataSectionType::TerrainPrefabManager, [&] { LoadTerrainPrefabManager(); });
    InSection(MapDataSectionType::Camera, [&] { LoadCamera(); });
    LoadLayers();
    LoadMapObstacles();
    InSection(MapDataSectionType::GridRegionSetting, [&] { LoadGridRegionSetting(); });
  }

  // A table shorter than the enum is valid: with 20 entries, type 21 answers -1 and so counts as
  // absent. The same goes for a negative value stored in the table.
  std::int64_t Offset(MapDataSectionType type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < d_.sectionDataOffset.size() ? d_.sectionDataOffset[index] : -1;
  }

 private:
  using Layer = std::unique_ptr<config::MapLayerData>;

  // ---- Frame ----

  void ReadSectionTable() {
    // Eight is the size of one stored offset, so the count is checked against the data left before
    // the vector is sized. The offsets are absolute positions in the same bytes this reader
    // covers, counted from their beginning and not from the end of the table.
    const std::int32_t count = MapFileIO::ReadCount(r_, 8);
    d_.sectionDataOffset.resize(static_cast<std::size_t>(count));
    for (auto& offset : d_.sectionDataOffset) offset = r_.ReadI64();
  }

  bool Present(MapDataSectionType type) const { return Offset(type) >= 0; }

  // Seeks to the section and runs `body`; failures inside name the section.
  template <typename Body>
  auto InSection(MapDataSectionType type, Body&& body) -> decltype(body()) {
    const auto number = static_cast<std::int32_t>(type);
    // The presence and range checks stand inside the try so that their messages get the section
    // name as well, for example "section Setting (14): the section is absent".
    try {
      const std::int64_t offset = Offset(type);
      if (offset < 0) throw FormatError("the section is absent");
      // An offset equal to the size is refused too, since no byte could be read there: with 1000
      // bytes the last accepted offset is 999. The cast to unsigned keeps the value because
      // negative offsets were rejected just before.
      if (static_cast<std::uint64_t>(offset) >= r_.Size()) {
        throw FormatError(platform::Format("offset {0} lies past the end of the file ({1} bytes)", offset, r_.Size()));
      }
      // Since each section starts with its own seek, sections may lie in the file in any order,
      // and bytes that a body leaves unread at its end do not disturb the next section.
      r_.Seek(static_cast<std::size_t>(offset));
      return body();
    } catch (const platform::Error& e) {
      // Every platform::Error leaves as a FormatError with the old text inside, so callers cannot
      // tell a duplicate key or a bad index from other damage by the exception type. Exceptions
      // that do not derive from platform::Error pass through unchanged.
      throw FormatError(
          platform::Format("section {0} ({1}): {2}", config::SectionTypeName(number), number, e.what()));
    }
  }

  // The minimum must not be larger than the smallest form an element can take in the file (empty
  // strings and lists, optional parts left out), or valid files are refused.
  std::int32_t Count(std::size_t minElementBytes) { return MapFileIO::ReadCount(r_, minElementBytes); }

  // rows x columns entries of at least `minCellBytes` each; both counts must be non-negative.
  std::size_t GridCells(std::int32_t rows, std::int32_t cols, std::size_t minCellBytes) {
    // Zero rows or columns pass and give zero cells. Negative values have to be stopped here,
    // because the casts below would turn them into huge numbers.
    if (rows < 0 || cols < 0) throw FormatError(platform::Format("negative grid size {0} x {1}", rows, cols));
    // The product is formed in 64 bits: two non-negative 32-bit numbers stay below 2^62, and the
    // callers ask for at most 4 bytes per cell, so the multiplication in the next check does not
    // wrap either. A 3 x 5 grid of 2-byte cells needs 30 bytes.
    const std::uint64_t cells = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    if (cells * minCellBytes > r_.Remaining()) {
      throw FormatError(platform::Format("grid of {0} x {1} cells is more than the {2} bytes left can hold", rows, cols,
                                         r_.Remaining()));
    }
    return static_cast<std::size_t>(cells);
  }

  // Uses sizeof(T) as the size of a cell in the file, so this fits only plain number types whose
  // memory size equals their stored size. The member function passed in decides how one cell is
  // read.
  template <typename T>
  std::vector<T> ReadGrid(std::int32_t rows, std::int32_t cols, T (BinaryReader::*read)()) {
    const std::size_t cells = GridCells(rows, cols, sizeof(T));
    std::vector<T> values(cells);
    for (auto& v : values) v = (r_.*read)();
    return values;
  }

  // ---- Settings, templates, ground groups, camera ----

  void LoadSetting() {
    // Each higher version appends its fields at the end, so the tests run upwards and a lower
    // version simply stops earlier. A version-3 section ends after farClipOffset: useTerrainHeight
    // and the two tile sizes then keep the values the record started with.
    const std::int32_t version = r_.ReadI32();
    d_.setting.cameraMoveRange = MapFileIO::ReadVector2(r_);
    d_.setting.dataFolder = MapFileIO::ReadString(r_);
    auto& map = d_.map;
    map.width = r_.ReadF32();
    map.height = r_.ReadF32();
    map.borderHeight = r_.ReadF32();
    map.isCircle = r_.ReadBool();
    // The LOD list lies between isCircle and the fields that depend on the version, so it has to
    // be read at exactly this point.
    LoadMapLODConfigV1();
    if (version >= 2) map.backExtendedSize = r_.ReadF32();
    if (version >= 3) map.farClipOffset = r_.ReadF32();
    if (version >= 4) map.useTerrainHeight = r_.ReadBool();
    if (version >= 5) {
      map.groundTileSize = r_.ReadF32();
      map.frontTileSize = r_.ReadF32();
    }
  }

  // A list entry is a single 4-byte camera height. Assigning fresh MapLOD records first means that
  // nothing remains of an earlier list.
  void LoadMapLODConfigV1() {
    const std::int32_t count = Count(4);
    auto& lods = d_.map.lodConfig.lods;
    lods.assign(static_cast<std::size_t>(count), config::MapLOD{});
    for (auto& lod : lods) lod.cameraHeight = r_.ReadF32();
  }

  // Works in two passes, as the section stores them: first all templates in their basic form, then
  // one transform table and the index pairs of all tile templates. The second pass stores no
  // counts of its own and relies on the templates standing in the same order with the same numbers
  // of children.
  void LoadModelTemplates() {
    const std::int32_t version = r_.ReadI32();
    auto& templates = d_.modelTemplates;
    templates.stringTables = MapFileIO::ReadStringArray(r_);
    // 42 bytes is the smallest template: id 4, bounds 24, empty path 4, tile flag 1, two empty
    // lists of 4 each and the preload flag 1.
    const std::int32_t count = Count(42);
    templates.modelTemplates.clear();
    templates.modelTemplates.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) templates.modelTemplates.push_back(LoadModelTemplateV1());
    // At version 1 the children keep the transform indices 0 that LoadModelTemplateV1 assigned,
    // and the transform table stays as it was constructed.
    if (version < 2) return;
    templates.transformTable = LoadTransformTableData();
    for (auto& modelTemplate : templates.modelTemplates) LoadModelTemplateV2(*modelTemplate);
  }

  std::unique_ptr<config::ModelTemplate> LoadModelTemplateV1() {
    auto modelTemplate = std::make_unique<config::ModelTemplate>();
    modelTemplate->SetID(r_.ReadI32());
    modelTemplate->bounds = MapFileIO::ReadBounds(r_);
    modelTemplate->prefabPath = MapFileIO::ReadString(r_);
    modelTemplate->isTileModelTemplate = r_.ReadBool();
    // childrenPrefabs gets a value only for tile templates; the two list reads and the preload
    // flag after this block follow for both kinds.
    if (modelTemplate->isTileModelTemplate) {
      // 64 bytes: path index 4, bounds 16, type 4, position 12, scale 12 and rotation 16. Scale
      // and rotation count although they are dropped, because they still take up room in the file.
      constexpr std::size_t kChildBytes = 4 + 16 + 4 + 12 + 12 + 16;
      const std::int32_t groupCount = Count(4);
      auto& groups = modelTemplate->childrenPrefabs.emplace();
      groups.resize(static_cast<std::size_t>(groupCount));
      for (auto& group : groups) {
        const auto children = static_cast<std::size_t>(Count(kChildBytes));
        // The arrays run in parallel, so entry j of each describes the same child and all six must
        // have the same length. LoadModelTemplateV2 later takes the length of the position array
        // as the number of children.
        group.childrenPrefabPathIndices.resize(children);
        group.childrenPrefabBounds.resize(children);
        group.childrenPrefabTileObjectType.resize(children);
        group.childrenPrefabPosition.resize(children);
        group.childrenPrefabScalingIndex.assign(children, 0);
        group.childrenPrefabRotationIndex.assign(children, 0);
        for (std::size_t j = 0; j < children; ++j) {
          // The file holds 32 bits and the record 16, so an index has to be at most 32767 to come
          // through unchanged.
          group.childrenPrefabPathIndices[j] = static_cast<std::int16_t>(r_.ReadI32());
          group.childrenPrefabBounds[j] = MapFileIO::ReadRect(r_);
          // Only the low byte of the stored 32-bit number reaches the enum: a stored 257 would
          // become 1.
          group.childrenPrefabTileObjectType[j] = static_cast<TileObjectType>(static_cast<std::uint8_t>(r_.ReadI32()));
          group.childrenPrefabPosition[j] = MapFileIO::ReadVector3(r_);
          // Both reads are needed to move past 28 bytes, otherwise the next child would begin in
          // the middle of this one. From section version 2 on, scale and rotation arrive as
          // indices into the transform table.
          MapFileIO::ReadVector3(r_);     // scale, not kept
          MapFileIO::ReadQuaternion(r_);  // rotation, not kept
        }
      }
    }
    modelTemplate->lodInfo.lodPrefabPathIndices = MapFileIO::ReadIntList(r_);
    modelTemplate->lodInfo.existedLODs = MapFileIO::ReadIntList(r_);
    modelTemplate->preload = r_.ReadBool();
    return modelTemplate;
  }

  config::TransformTable LoadTransformTableData() {
    config::TransformTable table;
    table.scalings = MapFileIO::ReadVector3Array(r_);
    table.rotations = MapFileIO::ReadQuaternionArray(r_);
    return table;
  }

  // Templates without child groups have no bytes in this part of the section, so they are skipped
  // without reading. The others take one pair per child, scaling first: groups of 3 and 2 children
  // read 5 pairs, which is 20 bytes.
  void LoadModelTemplateV2(config::ModelTemplate& modelTemplate) {
    if (!modelTemplate.isTileModelTemplate || !modelTemplate.childrenPrefabs) return;
    for (auto& group : *modelTemplate.childrenPrefabs) {
      for (std::size_t j = 0; j < group.childrenPrefabPosition.size(); ++j) {
        group.childrenPrefabScalingIndex[j] = r_.ReadI16();
        group.childrenPrefabRotationIndex[j] = r_.ReadI16();
      }
    }
  }

  void LoadTerrainPrefabManager() {
    const std::int32_t version = r_.ReadI32();
    auto& groups = d_.terrainPrefabManager.groups;
    // Every group takes at least the 4-byte count of its path array. The paths of all groups come
    // first, and the variant lists and ids follow as separate runs over the same groups.
    groups.assign(static_cast<std::size_t>(Count(4)), config::PrefabGroup{});
    for (auto& group : groups) {
      for (auto& path : MapFileIO::ReadStringArray(r_)) group.prefabPaths.push_back({.prefabPath = std::move(path)});
    }
    // The variants lie behind the paths of the last group and not beside their own paths, which is
    // why the groups are walked a second time.
    if (version >= 2) {
      for (auto& group : groups) {
        const std::int32_t count = Count(4);
        // Fewer lists than sub-groups are accepted, and the remaining sub-groups stay without
        // variants. With more, such as 3 lists for 2 sub-groups, the loop below would index past
        // the end of prefabPaths.
        if (static_cast<std::size_t>(count) > group.prefabPaths.size()) {
          throw platform::IndexError(platform::Format("{0} variant lists for a group of {1} sub-groups", count,
                                                      group.prefabPaths.size()));
        }
        for (std::int32_t k = 0; k < count; ++k) {
          group.prefabPaths[static_cast<std::size_t>(k)].subGroupPrefabPaths = MapFileIO::ReadStringArray(r_);
        }
      }
    }
    // The ids are stored from version 3 on, again as a run of their own. For lower versions a
    // group's position becomes its id, so three groups get 0, 1 and 2.
    for (std::size_t i = 0; i < groups.size(); ++i) {
      groups[i].id = version >= 3 ? r_.ReadI32() : static_cast<std::int32_t>(i);
    }
  }

  void LoadCamera() {
    // The number is read only to move past it, as this section is parsed alike at every version.
    // The camera is filled as a local and assigned once all its reads have succeeded.
    r_.ReadI32();  // section version
    config::Camera camera;
    camera.position = MapFileIO::ReadVector3(r_);
    camera.rotation = MapFileIO::ReadQuaternion(r_);
    camera.orthographic = r_.ReadBool();
    camera.orthongonalSize = r_.ReadF32();
    camera.verticalFov = r_.ReadF32();
    d_.map.camera = camera;
  }

  // ---- Layers ----

  void LoadLayers() {
    // The order of the calls below, not the order of the sections in the file, decides the order
    // of mapLayers.
    auto& layers = d_.map.mapLayers;
    // Tells its caller whether a layer was added. Most calls ignore the answer; the choice of the
    // ground layer depends on it.
    auto take = [&](Layer layer) {
      if (!layer) return false;
      layers.push_back(std::move(layer));
      return true;
    };
    take(LayerSection(MapDataSectionType::GridModelLayer, &Reader::LoadGridModelLayerData));
    take(LayerSection(MapDataSectionType::ModelLayer, &Reader::LoadModelLayerData));
    take(LayerSection(MapDataSectionType::CircleBorderLayer, &Reader::LoadCircleBorderLayerData));
    // At most one ground layer is taken: the blend ground if there is one, else the simple blend
    // ground, else the tile block ground. Short-circuit evaluation leaves the later sections
    // unread once one is found. A section whose present flag is false lets the next kind have its
    // turn, but a damaged one throws instead of falling through.
    if (!take(LayerSection(MapDataSectionType::BlendTerrainLayer, &Reader::LoadBlendTerrainLayerData)) &&
        !take(LayerSection(MapDataSectionType::SimpleBlendTerrainLayer, &Reader::LoadSimpleBlendTerrainLayerData))) {
      take(LayerSection(MapDataSectionType::TileBlockTerrainLayer, &Reader::LoadTileBlockTerrainLayerData));
    }
    take(LayerSection(MapDataSectionType::RailwayLayer, &Reader::LoadRailwayLayerData));
    take(LayerSection(MapDataSectionType::LODLayer, &Reader::LoadLODLayerData));
    take(LayerSection(MapDataSectionType::PolygonRiverLayer, &Reader::LoadRiverLayerData));
    take(LayerSection(MapDataSectionType::GridModelLayer2, &Reader::LoadComplexGridModelLayerData));
    take(LayerSection(MapDataSectionType::SplitFogLayer, &Reader::LoadSplitFogLayerData));
    take(LayerSection(MapDataSectionType::CityTerritoryLayer, &Reader::LoadCityTerritoryLayer));
    take(LayerSection(MapDataSectionType::RegionLayer, &Reader::LoadRegionLayer));
    take(LayerSection(MapDataSectionType::RegionColorLayer, &Reader::LoadRegionColorLayer));
    // The plugin section holds a list of names and has no layer header, so it does not go through
    // LayerSection and adds nothing to mapLayers.
    if (Present(MapDataSectionType::PluginLayerList)) {
      InSection(MapDataSectionType::PluginLayerList, [&] { LoadPluginLayerList(); });
    }
  }

  // Holds what every layer section begins with. The values are kept here until Finish, because the
  // concrete layer record is created only inside its own loader.
  struct Header {
    std::int32_t version = 0;
    std::int32_t id = 0;
    std::string name;
    Vector3 origin{0, 0, 0};
  };

  // An optional layer section: none when absent or when its present flag is false.
  Layer LayerSection(MapDataSectionType type, Layer (Reader::*load)(const Header&)) {
    if (!Present(type)) return nullptr;
    // The return type is spelled out because one path returns nullptr and the other a Layer, which
    // a lambda could not reconcile by deduction.
    return InSection(type, [&]() -> Layer {
      Header header;
      header.version = r_.ReadI32();
      // When the flag is false, the version and the flag are all that is read of the section, and
      // the layer counts as not there.
      if (!r_.ReadBool()) return nullptr;
      header.id = r_.ReadI32();
      header.name = MapFileIO::ReadString(r_);
      header.origin = MapFileIO::ReadVector3(r_);
      // The loader continues directly behind the origin, so its first read is the first field of
      // its own kind.
      return (this->*load)(header);
    });
  }

  // Fills the header values into the layer record; its id registers last, behind its objects.
  template <typename T>
  std::unique_ptr<config::MapLayerData> Finish(std::unique_ptr<T> layer, const Header& header) {
    // Every way out of a loader has to go through here, including the early returns of the blend
    // ground, or the layer ends up without name, origin and id.
    layer->name = header.name;
    layer->origin = header.origin;
    layer->SetID(header.id);
    return layer;
  }

  // ---- Per-layer LOD configurations ----
  // A first reader per kind builds the configuration from its items (names stay empty); the later ones add one value
  // per item, in item order, at the place in the section its version puts them.

  config::MapLayerLODConfig LoadLODConfigItems(const LodItemLayout& layout) {
    // Reads a count and then the items in one block. The optional fields are read in the order
    // LodItemLayout declares them: a tile block ground item is zoom, threshold, hide flag, shader
    // LOD, flag, tile count.
    config::MapLayerLODConfig lodConfig;
    lodConfig.lodConfigs.assign(static_cast<std::size_t>(Count(layout.Bytes())), config::MapLayerLODConfigItem{});
    for (auto& item : lodConfig.lodConfigs) {
      item.changeZoom = r_.ReadF32();
      item.changeZoomThreshold = r_.ReadF32();
      item.hideObject = r_.ReadBool();
      if (layout.shaderLOD) item.shaderLOD = r_.ReadI32();
      if (layout.useRenderTexture) item.useRenderTexture = r_.ReadBool();
      if (layout.flag) item.flag = ReadLODFlag();
      if (layout.terrainLODTileCount) item.terrainLODTileCount = r_.ReadI32();
    }
    return lodConfig;
  }

  config::MapLayerLODConfigFlag ReadLODFlag() { return static_cast<config::MapLayerLODConfigFlag>(r_.ReadI32()); }
  // No count is stored for these later values, so the loop relies on the items the first reader
  // created. It must run after that reader on the same configuration; with no items it reads
  // nothing.
  void LoadRenderTextureFlags(config::MapLayerLODConfig& lodConfig) {
    for (auto& item : lodConfig.lodConfigs) item.useRenderTexture = r_.ReadBool();
  }
  void LoadLODFlags(config::MapLayerLODConfig& lodConfig) {
    for (auto& item : lodConfig.lodConfigs) item.flag = ReadLODFlag();
  }
  void LoadTileCounts(config::MapLayerLODConfig& lodConfig) {
    for (auto& item : lodConfig.lodConfigs) item.terrainLODTileCount = r_.ReadI32();
  }

  // Seven kinds share kObjectLodItems, so a change to that constant changes the format of all of
  // them. A kind whose items differ needs a layout constant of its own.
  config::MapLayerLODConfig LoadGridModelLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadModelLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadCircleBorderLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadRailwayLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadLODLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadRiverLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadComplexGridModelLayerLODConfigV1() { return LoadLODConfigItems(kGridModel2LodItems); }
  config::MapLayerLODConfig LoadBlendTerrainLayerLODConfigV1() { return LoadLODConfigItems(kObjectLodItems); }
  config::MapLayerLODConfig LoadSimpleBlendTerrainLayerLODConfig() {
    return LoadLODConfigItems(kSimpleBlendTerrainLodItems);
  }
  config::MapLayerLODConfig LoadTileBlockTerrainLayerLODConfig() {
    return LoadLODConfigItems(kTileBlockTerrainLodItems);
  }
  config::MapLayerLODConfig LoadSplitFogLayerLODConfigV1() { return LoadLODConfigItems(kSplitFogLodItems); }
  config::MapLayerLODConfig LoadCityTerritoryLayerLODConfig() { return LoadLODConfigItems(kCityTerritoryLodItems); }

  // The render-texture flags that section version 2 adds.
  void LoadGridModelLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  void LoadModelLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  void LoadCircleBorderLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  void LoadRailwayLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  void LoadLODLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  void LoadRiverLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  void LoadBlendTerrainLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadRenderTextureFlags(lodConfig); }
  // The flags of blend ground version 5, and the tile counts of blend ground version 8 and simple ground version 2.
  void LoadBlendTerrainLayerLODConfigV5(config::MapLayerLODConfig& lodConfig) { LoadLODFlags(lodConfig); }
  void LoadBlendTerrainLayerLODConfigV8(config::MapLayerLODConfig& lodConfig) { LoadTileCounts(lodConfig); }
  void LoadSimpleBlendTerrainLayerLODConfigV2(config::MapLayerLODConfig& lodConfig) { LoadTileCounts(lodConfig); }

  // ---- Object and model layers ----

  void ReadTransformFlags(config::MapObjectData& object) {
    // A true flag means that the default is used and nothing is stored; a false flag is followed
    // by the value. A model with both flags true takes 22 bytes, one with both false takes 22 + 16
    // + 12 = 50.
    if (!r_.ReadBool()) object.rotation = MapFileIO::ReadQuaternion(r_);
    if (!r_.ReadBool()) object.scale = MapFileIO::ReadVector3(r_);
  }

  // The model fields that circle borders and rail pieces begin with.
  template <typename T>
  std::unique_ptr<T> ReadModelFields() {
    auto model = std::make_unique<T>();
    model->SetID(r_.ReadI32());
    model->position = MapFileIO::ReadVector3(r_);
    ReadTransformFlags(*model);
    model->modelTemplateID = r_.ReadI32();
    return model;
  }

  // Smallest stored sizes, used for the count checks. A model is 22 bytes: id, position, the two
  // transform flags and the template id, without the rotation and scale that may follow. That
  // gives 23 for a circle border and 39 for a rail piece; river pieces (24) and LOD groups (13)
  // have a fixed size.
  static constexpr std::size_t kModelBytes = 4 + 12 + 1 + 1 + 4;
  static constexpr std::size_t kCircleBorderBytes = kModelBytes + 1;
  static constexpr std::size_t kRailObjectBytes = kModelBytes + 4 + 1 + 4 + 4 + 4;
  static constexpr std::size_t kRiverBytes = 4 + 12 + 4 + 4;
  static constexpr std::size_t kLODGroupBytes = 4 + 1 + 4 + 4;

  std::unique_ptr<config::ModelData> LoadModelDataV1() { return ReadModelFields<config::ModelData>(); }

  std::unique_ptr<config::CircleBorderData> LoadCircleBorderDataV1() {
    auto border = ReadModelFields<config::CircleBorderData>();
    border->isAlwaysVisibleAtHigherLODs = r_.ReadBool();
    return border;
  }

  std::unique_ptr<config::RailObjectData> LoadRailObjectDataV1() {
    auto rail = ReadModelFields<config::RailObjectData>();
    rail->type = static_cast<RailObjectType>(r_.ReadI32());
    rail->isGroupLeader = r_.ReadBool();
    rail->groupID = r_.ReadI32();
    rail->railIndex = r_.ReadI32();
    rail->segmentIndex = r_.ReadI32();
    return rail;
  }

  // Rotation and scale are not stored: a river piece keeps identity and (1, 1, 1).
  std::unique_ptr<config::RiverData> LoadRiverDataV1() {
    auto river = std::make_unique<config::RiverData>();
    river->SetID(r_.ReadI32());
    river->position = MapFileIO::ReadVector3(r_);
    river->modelTemplateID = r_.ReadI32();
    river->hideLOD = r_.ReadI32();
    return river;
  }

  std::unique_ptr<config::GridMapObjectData> LoadGridModelDataV1() {
    // An empty cell is this single byte and becomes a null entry. That is why the grid check in
    // LoadGridModelLayerData counts only one byte per cell.
    if (!r_.ReadBool()) return nullptr;
    auto model = std::make_unique<config::GridModelData>();
    model->SetID(r_.ReadI32());
    model->position = MapFileIO::ReadVector3(r_);
    ReadTransformFlags(*model);
    model->isDefaultPosition = r_.ReadBool();
    model->modelTemplateID = r_.ReadI32();
    return model;
  }

  // `count` objects, each read by `load`; the count is checked against the bytes one object takes at least.
  template <typename Object, typename Load>
  void ReadObjects(std::vector<std::unique_ptr<Object>>& objects, std::size_t minObjectBytes, Load load) {
    // The vector is sized first and its pointers stay null until their turn. `load` is a member
    // function of this class, and each call must consume exactly one object.
    objects.resize(static_cast<std::size_t>(Count(minObjectBytes)));
    for (auto& object : objects) object = (this->*load)();
  }

  template <typename T>
  void LoadObjectLayerSize(T& layer) {
    layer.width = r_.ReadF32();
    layer.height = r_.ReadF32();
  }

  Layer LoadGridModelLayerData(const Header& header) {
    auto layer = std::make_unique<config::GridModelLayerData>();
    layer->zTileCount = r_.ReadI32();
    layer->xTileCount = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    layer->gridType = static_cast<config::GridType>(r_.ReadI32());
    // Empty cells keep their null entry and are not left out, so the index in the list still
    // identifies the cell: a 3 x 4 grid always gives 12 entries.
    const std::size_t cells = GridCells(layer->zTileCount, layer->xTileCount, 1);
    layer->objects.resize(cells);
    for (auto& cell : layer->objects) cell = LoadGridModelDataV1();
    // emplace returns a reference to the configuration inside the layer, so the version-2 pass
    // fills in the stored items and not a copy.
    auto& lodConfig = layer->config.emplace(LoadGridModelLayerLODConfigV1());
    if (header.version >= 2) LoadGridModelLayerLODConfigV2(lodConfig);
    return Finish(std::move(layer), header);
  }

  // Section 4 is read alike at every version.
  Layer LoadComplexGridModelLayerData(const Header& header) {
    auto layer = std::make_unique<config::GridModelLayerData2>();
    layer->zTileCount = r_.ReadI32();
    layer->xTileCount = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    const std::size_t cells = GridCells(layer->zTileCount, layer->xTileCount, 1);
    layer->tileIsNotEmpty.resize(cells);
    // Only a yes or no per cell is stored for this kind; there are no objects to read.
    for (std::size_t i = 0; i < cells; ++i) layer->tileIsNotEmpty[i] = r_.ReadBool();
    layer->config = LoadComplexGridModelLayerLODConfigV1();
    return Finish(std::move(layer), header);
  }

  Layer LoadModelLayerData(const Header& header) {
    auto layer = std::make_unique<config::ModelLayerData>();
    LoadObjectLayerSize(*layer);
    ReadObjects(layer->objects, kModelBytes, &Reader::LoadModelDataV1);
    auto& lodConfig = layer->config.emplace(LoadModelLayerLODConfigV1());
    if (header.version >= 2) LoadModelLayerLODConfigV2(lodConfig);
    return Finish(std::move(layer), header);
  }

  Layer LoadCircleBorderLayerData(const Header& header) {
    auto layer = std::make_unique<config::CircleBorderLayerData>();
    LoadObjectLayerSize(*layer);
    ReadObjects(layer->objects, kCircleBorderBytes, &Reader::LoadCircleBorderDataV1);
    auto& lodConfig = layer->config.emplace(LoadCircleBorderLayerLODConfigV1());
    // This value lies between the LOD items and their version-2 flags. Reading the flags directly
    // after the items would take its bytes for flags.
    layer->combineBorderLOD = r_.ReadI32();
    if (header.version >= 2) LoadCircleBorderLayerLODConfigV2(lodConfig);
    return Finish(std::move(layer), header);
  }

  Layer LoadRailwayLayerData(const Header& header) {
    auto layer = std::make_unique<config::RailwayLayerData>();
    LoadObjectLayerSize(*layer);
    ReadObjects(layer->objects, kRailObjectBytes, &Reader::LoadRailObjectDataV1);
    auto& lodConfig = layer->config.emplace(LoadRailwayLayerLODConfigV1());
    // The group manager and the five values after it come before the version-2 render-texture
    // flags, so the LOD configuration is completed only at the end.
    layer->lodGroupManager = LoadModelLODGroupManagerV1();
    layer->count = r_.ReadI32();
    layer->railWidth = r_.ReadF32();
    layer->railTotalLength = r_.ReadF32();
    layer->center = MapFileIO::ReadVector3(r_);
    layer->railPrefabLength = r_.ReadF32();
    if (header.version >= 2) LoadRailwayLayerLODConfigV2(lodConfig);
    return Finish(std::move(layer), header);
  }

  std::unique_ptr<config::ModelLODGroupManager> LoadModelLODGroupManagerV1() {
    auto manager = std::make_unique<config::ModelLODGroupManager>();
    manager->groups.resize(static_cast<std::size_t>(Count(kLODGroupBytes)));
    for (auto& group : manager->groups) {
      group = std::make_unique<config::ModelLODGroup>();
      // The id comes first in the file and is therefore read first, but it is set on the group
      // only after the other fields are filled.
      const std::int32_t id = r_.ReadI32();
      group->combineModels = r_.ReadBool();
      group->leaderObjectID = r_.ReadI32();
      group->lod = r_.ReadI32();
      group->SetID(id);
    }
    return manager;
  }

  Layer LoadLODLayerData(const Header& header) {
    auto layer = std::make_unique<config::LODLayerData>();
    layer->mapWidth = r_.ReadF32();
    layer->mapHeight = r_.ReadF32();
    auto& lodConfig = layer->config.emplace(LoadLODLayerLODConfigV1());
    if (header.version >= 2) LoadLODLayerLODConfigV2(lodConfig);
    return Finish(std::move(layer), header);
  }

  Layer LoadRiverLayerData(const Header& header) {
    auto layer = std::make_unique<config::RiverLayerData>();
    LoadObjectLayerSize(*layer);
    ReadObjects(layer->objects, kRiverBytes, &Reader::LoadRiverDataV1);
    auto& lodConfig = layer->config.emplace(LoadRiverLayerLODConfigV1());
    if (header.version >= 2) LoadRiverLayerLODConfigV2(lodConfig);
    return Finish(std::move(layer), header);
  }

  // ---- Ground, fog, territory and region layers ----

  Layer LoadBlendTerrainLayerData(const Header& header) {
    // Each version adds one block at the end of the section, so the tests form a ladder and the
    // first one that fails marks the end of the data. A version-6 section stops after the heights.
    // A new block belongs behind the last one, with its own test in front.
    const std::int32_t version = header.version;
    auto layer = std::make_unique<config::BlendTerrainLayerData>();
    layer->rows = r_.ReadI32();
    layer->cols = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    const std::size_t cells = GridCells(layer->rows, layer->cols, 1);
    layer->tiles.resize(cells);
    // The layer id is passed from the header because the layer itself receives it only in Finish.
    for (auto& tile : layer->tiles) tile = LoadBlendTerrainTileDataV1(header.id);
    auto& lodConfig = layer->config.emplace(LoadBlendTerrainLayerLODConfigV1());
    if (version < 2) return Finish(std::move(layer), header);
    LoadBlendTerrainLayerLODConfigV2(lodConfig);
    if (version < 3) return Finish(std::move(layer), header);
    layer->useGeneratedLOD = r_.ReadBool();
    if (version < 4) return Finish(std::move(layer), header);
    // Called for its check alone: the cell count is known, but this block takes 4 bytes per cell,
    // which the earlier check with one byte did not cover.
    GridCells(layer->rows, layer->cols, 4);
    for (auto& tile : layer->tiles) {
      // A value is stored for empty cells as well, so it must be read before the test for a tile.
      // Reading only for existing tiles would shift all the values that follow.
      const std::int32_t subType = r_.ReadI32();
      if (tile) tile->subTypeIndex = subType;
    }
    if (version < 5) return Finish(std::move(layer), header);
    LoadBlendTerrainLayerLODConfigV5(lodConfig);
    if (version < 6) return Finish(std::move(layer), header);
    LoadTerrainHeightsV6(*layer);
    if (version < 7) return Finish(std::move(layer), header);
    // The byte is still read because the tile counts of version 8 start right behind it.
    r_.ReadBool();  // not used
    if (version < 8) return Finish(std::move(layer), header);
    LoadBlendTerrainLayerLODConfigV8(lodConfig);
    if (version < 9) return Finish(std::move(layer), header);
    layer->useTileHeight = r_.ReadBool();
    layer->usedTilePrefabPaths = MapFileIO::ReadStringArray(r_);
    if (version < 10) return Finish(std::move(layer), header);
    layer->getGroundHeightInGame = r_.ReadBool();
    if (version < 11) return Finish(std::move(layer), header);
    layer->layerPosition = MapFileIO::ReadVector3(r_);
    return Finish(std::move(layer), header);
  }

  std::unique_ptr<config::BlendTerrainTileData> LoadBlendTerrainTileDataV1(std::int32_t layerID) {
    // Like the grid models, an empty ground cell is one false byte and a null entry; the later
    // passes over the tiles have to allow for that.
    if (!r_.ReadBool()) return nullptr;
    auto tile = std::make_unique<config::BlendTerrainTileData>();
    tile->SetID(r_.ReadI32());
    tile->templateID = r_.ReadI32();
    tile->type = r_.ReadI32();
    tile->index = r_.ReadI32();
    tile->layerID = layerID;
    return tile;
  }

  void LoadTerrainHeightsV6(config::BlendTerrainLayerData& layer) {
    GridCells(layer.rows, layer.cols, 1);
    for (std::size_t i = 0; i < layer.tiles.size(); ++i) {
      // One flag is stored for every cell, and the height array follows only where it is true.
      // Tiles with a false flag keep their heights as constructed.
      if (!r_.ReadBool()) continue;
      auto& tile = layer.tiles[i];
      // Heights need a tile to hold them, so a true flag on an empty cell is treated as damage.
      // The number in the message is the cell's index in the list, not a row and column.
      if (!tile) throw FormatError(platform::Format("heights stored for the empty ground cell {0}", i));
      tile->heights = MapFileIO::ReadFloatArray(r_);
    }
  }

  Layer LoadSimpleBlendTerrainLayerData(const Header& header) {
    auto layer = std::make_unique<config::SimpleBlendTerrainLayerData>();
    layer->useGeneratedLOD = r_.ReadBool();
    layer->rows = r_.ReadI32();
    layer->cols = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    // The cells are plain 16-bit numbers without a presence flag, so a 100 x 100 grid takes
    // exactly 20,000 bytes, and ReadGrid refuses it if fewer are left.
    layer->tiles = ReadGrid<std::uint16_t>(layer->rows, layer->cols, &BinaryReader::ReadU16);
    layer->tilePrefabPaths = MapFileIO::ReadStringArray(r_);
    auto& lodConfig = layer->config.emplace(LoadSimpleBlendTerrainLayerLODConfig());
    if (header.version >= 2) LoadSimpleBlendTerrainLayerLODConfigV2(lodConfig);
    if (header.version >= 3) layer->layerPosition = MapFileIO::ReadVector3(r_);
    return Finish(std::move(layer), header);
  }

  Layer LoadTileBlockTerrainLayerData(const Header& header) {
    auto layer = std::make_unique<config::TileBlockTerrainLayerData>();
    layer->useGeneratedLOD = r_.ReadBool();
    layer->rows = r_.ReadI32();
    layer->cols = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    // Ten bytes are the five 16-bit numbers of one block.
    layer->tileBlocks.resize(static_cast<std::size_t>(Count(10)));
    for (auto& block : layer->tileBlocks) {
      const std::int32_t minX = r_.ReadU16();
      const std::int32_t minY = r_.ReadU16();
      const std::int32_t width = r_.ReadU16();
      const std::int32_t height = r_.ReadU16();
      const std::int32_t type = r_.ReadU16();
      // The file stores width and height, the record inclusive last cells, hence the - 1: minX 4
      // with width 3 gives maxX 6. The values are held in 32 bits, so the sum cannot wrap at
      // 65535, and a width of 0 gives a maxX one below minX.
      block = HRX::Map::TileBlock(minX, minY, minX + width - 1, minY + height - 1, type);
    }
    // Eight bytes is the smallest entry: the type and the count of an empty array. The same
    // minimum serves the material list, where an empty string takes the place of the array.
    const std::int32_t uvCount = Count(8);
    for (std::int32_t i = 0; i < uvCount; ++i) {
      // The key is read in a statement of its own because C++ does not fix the order in which the
      // arguments of a call are evaluated, and the key comes first in the file.
      const std::int32_t type = r_.ReadI32();
      // A type may appear only once. emplace keeps the first entry and reports the second, which
      // is turned into an error.
      if (!layer->singleTileTypeAtlasUVMappings.emplace(type, MapFileIO::ReadVector2Array(r_)).second) {
        throw platform::DuplicateKey(platform::Format("tile type {0} has two UV mappings", type));
      }
    }
    const std::int32_t materialCount = Count(8);
    for (std::int32_t i = 0; i < materialCount; ++i) {
      const std::int32_t type = r_.ReadI32();
      if (!layer->singleTileTypeAtlasMaterialMappings.emplace(type, MapFileIO::ReadString(r_)).second) {
        throw platform::DuplicateKey(platform::Format("tile type {0} has two material mappings", type));
      }
    }
    layer->tiles = ReadGrid<std::uint16_t>(layer->rows, layer->cols, &BinaryReader::ReadU16);
    layer->tilePrefabPaths = MapFileIO::ReadStringArray(r_);
    layer->config = LoadTileBlockTerrainLayerLODConfig();
    return Finish(std::move(layer), header);
  }

  Layer LoadSplitFogLayerData(const Header& header) {
    auto layer = std::make_unique<config::SplitFogLayerData>();
    layer->rows = r_.ReadI32();
    layer->cols = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    layer->fogHeight = r_.ReadF32();
    // The array brings its own count, which has to equal rows x cols: a 4 x 5 grid needs exactly
    // 20 values, and an empty array fits only a grid with no rows or no columns.
    layer->tiles = MapFileIO::ReadIntArray(r_);
    // The fog sizes its tiles and mask by rows x cols: a grid that its stored tiles do not fill is a damaged record,
    // never a count to allocate by.
    if (layer->rows < 0 || layer->cols < 0 ||
        static_cast<std::uint64_t>(layer->rows) * static_cast<std::uint64_t>(layer->cols) != layer->tiles.size()) {
      throw platform::FormatError("the fog layer's " + std::to_string(layer->rows) + " x " +
                                  std::to_string(layer->cols) + " grid does not match its " +
                                  std::to_string(layer->tiles.size()) + " stored tiles");
    }
    layer->config = LoadSplitFogLayerLODConfigV1();
    layer->fogLOD1PrefabPath = MapFileIO::ReadString(r_);
    layer->selectionMaterialPath = MapFileIO::ReadString(r_);
    layer->fogMaskTexPropertyName = MapFileIO::ReadString(r_);
    layer->fogTilePrefabPaths = MapFileIO::ReadStringArray(r_);
    return Finish(std::move(layer), header);
  }

  Layer LoadCityTerritoryLayer(const Header& header) {
    auto layer = std::make_unique<config::CityTerritoryLayerData>();
    layer->zTileCount = r_.ReadI32();
    layer->xTileCount = r_.ReadI32();
    layer->tileWidth = r_.ReadF32();
    layer->tileHeight = r_.ReadF32();
    // 40 bytes is the smallest territory: id 4, position count 4, empty path 4, position 12 and
    // bounds 16.
    constexpr std::size_t kTerritoryBytes = 4 + 4 + 4 + 12 + 16;
    layer->territories.resize(static_cast<std::size_t>(Count(kTerritoryBytes)));
    for (auto& territory : layer->territories) {
      territory.territoryID = r_.ReadI32();
      const std::int32_t positions = Count(12);
      // All positions are read to get past them, but only the first is kept. With a count of zero,
      // buildingPosition stays at its default.
      for (std::int32_t p = 0; p < positions; ++p) {
        const Vector3 position = MapFileIO::ReadVector3(r_);
        if (p == 0) territory.buildingPosition = position;
      }
      territory.assetPath = MapFileIO::ReadString(r_);
      territory.position = MapFileIO::ReadVector3(r_);
      territory.worldBounds = MapFileIO::ReadRect(r_);
    }
    layer->grids = ReadGrid<std::int16_t>(layer->zTileCount, layer->xTileCount, &BinaryReader::ReadI16);
    layer->config = LoadCityTerritoryLayerLODConfig();
    // The colours lie behind the LOD configuration and not with their territories. There is no
    // count for them: one is read for each territory, in list order.
    if (header.version >= 2) {
      for (auto& territory : layer->territories) territory.color = MapFileIO::ReadColor(r_);
    }
    return Finish(std::move(layer), header);
  }

  Layer LoadRegionLayer(const Header& header) {
    auto layer = std::make_unique<config::RuntimeRegionLayerData>();
    layer->layerWidth = r_.ReadF32();
    layer->layerHeight = r_.ReadF32();
    // 25 bytes is the smallest region: empty path 4, bounds 16, number 4 and the flag 1 that says
    // whether a border line path follows.
    layer->regions.resize(static_cast<std::size_t>(Count(4 + 16 + 4 + 1)));
    for (auto& region : layer->regions) {
      region.assetPath = MapFileIO::ReadString(r_);
      region.worldBounds = MapFileIO::ReadRect(r_);
      region.number = r_.ReadI32();
      // The path is in the file only when the flag is true, so reading it unconditionally would
      // consume the start of the next region.
      if (r_.ReadBool()) region.borderLinePrefabPath = MapFileIO::ReadString(r_);
    }
    if (r_.ReadBool()) layer->borderPrefabPath = MapFileIO::ReadString(r_);
    return Finish(std::move(layer), header);
  }

  Layer LoadRegionColorLayer(const Header& header) {
    auto layer = std::make_unique<config::RuntimeRegionColorLayerData>();
    // The smallest sub-layer is seven 4-byte fields: an empty name, two tile counts, two tile
    // sizes and the counts of the two empty lists.
    layer->layers.resize(static_cast<std::size_t>(Count(4 * 7)));
    for (auto& sub : layer->layers) {
      sub.name = MapFileIO::ReadString(r_);
      sub.horizontalTileCount = r_.ReadI32();
      sub.verticalTileCount = r_.ReadI32();
      sub.tileWidth = r_.ReadF32();
      sub.tileHeight = r_.ReadF32();
      sub.regionIDs.resize(static_cast<std::size_t>(Count(2)));
      for (auto& id : sub.regionIDs) id = r_.ReadI16();
      // Eight bytes per region: four colour bytes and a 32-bit id, while the ids in the list above
      // are stored in 16 bits.
      sub.regions.resize(static_cast<std::size_t>(Count(8)));
      for (auto& region : sub.regions) {
        region.color = platform::ToColor(MapFileIO::ReadColor32(r_));
        region.id = r_.ReadI32();
      }
    }
    return Finish(std::move(layer), header);
  }

  void LoadPluginLayerList() {
    r_.ReadI32();  // section version
    config::MapPluginLayerList list;
    list.pluginLayerNames = MapFileIO::ReadStringArray(r_);
    d_.pluginList = std::move(list);
  }

  // ---- Obstacles, camera collider, grid regions ----

  void LoadMapObstacles() {
    InSection(MapDataSectionType::LocalObstacles, [&] { LoadLocalObstacles(); });
    InSection(MapDataSectionType::GlobalObstacles, [&] { LoadGlobalObstacles(); });
    if (Present(MapDataSectionType::CameraCollider)) {
      InSection(MapDataSectionType::CameraCollider, [&] { LoadCameraCollider(); });
    }
  }

  void LoadLocalObstacles() {
    r_.ReadI32();  // section version
    // Filled as a local and moved into the record at the end, which replaces the defaults the
    // constructor set, so every field that matters has to be read here.
    config::MapLocalObstacleManager manager;
    manager.regionWidth = r_.ReadF32();
    manager.regionHeight = r_.ReadF32();
    manager.tiles = MapFileIO::ReadIntArray(r_);
    // Twelve bytes is the smallest obstacle: its id and the counts of two empty arrays.
    manager.obstacles.resize(static_cast<std::size_t>(Count(12)));
    for (auto& obstacle : manager.obstacles) {
      obstacle.id = r_.ReadI32();
      obstacle.vertices = MapFileIO::ReadVector3Array(r_);
      obstacle.triangleIndices = MapFileIO::ReadIntArray(r_);
    }
    manager.obstacleMaterialPath = MapFileIO::ReadString(r_);
    d_.localObstacleManager = std::move(manager);
  }

  void LoadGlobalObstacles() {
    const std::int32_t version = r_.ReadI32();
    config::MapGlobalObstacleManager manager;
    // The default is set again because the finished local replaces the record's manager together
    // with the grid size the constructor gave it. A version-1 section stores no size and keeps
    // this one.
    manager.gridSize = MapModule::obstacleGridSize();
    manager.obstacleMaterialPath = MapFileIO::ReadString(r_);
    manager.obstacleVertices = MapFileIO::ReadVector3Array(r_);
    manager.obstacleIndices = MapFileIO::ReadIntArray(r_);
    if (version >= 2) {
      // Read as a plain number and not through Count, because zero or less is accepted and means
      // that no grid bytes follow. The grid size behind it is read in either case.
      const std::int32_t byteCount = r_.ReadI32();
      if (byteCount > 0) {
        r_.Require(static_cast<std::uint64_t>(byteCount));
        manager.gridObstacles = r_.ReadBytes(static_cast<std::size_t>(byteCount));
      }
      manager.gridSize = r_.ReadF32();
    }
    d_.globalObstacleManager = std::move(manager);
  }

  void LoadCameraCollider() {
    r_.ReadI32();  // section version
    // A section can be present and still hold no collider; the record's collider then stays as
    // constructed.
    if (!r_.ReadBool()) return;
    d_.cameraCollider.vertices = MapFileIO::ReadVector3Array(r_);
    d_.cameraCollider.indices = MapFileIO::ReadIntArray(r_);
  }

  void LoadGridRegionSetting() {
    r_.ReadI32();  // section version
    // The section itself is required, but with a false flag it ends here and the record's setting
    // is left as it was.
    if (!r_.ReadBool()) return;
    config::GridRegionSetting setting;
    setting.gridWidth = r_.ReadF32();
    setting.gridHeight = r_.ReadF32();
    setting.horizontalGridCount = r_.ReadI32();
    setting.verticalGridCount = r_.ReadI32();
    // The values come in one block and are taken apart in a tight loop: the grid can run to megabytes.
    const platform::Bytes stored = r_.ReadBytes(static_cast<std::size_t>(Count(2)) * 2);
    std::vector<std::int16_t> values(stored.size() / 2);
    for (std::size_t k = 0; k < values.size(); ++k) {
      // The low byte comes first: 0x34 0x12 gives 0x1234, which is 4660, and 0xFF 0xFF gives -1
      // through the cast. Putting the bytes together by shifts makes the result independent of the
      // host's byte order.
      values[k] = static_cast<std::int16_t>(stored[2 * k] | (stored[2 * k + 1] << 8));
    }
    // The record keeps the grid as bytes and not as 16-bit numbers: value k occupies bytes 2k and
    // 2k + 1, so users of gridData have to put the pairs together themselves.
    setting.gridData = ConvertToByteArray(values);
    // Five bytes per entry: four for the colour and one for the type.
    setting.templates.resize(static_cast<std::size_t>(Count(5)));
    for (auto& entry : setting.templates) {
      entry.color = MapFileIO::ReadColor32(r_);
      entry.type = r_.ReadU8();
    }
    d_.gridRegionSetting = std::move(setting);
  }

  // Byte `index` (0 low, 1 high) of a 16-bit value.
  static std::uint8_t GetByte(std::int16_t value, int index) {
    // The value is made unsigned before the shift, so negative numbers are split by their bit
    // pattern: -2 is 0xFFFE and gives 0xFE for index 0 and 0xFF for index 1.
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> (8 * index));
  }

  // Two bytes per value, low byte first.
  static platform::Bytes ConvertToByteArray(std::span<const std::int16_t> values) {
    platform::Bytes bytes(values.size() * 2);
    for (std::size_t k = 0; k < values.size(); ++k) {
      bytes[2 * k] = GetByte(values[k], 0);
      bytes[2 * k + 1] = GetByte(values[k], 1);
    }
    return bytes;
  }

  BinaryReader& r_;
  config::VellornData& d_;
};

std::unique_ptr<config::VellornData> MapBinaryImporterV2::Load(std::int32_t minorVersion, std::string_view mapName,
                                                               BinaryReader& reader) {
  // The major number comes from the importer and the minor one from the file; together they form
  // the version stored in the record.
  auto data = std::make_unique<config::VellornData>(ImporterStartValues(), config::BackgroundSetting{},
                                                    Version(version(), minorVersion));
  // A non-owning pointer that is set only while the load runs. Both ways out clear it, because the
  // record is then destroyed or belongs to the caller.
  mEditorData = data.get();
  mSectionOffsets.clear();
  try {
    Reader(reader, *data).ReadAll();
  } catch (...) {
    // The offsets are copied on failure too, so GetSectionDataStartPosition can still answer for a
    // file that did not load. The copy has to come before the rethrow, which destroys the record.
    mSectionOffsets = data->sectionDataOffset;
    mEditorData = nullptr;
    throw;
  }
  mSectionOffsets = data->sectionDataOffset;
  mEditorData = nullptr;
  return data;
}

// Answers from the table of the latest Load, since each call overwrites it. The result is negative
// for an absent section and -1 when the table has no entry for the type.
std::int64_t MapBinaryImporterV2::GetSectionDataStartPosition(config::MapDataSectionType type) const {
  const auto index = static_cast<std::size_t>(type);
  return index < mSectionOffsets.size() ? mSectionOffsets[index] : -1;
}

namespace {

// Returns a record and not null, so a caller recognises this kind of failure by version 0.0. The
// record is built from plain MapWideValues, without the tile sizes that ImporterStartValues fills
// in.
std::unique_ptr<config::VellornData> FailedLoad(std::string_view path) {
  platform::Console::Error(std::string("Load Map Failed: ") + std::string(path));
  return std::make_unique<config::VellornData>(config::MapWideValues{}, config::BackgroundSetting{}, Version(0, 0));
}

}  // namespace

std::unique_ptr<config::VellornData> MapBinaryImporterManager::LoadFromBytes(std::span<const std::uint8_t> bytes,
                                                                             std::string_view path) {
  BinaryReader reader(bytes);
  try {
    MapFileIO::ReadString(reader);  // the tag, "comp", not examined
    const std::int32_t major = reader.ReadI32();
    const std::int32_t minor = reader.ReadI32();
    auto& importers = gImporters->mImporters;
    auto it = importers.find(major);
    // A major version nobody registered is not an exception: the caller gets the default record
    // with its console message. Errors thrown while reading go the other way and reach the caller.
    if (it == importers.end()) return FailedLoad(path);
    // The reader is passed on at its current position, directly behind the two version numbers,
    // because Load begins with the section table. It must be the same reader, as the offsets count
    // from the beginning of these bytes.
    return it->second->Load(minor, MapPaths::GetPathName(path, false), reader);
  } catch (const platform::Error& e) {
    // Logs the reason with the path and then passes the same exception on, so callers have to be
    // ready for it besides the default record.
    platform::Console::Error(platform::Format("Load Map Failed: {0}: {1}", path, e.what()));
    throw;
  }
}

std::unique_ptr<config::VellornData> MapBinaryImporterManager::Load(std::string_view path) {
  const std::string key(path);
  auto stream = MapModuleResourceMgr::LoadTextStream(key);
  if (!stream) {
    // The text is unloaded on this path as well, so every LoadTextStream call is matched by one
    // UnloadText with the same key.
    MapModuleResourceMgr::UnloadText(key);
    return FailedLoad(path);
  }
  // The text is released whatever the outcome.
  struct Release {
    // A reference is enough because key is declared earlier in the function and so is destroyed
    // later. The destructor runs after LoadFromBytes has returned or thrown, when the bytes are no
    // longer being read.
    const std::string& key;
    ~Release() { MapModuleResourceMgr::UnloadText(key); }
  } release{key};
  return LoadFromBytes(*stream, path);
}

// Takes ownership of the importer; null is ignored.
void MapBinaryImporterManager::RegisterImporter(std::unique_ptr<MapBinaryImporter> importer) {
  if (!importer) return;
  const std::int32_t version = importer->version();
  // emplace does not replace an existing entry: the first importer for a major version stays and
  // the new one is destroyed. Registering another one for version 2 therefore changes nothing
  // while the built-in one is in the map.
  gImporters->mImporters.emplace(version, std::move(importer));
}

}  // namespace HRX::Map
