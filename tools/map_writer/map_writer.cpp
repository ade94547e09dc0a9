/*
 * Serialises a whole map record into one byte buffer: a header, a table of 64-bit section offsets,
 * then the section bodies. Write makes a Writer for the call, and its Run files the layer records
 * by section type, gathers one body per section, sorts them, and appends each after patching its
 * offset into the table. The bodies share one buffer and append to it, so the order of the write
 * calls is the file format. A body whose layout has grown receives the version to write and leaves
 * out the fields that later versions added.
 */
#include "map_writer.h"

#include <functional>
#include <vector>

#include "map/core/file/map_file_io.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"


namespace HRX::Map::tools {

using config::MapDataSectionType;
using platform::BinaryWriter;
using T = MapDataSectionType;

namespace {

// A section type's numeric value is its slot in the offset table, so Total must stay above all
// real section types; a type beyond it would have its offset patched in behind the table.
constexpr int kSectionCount = static_cast<int>(MapDataSectionType::Total);

// Gives null when the record is of another kind. It also matches classes derived from Record,
// which is what makes the order of the tests in LayerType matter.
template <typename Record>
const Record* As(const config::MapLayerData& layer) {
  return dynamic_cast<const Record*>(&layer);
}

// Writes the sections of one file; each section function writes its body behind the section version.
class Writer {
 public:
  Writer(const config::VellornData& data, const MapWriterOptions& options) : d_(data), o_(options) {}

  // Meant to run once per Writer: a second call would find the layer types already collected and
  // throw, and the buffer has been handed out by then.
  platform::Bytes Run() {
    // This has to come first, as the loop over layers_ below registers one section for each layer
    // found here.
    CollectLayers();
    std::vector<std::pair<T, std::function<void(std::int32_t)>>> sections;
    auto add = [&](T type, std::function<void(std::int32_t)> body) { sections.emplace_back(type, std::move(body)); };
    // The map-wide sections are registered whether or not the map has data for them, so their
    // table slots are filled in each file. Those that ignore the version argument have a single
    // layout.
    add(T::Setting, [&](std::int32_t v) { Setting(v); });
    add(T::ModelTemplate, [&](std::int32_t v) { ModelTemplates(v); });
    add(T::TerrainPrefabManager, [&](std::int32_t v) { TerrainPrefabs(v); });
    add(T::Camera, [&](std::int32_t) { Camera(); });
    add(T::LocalObstacles, [&](std::int32_t) { LocalObstacles(); });
    add(T::GlobalObstacles, [&](std::int32_t v) { GlobalObstacles(v); });
    add(T::CameraCollider, [&](std::int32_t) { CameraCollider(); });
    add(T::GridRegionSetting, [&](std::int32_t) { GridRegions(); });
    add(T::PluginLayerList, [&](std::int32_t) { MapFileIO::WriteStringArray(w_, d_.pluginList.pluginLayerNames); });
    for (const auto& [type, layer] : layers_) {
      // The bodies run after this loop has ended, so the pointer is copied into the closure and
      // not held by reference.
      const config::MapLayerData* record = layer;
      add(type, [this, type, record](std::int32_t v) { Layer(type, *record, v); });
    }
    // No two entries share a type, since layers_ has unique keys and the map-wide types are added
    // once, so the unstable sort still gives one fixed order. Reversing it moves only the bodies;
    // the table stays indexed by type.
    std::sort(sections.begin(), sections.end(), [&](const auto& a, const auto& b) {
      return o_.reverseSectionOrder ? a.first > b.first : a.first < b.first;
    });

    MapFileIO::WriteString(w_, o_.tag);
    w_.WriteI32(2);
    w_.WriteI32(o_.minorVersion);
    w_.WriteI32(kSectionCount);
    // The table's start is measured and not assumed, because the tag ahead of it is a string of
    // varying length.
    const std::size_t table = w_.Size();
    // A slot that no body fills keeps -1, for example that of a layer kind the map does not use.
    for (int i = 0; i < kSectionCount; ++i) w_.WriteI64(-1);
    for (const auto& [type, body] : sections) {
      // The offset is patched before the version is written, so it points at the section's version
      // number. With a table at byte 40, type 3 has its slot at 40 + 8 * 3 = 64.
      MapFileIO::WriteAndJump(w_, static_cast<std::int64_t>(table + 8 * static_cast<std::size_t>(type)),
                          static_cast<std::int64_t>(w_.Size()));
      // The number stored in the file and the one given to the body must be the same, or the
      // fields would not match the version that announces them.
      const std::int32_t version = VersionOf(type);
      w_.WriteI32(version);
      body(version);
    }
    return w_.Take();
  }

