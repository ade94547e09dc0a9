// The world map's toolbox under the one name the game logic calls it by: Utils::X for every helper of the topic
// classes below. Each topic is a header of its own; code that needs one or two topics includes those and calls the
// topic class, and this header is for code that wants the whole toolbox.
#pragma once

#include "map/core/file/map_file_io.h"
#include "map/core/file/map_paths.h"
#include "map/core/layer/layer_builders.h"
#include "map/core/list_ops.h"
#include "map/core/map_assets.h"
#include "map/core/math/angles.h"
#include "map/core/math/colors.h"
#include "map/core/math/easing.h"
#include "map/core/math/extents.h"
#include "map/core/math/map_numbers.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/math/screen_projection.h"
#include "map/core/math/tolerance.h"
#include "map/core/math/vertex_lists.h"
#include "map/core/nav/triangle_type_settings.h"
#include "map/core/obstacles/obstacle_gatherers.h"
#include "map/core/scene_hierarchy.h"

namespace HRX::Map {

// No two topics share a member name, so every name reaches exactly one topic through this class.
class Utils : public MapFileIO,
              public MapPaths,
              public LayerBuilders,
              public ListOps,
              public MapAssets,
              public Angles,
              public MapColors,
              public Easing,
              public Extents,
              public MapNumbers,
              public PlaneGeometry,
              public ScreenProjection,
              public Tolerance,
              public VertexLists,
              public TriangleTypeSettingsBuilder,
              public ObstacleGatherers,
              public SceneHierarchy {};

}  // namespace HRX::Map
