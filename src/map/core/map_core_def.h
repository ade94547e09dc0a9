// The world map's fixed names and numbers: data files and folders, scene objects, layer records, object tags,
// frame-action queues, shader properties and configuration keys, with the builders of data-file paths and the parsers
// of generated template names. Beside them the small value types the map core shares: Version, Vector3d, MathDouble
// and the quality tier as the map sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace HRX::Map {

// A forward declaration is enough here, since the class is only taken by reference. The source
// file includes the full type, because it calls GetLODPrefabPath.
class ModelTemplate;

// The kind of one child of a tile model template; stored as one byte.
enum class TileObjectType : std::uint8_t {
  // The numbers are written out because they are stored: keep the existing ones and give a new
  // kind an unused value that fits a byte. This one comes from the tag "decoration".
  NoneScaleDecorationObject = 0,
  ScaleDecorationObject = 1,
  // Also the fallback of GetTileObjectType for a missing or unknown tag, so an object without a
  // tag is static.
  StaticObject = 2,
  BigObject = 3,
  // Counts as big in IsBigObject together with BigObject. Comparing with BigObject alone misses
  // this kind.
  BigObjectAsync = 4,
  // GetTileObjectType never returns this value; code that wants it has to set it by other means.
  IgnoredObject = 5,
  AlwaysVisible = 6,
};

// One enum serves two parsers. GetNavigationMode returns only the values 0, 1, 2 and 5, and
// GetObstacleMode only 3 and 4, so a switch over the result of one need not expect the values of
// the other.
enum class NavigationCreateMode : std::int32_t {
  CreateLandNavigationMesh = 0,
  CreateIslandAndOceanNavigationMesh = 1,
  CreateIslandNavigationMesh = 2,
  CreateIslandAndOceanObstacles = 3,
  CreateLandObstacles = 4,
  CreateClosedAreaAndGateNavMesh = 5,
  // Neither this value nor FindPath has a mode name in MapCoreDef, so neither can be reached
  // through the two parsers.
  CreateIslandClosedAreaNavigationMesh = 6,
  FindPath = 7,
};

// Holds static members only, so it needs no instance. The constants are views of string literals,
// which live as long as the program, so a copied view never dangles. Being constexpr they are also
// inline and need no definition in the source file. The path builders, by contrast, return new
// strings that the caller owns.
class MapCoreDef {
 public:
  // Files and folders of a map's data folder.
  static constexpr std::string_view MAP_DATA_FILE_NAME = "mapData1.bytes";
  // A bare file name without a folder; no builder in this class joins it to one.
  static constexpr std::string_view MAP_LIST_FILE_PATH = "maplist.bytes";
  // Shared by three builders: the files of single tiles, the file "all_tiles.bytes" and the grid
  // model layer header all go into this folder.
  static constexpr std::string_view MAP_BIG_TILE_DATA_FOLDER_NAME = "BigTiles";
  static constexpr std::string_view MAP_GRID_MODEL_LAYER2_HEADER_FILE_NAME = "GridModelLayer2Header.bytes";
  static constexpr std::string_view MAP_OPTIMIZED_FRONT_TILE_DATA_FOLDER_NAME = "OptimizedTiles";
  // Repeats the folder name above as part of its text. Change both together, or the folder builder
  // and the file builder will point to different places.
  static constexpr std::string_view MAP_OPTIMIZED_FRONT_TILE_DATA_FILE_PATH_NAME = "OptimizedTiles/OptimizedTileData.bytes";
  static constexpr std::string_view MAP_TERRAIN_MESH_FOLDER_NAME = "TerrainMesh";
  static constexpr std::string_view MAP_GENERATED_SPLINE_ASSETS_FOLDER_NAME = "GeneratedSplines";
  static constexpr std::string_view MAP_EXPORTED_SPLINE_DATA_NAME = "Splines.bytes";
  static constexpr std::string_view MAP_NAV_MESH_DATA_FILE_NAME = "NavMesh1.bytes";
  static constexpr std::string_view MAP_DETAIL_OBJECT_SPRITES_FILE_NAME = "DetailSprites1.bytes";
  static constexpr std::string_view MAP_DETAIL_OBJECT_SPAWN_POINT_FILE_NAME = "DetailSpawnPoints1.bytes";
  static constexpr std::string_view MAP_CAMERA_LOOK_AT_AREA_FILE = "CameraLookAtArea.bytes";
  static constexpr std::string_view MAP_GROUND_TILE_ATLAS_INFO_FILE_NAME = "GroundTileAtlasInfo.bytes";
  static constexpr std::string_view MAP_RIVER_ASSETS_PATH_NAME = "RiverAssets";
  static constexpr std::string_view TERRITORY_LAYER_RUNTIME_ASSETS_FOLDER_NAME = "_TerritoryAssets";
  static constexpr std::string_view REGION_LAYER_RUNTIME_ASSETS_FOLDER_NAME = "_RegionAssets";
  // The leading slash is part of the test in IsModelTemplateGenerated, not a separator. Passing
  // this text to a join that adds its own slash would double it.
  static constexpr std::string_view MAP_GENERATED_180M_PREFABS_SUBFOLDER = "/GeneratedPrefabs";
  static constexpr std::string_view MAP_GENERATED_180M_TERRAIN_PREFABS_SUBFOLDER = "/TerrainGeneratedPrefabs";
  static constexpr std::string_view MAP_GROUND_TILE_ASSETS_FILE = "GroundTileData.bytes";
  static constexpr std::string_view RUNTIME_REGION_COLOR_LAYER_DATA = "regionColorLayerData.bytes";
  static constexpr std::string_view GROUND_TILE_VARIATION_FILE_NAME = "variation.bytes";
  // GetRiverPrefabManifestFilePath spells this name out as a literal of its own, so a new name has
  // to be entered in both places.
  static constexpr std::string_view RIVER_PREFAB_MANIFEST_FILE_NAME = "river_prefabs_manifest.bytes";
  static constexpr std::string_view BLEND_TERRAIN_LAYER_RENDER_TEXTURE_FOLDER_NAME = "TerrainRenderTextures";
  static constexpr std::string_view BLEND_TERRAIN_LAYER_RENDER_TEXTURE_DATA_NAME = "TerrainRenderTexturesData.bytes";
  static constexpr std::string_view OBJECT_PLACEMENT_EDITOR_FILE_NAME = "object_placement_setting.bytes";
  static constexpr std::string_view RIVER_MASK_PREFIX = "_river_mask_";
  // Holds no dot, so code that appends it to a file name must add one.
  static constexpr std::string_view FAKE_PREFAB_EXT = "bytes";
  static constexpr std::string_view SPLIT_FOG_MASK_TEXTURE_NAME = "_FogMaskTex";