 private:
  // An entry in the options overrides the latest version, which allows a file in an older layout.
  // The bodies only compare the number with thresholds, so an override belongs between 1 and
  // LatestVersion.
  std::int32_t VersionOf(T type) const {
    auto it = o_.sectionVersions.find(type);
    return it == o_.sectionVersions.end() ? MapWriter::LatestVersion(type) : it->second;
  }

  // The table has one slot per section type, so a second layer of the same type would have no
  // place of its own. emplace leaves the first record in place and reports the clash, which
  // becomes an error. The map's layer entries must not be null, as each is dereferenced.
  void CollectLayers() {
    for (const auto& layer : d_.map.mapLayers) {
      const T type = LayerType(*layer);
      if (!layers_.emplace(type, layer.get()).second) {
        throw platform::FormatError(
            platform::Format("two layer records for section {0}", config::SectionTypeName(static_cast<int>(type))));
      }
    }
  }

  // A cast to a base class succeeds too, so a derived record that met its base's test first would
  // be filed under the base's section and lose its own fields. A new derived kind has to be tested
  // above its base.
  static T LayerType(const config::MapLayerData& layer) {
    // Most derived kinds first.
    if (As<config::CircleBorderLayerData>(layer)) return T::CircleBorderLayer;
    if (As<config::RailwayLayerData>(layer)) return T::RailwayLayer;
    if (As<config::RiverLayerData>(layer)) return T::PolygonRiverLayer;
    if (As<config::ModelLayerData>(layer)) return T::ModelLayer;
    if (As<config::GridModelLayerData2>(layer)) return T::GridModelLayer2;
    if (As<config::GridModelLayerData>(layer)) return T::GridModelLayer;
    if (As<config::LODLayerData>(layer)) return T::LODLayer;
    if (As<config::BlendTerrainLayerData>(layer)) return T::BlendTerrainLayer;
    if (As<config::SimpleBlendTerrainLayerData>(layer)) return T::SimpleBlendTerrainLayer;
    if (As<config::TileBlockTerrainLayerData>(layer)) return T::TileBlockTerrainLayer;
    if (As<config::SplitFogLayerData>(layer)) return T::SplitFogLayer;
    if (As<config::CityTerritoryLayerData>(layer)) return T::CityTerritoryLayer;
    if (As<config::RuntimeRegionLayerData>(layer)) return T::RegionLayer;
    if (As<config::RuntimeRegionColorLayerData>(layer)) return T::RegionColorLayer;
    throw platform::FormatError("a layer record of a kind the map file has no section for");
  }

  // ---- Map-wide sections ----

  void Setting(std::int32_t v) {
    MapFileIO::WriteVector2(w_, d_.setting.cameraMoveRange);
    // A missing folder is written as an empty string, so the file does not tell the two apart.
    MapFileIO::WriteString(w_, d_.setting.dataFolder.value_or(""));
    const auto& map = d_.map;
    w_.WriteF32(map.width);
    w_.WriteF32(map.height);
    w_.WriteF32(map.borderHeight);
    w_.WriteBool(map.isCircle);
    w_.WriteI32(static_cast<std::int32_t>(map.lodConfig.lods.size()));
    for (const auto& lod : map.lodConfig.lods) w_.WriteF32(lod.cameraHeight);
    // Later versions add their fields at the end. Version 3, for example, writes backExtendedSize
    // and farClipOffset and stops before useTerrainHeight.
    if (v >= 2) w_.WriteF32(map.backExtendedSize);
    if (v >= 3) w_.WriteF32(map.farClipOffset);
    if (v >= 4) w_.WriteBool(map.useTerrainHeight);
    if (v >= 5) {
      w_.WriteF32(map.groundTileSize);
      w_.WriteF32(map.frontTileSize);
    }
  }

  void ModelTemplates(std::int32_t v) {
    const auto& templates = d_.modelTemplates;
    MapFileIO::WriteStringArray(w_, templates.stringTables);
    w_.WriteI32(static_cast<std::int32_t>(templates.modelTemplates.size()));
    for (const auto& t : templates.modelTemplates) {
      w_.WriteI32(t->id());
      MapFileIO::WriteBounds(w_, t->bounds);
      MapFileIO::WriteString(w_, t->prefabPath);
      w_.WriteBool(t->isTileModelTemplate);
      // The flag just written tells whether the groups follow; other templates go straight on to
      // their LOD lists.
      if (t->isTileModelTemplate) {
        // A tile template without children is written with a group count of 0, so the count is
        // there in both cases.
        const auto& groups = t->childrenPrefabs ? *t->childrenPrefabs : std::vector<config::ModelTemplateChildrenPrefabInfo>{};
        w_.WriteI32(static_cast<std::int32_t>(groups.size()));
        for (const auto& group : groups) {
          w_.WriteI32(static_cast<std::int32_t>(group.childrenPrefabPosition.size()));
          // The children are held in parallel arrays and the positions give the count, so the
          // other arrays must be at least as long.
          for (std::size_t j = 0; j < group.childrenPrefabPosition.size(); ++j) {
            w_.WriteI32(group.childrenPrefabPathIndices[j]);
            MapFileIO::WriteRect(w_, group.childrenPrefabBounds[j]);
            w_.WriteI32(static_cast<std::int32_t>(group.childrenPrefabTileObjectType[j]));
            MapFileIO::WriteVector3(w_, group.childrenPrefabPosition[j]);
            // The inline scale and rotation are fixed at identity. The children's own values go
            // out as indices beside the transform table that version 2 adds.
            MapFileIO::WriteVector3(w_, {1, 1, 1});
            MapFileIO::WriteQuaternion(w_, platform::IdentityQuaternion());
          }
        }
      }
      MapFileIO::WriteIntList(w_, t->lodInfo.lodPrefabPathIndices);
      MapFileIO::WriteIntList(w_, t->lodInfo.existedLODs);
      w_.WriteBool(t->preload);
    }
    if (v < 2) return;
    const config::TransformTable table = templates.transformTable.value_or(config::TransformTable{});
    MapFileIO::WriteVector3Array(w_, table.scalings);
    MapFileIO::WriteQuaternionArray(w_, table.rotations);
    // This second pass writes no counts, so its index pairs can be matched to children only by
    // position. It must visit templates, groups and children in the same order as the first pass;
    // a template skipped here was one with no groups there.
    for (const auto& t : templates.modelTemplates) {
      if (!t->isTileModelTemplate || !t->childrenPrefabs) continue;
      for (const auto& group : *t->childrenPrefabs) {
        for (std::size_t j = 0; j < group.childrenPrefabPosition.size(); ++j) {
          w_.WriteI16(group.childrenPrefabScalingIndex[j]);
          w_.WriteI16(group.childrenPrefabRotationIndex[j]);
        }
      }
    }
  }

  void TerrainPrefabs(std::int32_t v) {
    const auto& groups = d_.terrainPrefabManager.groups;
    w_.WriteI32(static_cast<std::int32_t>(groups.size()));
    for (const auto& group : groups) {
      w_.WriteI32(static_cast<std::int32_t>(group.prefabPaths.size()));
      for (const auto& sub : group.prefabPaths) MapFileIO::WriteString(w_, sub.prefabPath);
    }
    // Each later version adds a whole new pass over the groups and not fields inside a group,
    // which keeps the version 1 bytes in one unbroken piece.
    if (v >= 2) {
      for (const auto& group : groups) {
        w_.WriteI32(static_cast<std::int32_t>(group.prefabPaths.size()));
        for (const auto& sub : group.prefabPaths) MapFileIO::WriteStringArray(w_, sub.subGroupPrefabPaths);
      }
    }
    if (v >= 3) {
      for (const auto& group : groups) w_.WriteI32(group.id);
    }
  }

  void Camera() {
    const auto& camera = d_.map.camera;
    MapFileIO::WriteVector3(w_, camera.position);
    MapFileIO::WriteQuaternion(w_, camera.rotation);
    w_.WriteBool(camera.orthographic);
    w_.WriteF32(camera.orthongonalSize);
    w_.WriteF32(camera.verticalFov);
  }

  void LocalObstacles() {
    const auto& local = d_.localObstacleManager;
    w_.WriteF32(local.regionWidth);
    w_.WriteF32(local.regionHeight);
    MapFileIO::WriteIntArray(w_, local.tiles);
    w_.WriteI32(static_cast<std::int32_t>(local.obstacles.size()));
    for (const auto& obstacle : local.obstacles) {
      w_.WriteI32(obstacle.id);
      MapFileIO::WriteVector3Array(w_, obstacle.vertices);
      MapFileIO::WriteIntArray(w_, obstacle.triangleIndices);
    }
    MapFileIO::WriteString(w_, local.obstacleMaterialPath);
  }

  void GlobalObstacles(std::int32_t v) {
    const auto& global = d_.globalObstacleManager;
    MapFileIO::WriteString(w_, global.obstacleMaterialPath);
    MapFileIO::WriteVector3Array(w_, global.obstacleVertices);
    MapFileIO::WriteIntArray(w_, global.obstacleIndices);
    if (v < 2) return;
    // An absent grid is written as length 0 with no bytes behind it, and gridSize follows either
    // way.
    const std::size_t bytes = global.gridObstacles ? global.gridObstacles->size() : 0;
    w_.WriteI32(static_cast<std::int32_t>(bytes));
    if (bytes > 0) w_.WriteBytes(*global.gridObstacles);
    w_.WriteF32(global.gridSize);
  }