  // Scene object names.
  static constexpr std::string_view MAP_ROOT_NAME = "MapRoot";
  static constexpr std::string_view MAP_CAMERA_NAME = "MapCamera";
  static constexpr std::string_view MAP_LAYER_NAME = "MapLayer";
  static constexpr std::string_view MAP_OLD_VERSION_MAIN_CAMERA_NAME = "MainCamera";
  static constexpr std::string_view MAP_NEW_VERSION_CAMERA_CONTAINER_NAME = "MapCameraContainer";
  static constexpr std::string_view DUMMY_OBJECT_NAME = "_Dummy";
  static constexpr std::string_view SPHERE_OBJECT_NAME = "_Sphere";
  static constexpr std::string_view COLLISION_MODEL_NAME = "Collision Model";
  static constexpr std::string_view REGION_MODEL_NAME = "Region Model";
  static constexpr std::string_view CAMERA_COLLIDER_MODEL_NAME = "Camera Collider";
  static constexpr std::string_view POLYGON_RIVER_MODEL_NAME = "Polygon River";
  static constexpr std::string_view VIEWPORT_OBJECT_NAME = "Viewport";
  static constexpr std::string_view DECORATION_LAYER_VIEWPORT_NAME = "Decoration_Viewport";
  static constexpr std::string_view GRID_REGION_EDITOR_NAME = "Grid Region Editor";
  static constexpr std::string_view MAP_PREFAB_INDICATOR_NAME = "__PrefabIndicator";