  void CameraCollider() {
    const auto& collider = d_.cameraCollider;
    // The flag stands alone when the map has no collider. When there are vertices but no indices,
    // an empty index array is still written to keep the layout.
    w_.WriteBool(collider.vertices.has_value());
    if (!collider.vertices) return;
    MapFileIO::WriteVector3Array(w_, *collider.vertices);
    MapFileIO::WriteIntArray(w_, collider.indices.value_or(std::vector<std::int32_t>{}));
  }

  void GridRegions() {
    w_.WriteBool(d_.gridRegionSetting.has_value());
    if (!d_.gridRegionSetting) return;
    const auto& grid = *d_.gridRegionSetting;
    w_.WriteF32(grid.gridWidth);
    w_.WriteF32(grid.gridHeight);
    w_.WriteI32(grid.horizontalGridCount);
    w_.WriteI32(grid.verticalGridCount);
    // The count below is in two-byte entries: 6 bytes are written as count 3. An odd size would
    // leave one byte outside the count and shift the templates after it. The throw leaves Run, so
    // the half-filled buffer is dropped.
    if (grid.gridData.size() % 2 != 0) throw platform::FormatError("grid region data holds an odd number of bytes");
    w_.WriteI32(static_cast<std::int32_t>(grid.gridData.size() / 2));
    w_.WriteBytes(grid.gridData);
    w_.WriteI32(static_cast<std::int32_t>(grid.templates.size()));
    for (const auto& entry : grid.templates) {
      MapFileIO::WriteColor32(w_, entry.color);
      w_.WriteU8(entry.type);
    }
  }

  // ---- Layers ----

  void Layer(T type, const config::MapLayerData& layer, std::int32_t v) {
    // The flag is always true here, because a body exists only for a layer that CollectLayers
    // found. It starts the head that all layer kinds share: flag, id, name and origin.
    w_.WriteBool(true);
    w_.WriteI32(layer.id());
    MapFileIO::WriteString(w_, layer.name);
    MapFileIO::WriteVector3(w_, layer.origin);
    switch (type) {
      // The casts in this switch cannot give null: the type comes from LayerType, which made the
      // same cast on the same record.
      case T::GridModelLayer: GridModelLayer(*As<config::GridModelLayerData>(layer), v); break;
      case T::GridModelLayer2: GridModelLayer2(*As<config::GridModelLayerData2>(layer)); break;
      case T::ModelLayer: ModelLayer(*As<config::ModelLayerData>(layer), v); break;
      case T::CircleBorderLayer: CircleBorderLayer(*As<config::CircleBorderLayerData>(layer), v); break;
      case T::RailwayLayer: RailwayLayer(*As<config::RailwayLayerData>(layer), v); break;
      case T::LODLayer: LODLayer(*As<config::LODLayerData>(layer), v); break;
      case T::PolygonRiverLayer: RiverLayer(*As<config::RiverLayerData>(layer), v); break;
      case T::BlendTerrainLayer: BlendTerrain(*As<config::BlendTerrainLayerData>(layer), v); break;
      case T::SimpleBlendTerrainLayer: SimpleBlendTerrain(*As<config::SimpleBlendTerrainLayerData>(layer), v); break;
      case T::TileBlockTerrainLayer: TileBlockTerrain(*As<config::TileBlockTerrainLayerData>(layer)); break;
      case T::SplitFogLayer: SplitFog(*As<config::SplitFogLayerData>(layer)); break;
      case T::CityTerritoryLayer: CityTerritory(*As<config::CityTerritoryLayerData>(layer), v); break;
      case T::RegionLayer: Regions(*As<config::RuntimeRegionLayerData>(layer)); break;
      case T::RegionColorLayer: RegionColors(*As<config::RuntimeRegionColorLayerData>(layer)); break;
      default: break;
    }
  }

  // Chooses which fields of a LOD item a layer kind stores, since the layouts differ by section.
  enum class Lod { kObject, kGrid2, kBlend, kSimple, kTileBlock, kFog, kTerritory };

  static const std::vector<config::MapLayerLODConfigItem>& Items(const config::MapLayerData& layer) {
    // The empty list is static so that the returned reference stays valid after the call for a
    // layer without a configuration.
    static const std::vector<config::MapLayerLODConfigItem> kNone;
    return layer.config ? layer.config->lodConfigs : kNone;
  }