  // Names of the layer records of the map data file and of the layers made from them.
  static constexpr std::string_view MAP_LAYER_NODE_GROUND = "LayerGround";
  static constexpr std::string_view MAP_LAYER_NODE_FRONT = "LayerFront";
  static constexpr std::string_view MAP_LAYER_NODE_DYNAMIC = "LayerDynamicObject";
  static constexpr std::string_view MAP_LAYER_NODE_DECORATION = "LayerDecoration";
  static constexpr std::string_view MAP_LAYER_NODE_CITY_TERRITORY = "LayerCityTerritory";
  static constexpr std::string_view MAP_LAYER_NODE_RAILWAY = "LayerRailway";
  static constexpr std::string_view MAP_LAYER_NODE_SPLINE = "LayerSpline";
  static constexpr std::string_view MAP_LAYER_NODE_SPLIT_FOG = "LayerSplitFog";
  static constexpr std::string_view MAP_LAYER_NODE_LOD = "LayerLOD";
  static constexpr std::string_view MAP_LAYER_NODE_CIRCLE_BORDER = "LayerCircleBorder";
  static constexpr std::string_view MAP_LAYER_NODE_COLLISION = "LayerCollision";
  static constexpr std::string_view MAP_LAYER_NODE_REGION = "LayerRegion";
  static constexpr std::string_view MAP_LAYER_NODE_REGION_COLOR = "LayerRegionColor";
  // This name and the two below it do not follow the "Layer..." pattern of the others. Names must
  // therefore be taken from these constants and cannot be put together from a prefix and a kind.
  static constexpr std::string_view MAP_LAYER_NODE_NAVMESH = "NavMesh_Layer";
  static constexpr std::string_view MAP_LAYER_NODE_NPC_REGION = "NPC Region Layer";
  static constexpr std::string_view MAP_LAYER_NODE_ENTITY_SPAWN = "Entity Spawn Layer";
  static constexpr std::string_view MAP_LAYER_NODE_RUIN = "LayerRuin";
  static constexpr std::string_view MAP_LAYER_NODE_POLYGON_RIVER = "LayerPolygonRiver";
  // Differs from "LayerPolygonRiver" above by the missing middle word, so the two records are told
  // apart only when whole names are compared.
  static constexpr std::string_view MAP_LAYER_NODE_RUNTIME_RIVER = "LayerRiver";
  static constexpr std::string_view MAP_LAYER_NODE_CAMERA_COLLIDER = "LayerCameraCollider";

  // Object tags and name parts.
  static constexpr std::string_view MAP_DECORATION_OBJECT = "decoration";
  // Begins with the whole text of the plain decoration tag. GetTileObjectType tells the two apart
  // because it compares complete strings; a test of the beginning alone would confuse them.
  static constexpr std::string_view MAP_DECORATION_SCALE_OBJECT = "decoration_scale";
  static constexpr std::string_view MAP_BIG_OBJECT = "big_object";
  // Contains "big_object" as its beginning, so here too only a comparison of the whole text is
  // reliable.
  static constexpr std::string_view MAP_BIG_OBJECT_ASYNC_LOADING = "big_object_async_loading";
  static constexpr std::string_view MAP_ALWAYS_VISIBLE_OBJECT = "always_visible";
  // GetTileObjectType does not look for this tag and gives StaticObject for it, so code that
  // honours the tag has to test for it separately.
  static constexpr std::string_view IGNORED_OBJECT_TAG = "ignore";
  static constexpr std::string_view WALL_COLLIDER_TAG = "wall_collider";
  static constexpr std::string_view CAMERA_COLLIDER_TAG = "camera_collider";
  // Has the same text as the tag above but names a layer. A search for the literal finds both
  // uses.
  static constexpr std::string_view CAMERA_COLLIDER_LAYER = "camera_collider";
  // GetGroundTileVariationName searches for this constant, but the parsers of numbered names
  // compare with a literal "_lod" and its length 4 in the source file. A new prefix needs a change
  // in both.
  static constexpr std::string_view MAP_PREFAB_LOD_PREFIX = "_lod";  // precedes a template's level-of-detail number

  // Frame-action queues; layers that name the same queue share it.
  static constexpr std::string_view MAP_TERRAIN_TILE_QUEUE = "terrain tile queue";
  // Sharing goes by the text, so a layer that wants a queue to itself needs a text that none of
  // these constants uses.
  static constexpr std::string_view MAP_FRONT_TILE_QUEUE = "front tile queue";
  static constexpr std::string_view MAP_UPDATE_TILE_OBJECT_QUEUE = "update tile object queue";
  static constexpr std::string_view MAP_FRONT_TILE_OVERLAPE_CHECK_QUEUE = "front tile overlap check queue";
  static constexpr std::string_view MAP_OBJECT_LAYER_QUEUE = "map object layer queue";

  // Shader properties, keywords and baked-animation asset names.
  static constexpr std::string_view BAKED_ANIM_DATA_NAME = "animData";
  static constexpr std::string_view BAKED_CPU_DRIVEN_BONE_TRANSFORM_DATA_NAME = "cpuDrivenAnimData";
  static constexpr std::string_view BAKED_ANIM_TEXTURE_NAME = "animTexture";
  // Property names like this one start with an underscore. They are found by their exact text, so
  // they must agree with the shader letter by letter.
  static constexpr std::string_view BAKED_ANIMATION_TEXTURE_PROPERTY_NAME = "_AnimationData";
  static constexpr std::string_view BAKED_ANIMATION_TEXTURE_SIZE_PROPERTY_NAME = "_AnimTextureSize";
  static constexpr std::string_view BAKED_ANIMATION_PARAMETERS_PROPERTY_NAME = "_AnimationParams";
  static constexpr std::string_view BAKED_ANIMATION_BLEND_PARAMETERS_PROPERTY_NAME = "_BlendParams";
  // A keyword, not a property: the text has no leading underscore and equals the name of the
  // constant.
  static constexpr std::string_view ENABLE_SKIN_ANIM_BLENDING = "ENABLE_SKIN_ANIM_BLENDING";
  static constexpr std::string_view USE_SLERP_BLENDING = "USE_SLERP_BLENDING";
  static constexpr std::string_view RIVER_TEXTURE_ALPHA_PROPERTY_NAME = "_RiverMask";
  static constexpr std::string_view RIVER_RENDER_TEXTURE_ALPHA_PROPERTY_NAME = "_Alpha";
  static constexpr std::string_view RIVER_BLEND_SRC_FACTOR_PROPERTY_NAME = "_SrcFactor";
  // Belongs with the source factor above: blending takes one factor for the incoming colour and
  // one for the colour already there, so set the two as a pair.
  static constexpr std::string_view RIVER_BLEND_DST_FACTOR_PROPERTY_NAME = "_DstFactor";