  // Writes the item count, then each item. Territory items end after hideObject, while the others
  // add shaderLOD. The second grid kind then adds its render texture flag, the simple, tile-block
  // and fog kinds add flag, and the tile-block kind ends with its tile count.
  void LodItems(const config::MapLayerData& layer, Lod kind) {
    const auto& items = Items(layer);
    w_.WriteI32(static_cast<std::int32_t>(items.size()));
    for (const auto& item : items) {
      w_.WriteF32(item.changeZoom);
      w_.WriteF32(item.changeZoomThreshold);
      w_.WriteBool(item.hideObject);
      if (kind == Lod::kTerritory) continue;
      w_.WriteI32(item.shaderLOD);
      if (kind == Lod::kGrid2) w_.WriteBool(item.useRenderTexture);
      if (kind == Lod::kSimple || kind == Lod::kTileBlock || kind == Lod::kFog) {
        w_.WriteI32(static_cast<std::int32_t>(item.flag));
      }
      if (kind == Lod::kTileBlock) w_.WriteI32(item.terrainLODTileCount);
    }
  }

  // Added in version 2 as one flag per LOD item with no count of its own, so it relies on the
  // count LodItems wrote earlier for the same layer. The second grid kind does not use it, having
  // the flag inside each item.
  void RenderTextureFlags(const config::MapLayerData& layer, std::int32_t v) {
    if (v < 2) return;
    for (const auto& item : Items(layer)) w_.WriteBool(item.useRenderTexture);
  }

  // A true flag means the default value, which is then left out; false means the value follows. An
  // unrotated object scaled by 2 gives true, false and the scale.
  void TransformFlags(const config::MapObjectData& object) {
    const bool defaultRotation = object.rotation == platform::IdentityQuaternion();
    w_.WriteBool(defaultRotation);
    if (!defaultRotation) MapFileIO::WriteQuaternion(w_, object.rotation);
    const bool defaultScale = object.scale == platform::Vector3(1, 1, 1);
    w_.WriteBool(defaultScale);
    if (!defaultScale) MapFileIO::WriteVector3(w_, object.scale);
  }

  // The part that plain models, circle borders and rails have in common; the last two add their
  // own fields directly behind it.
  void Model(const config::ModelData& model) {
    w_.WriteI32(model.id());
    MapFileIO::WriteVector3(w_, model.position);
    TransformFlags(model);
    w_.WriteI32(model.modelTemplateID);
  }

  template <typename Record>
  const Record& Object(const std::unique_ptr<config::MapObjectData>& object) {
    // A null entry fails the cast as well, so object layers cannot have gaps the way grid cells
    // can: their count is already written and each counted object must follow.
    const auto* record = dynamic_cast<const Record*>(object.get());
    if (!record) throw platform::FormatError("an object record of the wrong kind for its layer");
    return *record;
  }

  void GridModelLayer(const config::GridModelLayerData& layer, std::int32_t v) {
    w_.WriteI32(layer.zTileCount);
    w_.WriteI32(layer.xTileCount);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    w_.WriteI32(static_cast<std::int32_t>(layer.gridType));
    // No cell count is written. The file holds only the two tile counts, so objects must have
    // zTileCount * xTileCount entries.
    for (const auto& cell : layer.objects) {
      // A cell that is null or holds another kind of object is written as empty, a lone false,
      // which keeps later cells in their places.
      const auto* model = dynamic_cast<const config::GridModelData*>(cell.get());
      w_.WriteBool(model != nullptr);
      if (!model) continue;
      w_.WriteI32(model->id());
      MapFileIO::WriteVector3(w_, model->position);
      TransformFlags(*model);
      w_.WriteBool(model->isDefaultPosition);
      w_.WriteI32(model->modelTemplateID);
    }
    LodItems(layer, Lod::kObject);
    RenderTextureFlags(layer, v);
  }

  void GridModelLayer2(const config::GridModelLayerData2& layer) {
    w_.WriteI32(layer.zTileCount);
    w_.WriteI32(layer.xTileCount);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    // As in the first grid layer, the number of flags is not stored and must equal the product of
    // the two tile counts.
    for (bool filled : layer.tileIsNotEmpty) w_.WriteBool(filled);
    LodItems(layer, Lod::kGrid2);
  }

  // It ends with the object count, so a caller must write exactly that many objects right after
  // it.
  void ObjectLayerSize(const config::MapObjectLayerData& layer) {
    w_.WriteF32(layer.width);
    w_.WriteF32(layer.height);
    w_.WriteI32(static_cast<std::int32_t>(layer.objects.size()));
  }

  void ModelLayer(const config::ModelLayerData& layer, std::int32_t v) {
    ObjectLayerSize(layer);
    for (const auto& object : layer.objects) Model(Object<config::ModelData>(object));
    LodItems(layer, Lod::kObject);
    RenderTextureFlags(layer, v);
  }