  // Numbers.
  static constexpr std::int32_t MAP_DECORATION_LAYER_CULL_GRID_SIZE = 100;  // cell edge of the tile-object cull grids
  // Lower end of a range whose upper end is the next constant; keep it at or below that value.
  static constexpr float MAP_NPC_MOVE_RANGE_MIN = 2.0f;
  static constexpr float MAP_NPC_MOVE_RANGE_MAX = 8.0f;
  static constexpr float MAP_NPC_DENSITY = 80.0f;
  static constexpr std::int32_t MAP_NPC_WAYPOINT_COUNT = 10;
  // From here to the end constant there are 20000000 - 10000000 = 10000000 ids, and both ends fit
  // easily into 32 bits. Ids handed out for other things must stay out of this span to remain
  // distinct.
  static constexpr std::int32_t MAP_ENTITY_START_ID = 10000000;
  static constexpr std::int32_t MAP_ENTITY_END_ID = 20000000;
  static constexpr std::int32_t MAP_MAX_REGION_TYPE_ID = 2000;

  // Navigation and obstacle mode names.
  static constexpr std::string_view MAP_NAVIGATION_MODE_LAND_NAME = "land";
  // The only mode name that both parsers know: GetNavigationMode turns it into the island and
  // ocean mesh, GetObstacleMode into the island and ocean obstacles.
  static constexpr std::string_view MAP_NAVIGATION_MODE_ISLAND_OCEAN_NAME = "island_ocean";
  // Is the beginning of "island_ocean", which does no harm because both parsers compare whole
  // strings. The order of their tests therefore does not matter either.
  static constexpr std::string_view MAP_NAVIGATION_MODE_ISLAND_NAME = "island";
  static constexpr std::string_view MAP_NAVIGATION_MODE_GATE_NAME = "gate";