  void CircleBorderLayer(const config::CircleBorderLayerData& layer, std::int32_t v) {
    ObjectLayerSize(layer);
    for (const auto& object : layer.objects) {
      const auto& border = Object<config::CircleBorderData>(object);
      Model(border);
      w_.WriteBool(border.isAlwaysVisibleAtHigherLODs);
    }
    LodItems(layer, Lod::kObject);
    // This field belongs to the first layout, which is why it stands before the version 2 flags
    // and not after them.
    w_.WriteI32(layer.combineBorderLOD);
    RenderTextureFlags(layer, v);
  }

  void RailwayLayer(const config::RailwayLayerData& layer, std::int32_t v) {
    ObjectLayerSize(layer);
    for (const auto& object : layer.objects) {
      const auto& rail = Object<config::RailObjectData>(object);
      Model(rail);
      w_.WriteI32(static_cast<std::int32_t>(rail.type));
      w_.WriteBool(rail.isGroupLeader);
      w_.WriteI32(rail.groupID);
      w_.WriteI32(rail.railIndex);
      w_.WriteI32(rail.segmentIndex);
    }
    LodItems(layer, Lod::kObject);
    // Without a group manager the count is 0 and the loop below never touches the missing pointer.
    const auto groups = layer.lodGroupManager ? layer.lodGroupManager->groups.size() : 0;
    w_.WriteI32(static_cast<std::int32_t>(groups));
    for (std::size_t i = 0; i < groups; ++i) {
      const auto& group = *layer.lodGroupManager->groups[i];
      w_.WriteI32(group.id());
      w_.WriteBool(group.combineModels);
      w_.WriteI32(group.leaderObjectID);
      w_.WriteI32(group.lod);
    }
    w_.WriteI32(layer.count);
    w_.WriteF32(layer.railWidth);
    w_.WriteF32(layer.railTotalLength);
    MapFileIO::WriteVector3(w_, layer.center);
    w_.WriteF32(layer.railPrefabLength);
    RenderTextureFlags(layer, v);
  }

  void LODLayer(const config::LODLayerData& layer, std::int32_t v) {
    w_.WriteF32(layer.mapWidth);
    w_.WriteF32(layer.mapHeight);
    LodItems(layer, Lod::kObject);
    RenderTextureFlags(layer, v);
  }

  void RiverLayer(const config::RiverLayerData& layer, std::int32_t v) {
    ObjectLayerSize(layer);
    for (const auto& object : layer.objects) {
      const auto& river = Object<config::RiverData>(object);
      // Rivers do not go through Model, because their layout has no rotation or scale flags
      // between position and template id.
      w_.WriteI32(river.id());
      MapFileIO::WriteVector3(w_, river.position);
      w_.WriteI32(river.modelTemplateID);
      w_.WriteI32(river.hideLOD);
    }
    LodItems(layer, Lod::kObject);
    RenderTextureFlags(layer, v);
  }

  void BlendTerrain(const config::BlendTerrainLayerData& layer, std::int32_t v) {
    w_.WriteI32(layer.rows);
    w_.WriteI32(layer.cols);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    // The reader takes rows x cols entries: cells the record leaves out are written empty, so the file reads back.
    std::vector<const config::BlendTerrainTileData*> cells(
        static_cast<std::size_t>(std::max(layer.rows, 0)) * static_cast<std::size_t>(std::max(layer.cols, 0)), nullptr);
    // Tiles beyond rows * cols are dropped, and a negative size counts as 0. With 2 rows, 3
    // columns and 4 tiles, cells 4 and 5 stay null.
    for (std::size_t i = 0; i < cells.size() && i < layer.tiles.size(); ++i) cells[i] = layer.tiles[i].get();
    for (const auto* tile : cells) {
      w_.WriteBool(tile != nullptr);
      if (!tile) continue;
      w_.WriteI32(tile->id());
      w_.WriteI32(tile->templateID);
      w_.WriteI32(tile->type);
      w_.WriteI32(tile->index);
    }
    LodItems(layer, Lod::kBlend);
    // From here each version adds one block, so the first test that fails ends the section. A new
    // field goes at the very end behind its own test; put any earlier, it would shift what older
    // versions store.
    if (v < 2) return;
    RenderTextureFlags(layer, v);
    if (v < 3) return;
    w_.WriteBool(layer.useGeneratedLOD);
    if (v < 4) return;
    // This list has no presence flags, so empty cells need a 0 to hold their place.
    for (const auto* tile : cells) w_.WriteI32(tile ? tile->subTypeIndex : 0);
    if (v < 5) return;
    for (const auto& item : Items(layer)) w_.WriteI32(static_cast<std::int32_t>(item.flag));
    if (v < 6) return;
    for (const auto* tile : cells) {
      // Heights need a tile and a height array on it; a cell lacking either is written as a lone
      // false.
      const bool hasHeights = tile && tile->heights;
      w_.WriteBool(hasHeights);
      if (hasHeights) MapFileIO::WriteFloatArray(w_, tile->heights);
    }
    if (v < 7) return;
    // Version 7 adds one bool, which is fixed at false here. It must still be written, because the
    // blocks of later versions follow it.
    w_.WriteBool(false);
    if (v < 8) return;
    for (const auto& item : Items(layer)) w_.WriteI32(item.terrainLODTileCount);
    if (v < 9) return;
    w_.WriteBool(layer.useTileHeight);
    MapFileIO::WriteStringArray(w_, layer.usedTilePrefabPaths.value_or(std::vector<std::string>{}));
    if (v < 10) return;
    w_.WriteBool(layer.getGroundHeightInGame);
    if (v < 11) return;
    MapFileIO::WriteVector3(w_, layer.layerPosition);
  }