  // Keys of the module configuration.
  static constexpr std::string_view MAP_DIR_NAME = "map_dir";
  // Configuration data is matched by the text, not by the constant's name. Renaming a constant
  // affects code only, while a changed text no longer finds the entry in existing configurations.
  static constexpr std::string_view MAP_CONFIG_DIR_NAME = "config_dir";
  static constexpr std::string_view MAP_INTUITIVE_ZOOM_FILE_NAME = "intuitive_zoom_file";
  static constexpr std::string_view MAP_NAVIGATION_MODE_NAME = "navigation_mode";
  static constexpr std::string_view MAP_USE_15_GROUND_PREFAB_NAME = "use_15_ground_prefab";
  static constexpr std::string_view MAP_USE_PREFAB_OUTLINE_NAME = "use_prefab_outline";
  static constexpr std::string_view MAP_FRONT_TILE_SIZE_NAME = "front_tile_size";
  static constexpr std::string_view MAP_GROUND_TILE_SIZE_NAME = "ground_tile_size";
  static constexpr std::string_view MAP_NPC_REGION_SIZE_NAME = "npc_region_size";
  static constexpr std::string_view MAP_SPLIT_FOG_TILE_SIZE_NAME = "split_fog_tile_size";
  static constexpr std::string_view MAP_DISPLAY_RAILWAY_LAYER_NAME = "display_railway_layer";
  static constexpr std::string_view MAP_DISPLAY_CIRCLE_BORDER_LAYER_NAME = "display_circle_border_layer";
  static constexpr std::string_view MAP_CAMERA_CLAMP_BORDER_NAME = "camera_clamp_border";
  static constexpr std::string_view MAP_CAMERA_CHECK_CIRCLE_BORDER_COLLISION_NAME = "camera_check_circle_border_collision";
  static constexpr std::string_view MAP_CAMERA_BORDER_COLLIDER_RADIUS_NAME = "camera_border_collider_radius";
  static constexpr std::string_view MAP_SHOW_HORDE_NAME = "show_horde";
  static constexpr std::string_view MAP_USE_NEW_CAMERA_HEIGHT_AUTO_UPDATE_ALGORITHM =
      "use_new_camera_height_auto_update_algorithm";
  static constexpr std::string_view MAP_OBSTACLE_GRID_SIZE_NAME = "obstacle_grid_size";
  static constexpr std::string_view MAP_GLOBAL_OBSTACLE_MODE_NAME = "global_obstacle_mode";
  static constexpr std::string_view MAP_SHOW_DEMO_FUNCTION_NAME = "show_demo_function";
  static constexpr std::string_view MAP_ENABLE_CAMERA_COLLISION_NAME = "enable_camera_collision";
  static constexpr std::string_view MAP_DONT_EXPORT_FRONT_LAYER_MODEL_TEMPLATES_NAME =
      "do_not_export_front_layer_model_templates";
  static constexpr std::string_view MAP_GROUND_BAKING_SHADER_NAME = "ground_baking_shader";
  static constexpr std::string_view MAP_GROUND_BAKING_SHADER_TEXTURE_PROPERTY_NAME =
      "ground_baking_shader_texture_property_name";
  static constexpr std::string_view MAP_OBSTACLE_MATERIAL_NAME = "obstacle_material";
  static constexpr std::string_view MAP_BRUSH_FOLDER_NAME = "brush_folder";
  static constexpr std::string_view MAP_USE_FAKE_PREFAB_NAME = "use_fake_prefab";
  // Here "_name" belongs to the key itself. In most of the other constants NAME is only part of
  // the identifier and is missing from the text.
  static constexpr std::string_view MAP_INTUITIVE_ZOOM_UNIT_NAME = "intuitive_zoom_unit_name";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_RUNTIME_ASSET_FOLDER_NAME =
      "ground_tile_maker_default_runtime_asset_folder";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_EDITOR_ASSET_FOLDER =
      "ground_tile_maker_default_editor_asset_folder";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_TILE_SIZE = "ground_tile_maker_default_tile_size";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_MASK_TEXTURE_SIZE =
      "ground_tile_maker_default_mask_texture_size";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_MASK_TEXTURE_NAME =
      "ground_tile_maker_default_mask_texture_name";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_INIT_CHANNEL_DATA =
      "ground_tile_maker_default_init_channel_data";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_NORMALIZE_COLOR =
      "ground_tile_maker_default_normalize_color";
  static constexpr std::string_view MAP_GROUND_TILE_MAKER_DEFAULT_MATERIAL_PATH =
      "ground_tile_maker_default_material_path";
  static constexpr std::string_view MAP_PLUGIN_LIST_NAME = "plugin_list";
  static constexpr std::string_view MAP_USE_NEW_CONFIG_FORMAT = "use_new_config_format";
  static constexpr std::string_view MAP_HIDE_WALL_WHEN_MAIN_BUILDING_AT_FINAL_POSITION =
      "hide_wall_when_main_building_at_final_position";
  static constexpr std::string_view MAP_GENERATE_RIVER_MATERIAL = "generate_river_material";
  static constexpr std::string_view MAP_CAMERA_SETTINGS_NAME = "camera_settings";
  static constexpr std::string_view MAP_FRAME_ACTION_MAX_EXECUTE_TIME = "frame_action_max_execute_time";
  static constexpr std::string_view MAP_LIST_DIR_NAME = "map_list_dir";
  static constexpr std::string_view MAP_BAKED_ANIM_DATA_PATH = "baked_anim_data_path";
  // The key ends in "_dir" although the constant says PATH; configurations have to use the text as
  // it stands here.
  static constexpr std::string_view MAP_GROUND_TILE_ATLAS_INFO_PATH = "ground_tile_atlas_dir";
  static constexpr std::string_view MAP_DEFAULT_TERRITORY_MATERIAL_PATH = "default_territory_material_path";
  static constexpr std::string_view MAP_ROTATED_UV_MESH_PATH = "rotated_uv_mesh_path";
  static constexpr std::string_view MAP_SUPPORT_GROUND_HEIGHT_CHANGE = "support_ground_height_change";
  static constexpr std::string_view MAP_USE_CAMERA_SHAKE_BY_DISTANCE = "use_camera_shake_by_distance";
  static constexpr std::string_view MAP_ENABLE_RESIZE_MAP = "enable_resize_map";
  static constexpr std::string_view MAP_ENABLE_UPDATE_CLIP_PLANE = "enable_update_clip_plane";
  // The key starts with a digit, so it could not serve as an identifier in code.
  static constexpr std::string_view MAP_IS_2D_GAME = "2d_game";
  static constexpr std::string_view MAP_PROJECT_NAME = "project";
  // The text is worded differently from the constant, so look for the text when searching
  // configurations for this switch.
  static constexpr std::string_view MAP_USE_MAP_LARGE_TILE_FOR_DECORATION_LAYER = "use_one_big_tile_for_decoration_layer";
  static constexpr std::string_view MAP_WRONG_GROUND_LOD_ORIENTATION = "wrong_ground_lod_orientation";
  static constexpr std::string_view MAP_PRELOAD_GROUND_LAYER_TILE = "preload_ground_layer_tile";