  void SimpleBlendTerrain(const config::SimpleBlendTerrainLayerData& layer, std::int32_t v) {
    w_.WriteBool(layer.useGeneratedLOD);
    w_.WriteI32(layer.rows);
    w_.WriteI32(layer.cols);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    // The number of tiles is not stored and must be rows * cols. Each value indexes
    // tilePrefabPaths, where FillTiles puts an empty path at 0, so a tile of group 2 is stored as
    // 3.
    for (std::uint16_t tile : layer.tiles) w_.WriteU16(tile);
    MapFileIO::WriteStringArray(w_, layer.tilePrefabPaths);
    LodItems(layer, Lod::kSimple);
    if (v >= 2) {
      for (const auto& item : Items(layer)) w_.WriteI32(item.terrainLODTileCount);
    }
    if (v >= 3) MapFileIO::WriteVector3(w_, layer.layerPosition);
  }

  void TileBlockTerrain(const config::TileBlockTerrainLayerData& layer) {
    w_.WriteBool(layer.useGeneratedLOD);
    w_.WriteI32(layer.rows);
    w_.WriteI32(layer.cols);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    w_.WriteI32(static_cast<std::int32_t>(layer.tileBlocks.size()));
    // Blocks must keep their list order, because UseTileBlockGround stores a merged tile as the
    // number of prefab paths plus the block's index. With four paths, tile value 5 means
    // tileBlocks[1].
    for (const auto& block : layer.tileBlocks) {
      w_.WriteU16(block.minX);
      w_.WriteU16(block.minY);
      w_.WriteU16(block.width);
      w_.WriteU16(block.height);
      w_.WriteU16(block.singleTileType);
    }
    w_.WriteI32(static_cast<std::int32_t>(layer.singleTileTypeAtlasUVMappings.size()));
    for (const auto& [type, uvs] : layer.singleTileTypeAtlasUVMappings) {
      w_.WriteI32(type);
      MapFileIO::WriteVector2Array(w_, uvs);
    }
    w_.WriteI32(static_cast<std::int32_t>(layer.singleTileTypeAtlasMaterialMappings.size()));
    for (const auto& [type, path] : layer.singleTileTypeAtlasMaterialMappings) {
      w_.WriteI32(type);
      MapFileIO::WriteString(w_, path);
    }
    // Written after blocks and atlas mappings, again with no count: rows * cols values, each
    // either a single tile type or a block reference.
    for (std::uint16_t tile : layer.tiles) w_.WriteU16(tile);
    MapFileIO::WriteStringArray(w_, layer.tilePrefabPaths);
    LodItems(layer, Lod::kTileBlock);
  }

  void SplitFog(const config::SplitFogLayerData& layer) {
    w_.WriteI32(layer.rows);
    w_.WriteI32(layer.cols);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    w_.WriteF32(layer.fogHeight);
    // Unlike the ground layers' tiles, these go through the array writer and not a bare loop over
    // the values.
    MapFileIO::WriteIntArray(w_, layer.tiles);
    LodItems(layer, Lod::kFog);
    MapFileIO::WriteString(w_, layer.fogLOD1PrefabPath);
    MapFileIO::WriteString(w_, layer.selectionMaterialPath);
    MapFileIO::WriteString(w_, layer.fogMaskTexPropertyName);
    MapFileIO::WriteStringArray(w_, layer.fogTilePrefabPaths);
  }