  // Keys of the map list and of the ground level-of-detail baking parameters.
  static constexpr std::string_view MAP_FILE_FOLDER_NAME = "file_folder";
  static constexpr std::string_view MAP_ORIGIN_NAME = "origin";
  static constexpr std::string_view MAP_LOAD_AT_STARTUP_NAME = "load_at_startup";
  static constexpr std::string_view MAP_DEFAULT_CAMERA_SETTING_NAME = "default_camera_setting";
  static constexpr std::string_view MAP_GROUND_LOD_BAKING_PARAMETER_NAME = "ground_lod_baking_parameter";
  static constexpr std::string_view MAP_GROUND_LOD_BAKING_CAMERA_HEIGHT_NAME = "camera_height";
  static constexpr std::string_view MAP_GROUND_LOD_BAKING_TILE_COUNT_NAME = "tile_count";

  // Keys of the plug-in layer list.
  static constexpr std::string_view MAP_PLUGIN_LAYERS = "layers";
  static constexpr std::string_view MAP_PLUGIN_LAYER_NAMESPACE = "namespace";
  static constexpr std::string_view MAP_PLUGIN_LAYER_ASSEMBLY = "assembly";
  static constexpr std::string_view MAP_PLUGIN_LAYER_NAME = "name";
  // Contains a space, as do the two save file keys below, while the module configuration uses
  // underscores. The spaces are part of the key and must be kept.
  static constexpr std::string_view MAP_PLUGIN_PROXY_LAYER_NAME = "proxy name";
  static constexpr std::string_view MAP_PLUGIN_LAYER_TITLE = "title";
  static constexpr std::string_view MAP_PLUGIN_LAYER_TOOLTIP = "tooltip";
  static constexpr std::string_view MAP_PLUGIN_LAYER_EDITOR_SAVE_FILE_NAME = "editor save file name";
  static constexpr std::string_view MAP_PLUGIN_LAYER_RUNTIME_SAVE_FILE_NAME = "runtime save file name";

  // Data files of the map editing tool; fixed here for the tool, never read by the client.
  static constexpr std::string_view COMPLEX_GRID_MODEL_LAYER_EDITOR_DATA_FILE_NAME = "decorationLayer.config";
  // The names in this group end in ".config" and the map's own data files in ".bytes", so the two
  // kinds cannot clash even in one folder.
  static constexpr std::string_view GRID_MODEL_LAYER_EDITOR_DATA_FILE_NAME = "frontLayer.config";
  static constexpr std::string_view BLEND_TERRAIN_LAYER_EDITOR_DATA_FILE_NAME = "groundLayer.config";
  static constexpr std::string_view LOD_LAYER_EDITOR_DATA_FILE_NAME = "lodLayer.config";
  static constexpr std::string_view ENTITY_SPAWN_LAYER_EDITOR_DATA_FILE_NAME = "entitySpawnLayer.config";
  static constexpr std::string_view NAVMESH_LAYER_EDITOR_DATA_FILE_NAME = "navMeshLayer.config";
  static constexpr std::string_view POLYGON_RIVER_LAYER_EDITOR_DATA_FILE_NAME = "polygonRiverLayer.config";
  static constexpr std::string_view CIRCLE_BORDER_LAYER_EDITOR_DATA_FILE_NAME = "circleBorderLayer.config";
  static constexpr std::string_view SPLIT_FOG_LAYER_EDITOR_DATA_FILE_NAME = "splitFogLayer.config";
  static constexpr std::string_view EDITOR_TERRITORY_LAYER_EDITOR_DATA_FILE_NAME = "cityTerritoryLayer.config";
  static constexpr std::string_view REGION_LAYER_EDITOR_DATA_FILE_NAME = "regionLayer.config";
  static constexpr std::string_view REGION_COLOR_LAYER_EDITOR_DATA_FILE_NAME = "regionColorLayer.config";
  static constexpr std::string_view RAILWAY_LAYER_EDITOR_DATA_FILE_NAME = "railwayLayer.config";
  static constexpr std::string_view MAP_COLLISION_LAYER_EDITOR_DATA_FILE_NAME = "mapCollisionLayer.config";
  // Differs from the name above by "_temp", so writing the temporary file leaves the real one
  // untouched.
  static constexpr std::string_view MAP_COLLISION_LAYER_EDITOR_TEMP_DATA_FILE_NAME = "mapCollisionLayer_temp.config";
  static constexpr std::string_view MAP_CAMERA_COLLIDER_LAYER_EDITOR_DATA_FILE_NAME = "cameraColliderLayer.config";
  static constexpr std::string_view MAP_RUIN_LAYER_EDITOR_DATA_FILE_NAME = "ruinLayer.config";
  static constexpr std::string_view MAP_NPC_REGION_LAYER_EDITOR_DATA_FILE_NAME = "npcRegionLayer.config";
  static constexpr std::string_view GRID_REGION_EDITOR_DATA_FILE_NAME = "gridRegionEditor.config";
  static constexpr std::string_view DETAIL_SPRITES_EDITOR_DATA_FILE_NAME = "detailSprites.config";
  static constexpr std::string_view SPLINE_OBJECTS_EDITOR_DATA_FILE_NAME = "splineObjects.config";
  static constexpr std::string_view SPLINE_OBJECTS_EDITOR_TEMP_DATA_FILE_NAME = "splineObjects_temp.config";
  // Folders of the editing tool's own project.
  static constexpr std::string_view MAP_EDITOR_RES_PATH = "Assets/MapEditor/Res";
  // Spells out MAP_EDITOR_RES_PATH again, because string_view constants cannot be joined with "+".
  // If the folder moves, both texts must change.
  static constexpr std::string_view DEFAULT_RIVER_MASK_TEXTURE_FOLDER = "Assets/MapEditor/Res/RiverMasks";

  // Paths inside a map data folder `f`. Nothing is normalised: an empty folder gives a path starting with "/".
  static std::string GetFullMapDataFilePath(std::string_view f);
  // Other builders start from this result, so a change here also moves the single tile files, the
  // file of all tiles and the grid model layer header.
  static std::string GetFullGetBigTileDataFolderPath(std::string_view f);
  // The indices go into the name as they are, without a range check: -1 gives "tile_-1_0.bytes".
  // Whether the file exists is not tested here or in any other builder.
  static std::string GetBigTileDataPath(std::string_view f, int tileX, int tileY);
  static std::string GetMapBigTileDataPath(std::string_view f);
  // The header lies in the big tile folder and not directly in the map folder, as the nav mesh and
  // spline files do.
  static std::string GetGridModelLayerHeaderFilePath(std::string_view f);
  static std::string GetOptimizedFrontTileDataFolder(std::string_view f);
  static std::string GetOptimizedFrontTileDataPath(std::string_view f);
  static std::string GetFullTerrainMeshFolderPath(std::string_view f);
  // Uses the extension ".asset", unlike the ".bytes" files of the other tile builders, with x
  // before y in the name.
  static std::string GetTerrainMeshPath(std::string_view f, int x, int y);
  static std::string GetGeneratedSplineAssetFolderPath(std::string_view f);
  static std::string GetFullExportedSplineDataFilePath(std::string_view f);
  static std::string GetNavMeshDataFilePath(std::string_view f);
  static std::string GetDetailSpriteObjectPath(std::string_view f);
  static std::string GetDetailSpriteSpawnPointFilePath(std::string_view f);
  static std::string GetRiverAssetsFolderPath(std::string_view f);
  static std::string GetCameraLookAtAreaDataPath(std::string_view f);
  // Only puts the path together, like its neighbours; the file is not opened.
  static std::string GetRiverPrefabManifestFilePath(std::string_view folder);

  // Tags and mode names; comparisons are exact and case-sensitive. A missing text (nullopt) is no match.
  static TileObjectType GetTileObjectType(std::optional<std::string_view> tag);
  // Tests the kind only, so for a tag call GetTileObjectType first and pass on its result.
  static bool IsBigObject(TileObjectType type);
  // Never fails: a missing or unknown name gives the land mesh, so a misspelt mode shows up only
  // as land navigation.
  static NavigationCreateMode GetNavigationMode(std::optional<std::string_view> modeName);
  // Takes the same names as GetNavigationMode but knows fewer of them: "gate" gives the closed
  // area and gate mesh there and plain land obstacles here.
  static NavigationCreateMode GetObstacleMode(std::optional<std::string_view> modeName);