  void CityTerritory(const config::CityTerritoryLayerData& layer, std::int32_t v) {
    w_.WriteI32(layer.zTileCount);
    w_.WriteI32(layer.xTileCount);
    w_.WriteF32(layer.tileWidth);
    w_.WriteF32(layer.tileHeight);
    w_.WriteI32(static_cast<std::int32_t>(layer.territories.size()));
    for (const auto& territory : layer.territories) {
      w_.WriteI32(territory.territoryID);
      w_.WriteI32(1);
      MapFileIO::WriteVector3(w_, territory.buildingPosition);
      MapFileIO::WriteString(w_, territory.assetPath);
      MapFileIO::WriteVector3(w_, territory.position);
      MapFileIO::WriteRect(w_, territory.worldBounds);
    }
    // The owner grid has no count of its own, so it must hold zTileCount * xTileCount cells.
    for (std::int16_t cell : layer.grids) w_.WriteI16(cell);
    LodItems(layer, Lod::kTerritory);
    // Version 2 adds the colours in a pass of their own, matched to the territories above by order
    // alone, so both loops must run over the same unchanged list.
    if (v >= 2) {
      for (const auto& territory : layer.territories) MapFileIO::WriteColor(w_, territory.color);
    }
  }

  void Regions(const config::RuntimeRegionLayerData& layer) {
    w_.WriteF32(layer.layerWidth);
    w_.WriteF32(layer.layerHeight);
    w_.WriteI32(static_cast<std::int32_t>(layer.regions.size()));
    for (const auto& region : layer.regions) {
      MapFileIO::WriteString(w_, region.assetPath);
      MapFileIO::WriteRect(w_, region.worldBounds);
      w_.WriteI32(region.number);
      // An empty path counts as no border line: only the false flag is written, and no empty
      // string follows it. The layer's own border path below works the same way.
      w_.WriteBool(!region.borderLinePrefabPath.empty());
      if (!region.borderLinePrefabPath.empty()) MapFileIO::WriteString(w_, region.borderLinePrefabPath);
    }
    w_.WriteBool(!layer.borderPrefabPath.empty());
    if (!layer.borderPrefabPath.empty()) MapFileIO::WriteString(w_, layer.borderPrefabPath);
  }

  void RegionColors(const config::RuntimeRegionColorLayerData& layer) {
    w_.WriteI32(static_cast<std::int32_t>(layer.layers.size()));
    for (const auto& sub : layer.layers) {
      MapFileIO::WriteString(w_, sub.name);
      w_.WriteI32(sub.horizontalTileCount);
      w_.WriteI32(sub.verticalTileCount);
      w_.WriteF32(sub.tileWidth);
      w_.WriteF32(sub.tileHeight);
      w_.WriteI32(static_cast<std::int32_t>(sub.regionIDs.size()));
      for (std::int16_t id : sub.regionIDs) w_.WriteI16(id);
      w_.WriteI32(static_cast<std::int32_t>(sub.regions.size()));
      for (const auto& region : sub.regions) {
        // The record's colour is converted to the 32-bit form first, so the file keeps less
        // precision than the record, unlike the territory colours, which are written unconverted.
        MapFileIO::WriteColor32(w_, platform::ToColor32(region.color));
        w_.WriteI32(region.id);
      }
    }
  }

  // Both references are borrowed, so the map and the options must outlive the Writer. Write meets
  // this by finishing the whole run inside one statement.
  const config::VellornData& d_;
  const MapWriterOptions& o_;
  BinaryWriter w_;
  // The pointers do not own their records; they point into the layers of d_, which must not change
  // between CollectLayers and the end of Run.
  std::map<T, const config::MapLayerData*> layers_;
};

}  // namespace

// A section body and its number here change together: a new block tested with v >= n needs n
// returned here, or it is written only on an explicit override. The kinds that fall to the default
// have one layout, and their bodies take no version.
std::int32_t MapWriter::LatestVersion(MapDataSectionType type) {
  switch (type) {
    case T::Setting: return 5;
    case T::ModelTemplate: return 2;
    case T::TerrainPrefabManager: return 3;
    case T::GlobalObstacles: return 2;
    case T::GridModelLayer:
    case T::ModelLayer:
    case T::CircleBorderLayer:
    case T::RailwayLayer:
    case T::LODLayer:
    case T::PolygonRiverLayer:
    case T::CityTerritoryLayer: return 2;
    case T::BlendTerrainLayer: return 11;
    case T::SimpleBlendTerrainLayer: return 3;
    default: return 1;
  }
}

// Each call has its own Writer and buffer, so nothing carries over between maps, and an error on
// the way gives the caller an exception and no partial bytes.
platform::Bytes MapWriter::Write(const config::VellornData& data, const MapWriterOptions& options) {
  return Writer(data, options).Run();
}

}  // namespace HRX::Map::tools