  // Names of generated templates.
  static bool IsModelTemplateGenerated(std::string_view path);
  // The same test on the template's level-0 path.
  static bool IsModelTemplateGenerated(const ModelTemplate& modelTemplate);
  // The number in front of "_lod" in "<word>_<number>_lod"; 0 when there is none or it does not fit 32 bits.
  static int GetNumberFromPath(std::string_view name);
  // The source template's name inside "new_<name>_<x>_<y>_lod" or "new_<name>_<x>_lod"; nullopt when neither matches.
  static std::optional<std::string> GetOriginalPrefabNameFromGeneratedPrefabName(std::string_view generatedName);
  // The word right in front of the first "_lod" ("tile_desert_lod2" gives "desert"); empty when it is a number or
  // there is none.
  static std::string GetGroundTileVariationName(std::string_view fullName);
};

// Comparisons of doubles with a tolerance; false whenever NaN takes part.
class MathDouble {
 public:
  // The tolerance is absolute and its bound included. For large values a small one means exact
  // equality, since neighbouring doubles near 1e17 lie 16 apart. A negative tolerance makes the
  // result false for any input.
  static bool Approximately(double a, double b, double esp);
  // True also when a lies below b by no more than esp, so GE and LE both hold for values that are
  // about equal. Do not use one as the negation of the other.
  static bool GE(double a, double b, double esp);
  static bool LE(double a, double b, double esp);
};

// Three doubles without any invariant, hence the public fields. Normalize works in place, while
// GetNormalized and the operators return new vectors and leave their operands alone.
class Vector3d {
 public:
  // The initialisers make a default vector zero, and GetNormalized relies on this when it returns
  // {} for a vector without length.
  double x = 0, y = 0, z = 0;

  Vector3d() = default;
  // Must not become explicit: the operators and GetNormalized return braced lists such as {x * k,
  // y * k, z * k}, which would then no longer compile.
  Vector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  double GetMagnitude() const;
  // Leaves a vector of length (about) zero unchanged.
  void Normalize();
  // For length zero this returns the zero vector, so the result is not sure to have length 1.
  // Check it before passing it to Project as the normal.
  Vector3d GetNormalized() const;
  // For a unit-length b this is the signed length of a along b, which is what Project builds on.
  static double Dot(const Vector3d& a, const Vector3d& b);
  // `onNormal` must be of unit length.
  static Vector3d Project(const Vector3d& a, const Vector3d& onNormal);
  // The sum of the components' hash codes (each the exclusive-or of the upper and lower 32 bits of the double, with
  // every NaN one pattern and both zeros 0).
  std::int32_t GetHashCode() const;

  Vector3d operator+(const Vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3d operator-(const Vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  // The factor stands on the right only; there is no operator for a number times a vector.
  Vector3d operator*(double k) const { return {x * k, y * k, z * k}; }
  // Vectors compare by identity, not by component values.
  bool Equals(const Vector3d& other) const { return this == &other; }
};

// Major and minor version of a map file, with its text "major.minor".
class Version {
 public:
  // Delegates to the other constructor so that the text becomes "0.0" and is not left empty.
  Version() : Version(0, 0) {}
  // Builds the text once, so ToString costs no formatting. The numbers are not checked, and
  // negative ones are accepted.
  Version(std::int32_t majorVersion, std::int32_t minorVersion);

  std::int32_t majorVersion() const { return mMajorVersion; }
  std::int32_t minorVersion() const { return mMinorVersion; }
  // Refers to the member, so the reference is valid only while this object lives and is not
  // assigned to. Copy the string to keep it longer.
  const std::string& ToString() const { return mVersionStr; }
  // The text is left out because it follows from the two numbers. In C++20 this operator also
  // provides "!=".
  friend bool operator==(const Version& a, const Version& b) {
    return a.mMajorVersion == b.mMajorVersion && a.mMinorVersion == b.mMinorVersion;
  }

 private:
  std::int32_t mMajorVersion;
  std::int32_t mMinorVersion;
  // Derived from the two numbers above and set only together with them. A method that changed a
  // number would have to rebuild this text as well.
  std::string mVersionStr;
};

// The interface through which a quality tier reaches the map, which keeps this header independent
// of where the tier comes from.
class IQualityControl {
 public:
  // Virtual so that a provider can be deleted through a pointer to this interface.
  virtual ~IQualityControl() = default;
  // Not const, so an implementation may update its own state while answering.
  virtual std::int32_t GetCurrentQuality() = 0;
};

// The current quality tier as the map sees it. No provider is installed, so the answer is -1 and quality limits of
// tile objects hide nothing.
class QualityControl {
 public:
  // Asks the provider on each call and caches nothing, so a change of tier shows at the next
  // query. Callers have to cope with -1 as an answer.
  static std::int32_t GetCurrentQuality();

 private:
  // A plain pointer that nothing in this class deletes, so a provider stored here must outlive the
  // calls that use it. Access is not synchronised.
  static IQualityControl* mImpl;
};

}  // namespace HRX::Map
