/*
 * Turns a JSON description into the sample world: the map data itself and, beside it, the front
 * tiles, the decoration, the road splines and the river and road pieces. Each entry point that
 * takes the description parses it anew, so their results fit together only because the same text
 * gives the same grid, clearance and piece order. Courses are cut into strips, strips become
 * generated pieces, and pieces become templates, river records or spline records. The map builder
 * makes the templates first, then the layers that refer to them, draws record ids from one running
 * counter and moves the layers into the map last.
 */
#include "sample_map.h"

#include "sample_decoration.h"
#include "sample_front.h"
#include "sample_ground.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "camera_hill.h"
#include "map/core/map_core_def.h"
#include "map/core/obstacles/obstacle.h"
#include "map/layers/tile/tile_object_data.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map::tools {

namespace {

using nlohmann::ordered_json;
using platform::Vector2;
using platform::Vector3;

// The reference points into `object`, so the parsed description must outlive it. Only a missing
// key raises FormatError here; a value of the wrong type raises the JSON library's own exception
// at the later get or at.
const ordered_json& Need(const ordered_json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw platform::FormatError(platform::Format("the map description needs \"{0}\"", key));
  return *it;
}

// Reads the first two numbers of each entry as x and z; an entry with fewer raises the JSON
// library's exception, further numbers are ignored.
std::vector<Vector2> Points(const ordered_json& list) {
  std::vector<Vector2> points;
  for (const auto& p : list) points.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
  return points;
}

// Object ids: model templates keep the description's small ids, generated pieces' templates follow from 1000, and
// every record of the map from 100000, so that no two share an id in the map's object registry.
constexpr int kFirstPieceTemplateID = 1000;
// Leaves 99000 ids for the generated pieces' templates, which count up from 1000 by their index.
constexpr int kFirstRecordID = 100000;

// A strip of `width` from `start` along `heading` for `length`.
struct Strip {
  // On the ground plane: x is the world's x and y the world's z, as for the other Vector2
  // positions here.
  Vector2 start;
  float heading;  // degrees about y; 0 runs along +z
  float length;
};

// Strips of at most `step` along a polyline, each from where the one before ended.
std::vector<Strip> Along(const std::vector<Vector2>& line, float step) {
  // Each segment of the line is cut on its own, so a strip does not bend round a corner and the
  // last one of a segment may be short: a segment of 10 with a step of 4 gives strips at 0, 4 and
  // 8 with lengths 4, 4 and 2. A line of fewer than two points gives none. The step must be
  // positive or the inner loop would not end; CourseOf checks that for the courses.
  std::vector<Strip> out;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vector2 a = line[i];
    const Vector2 d = line[i + 1] - a;
    const float length = glm::length(d);
    // A repeated point makes a segment without a direction, so it yields no strip.
    if (length <= 0) continue;
    // The arguments are x then z, the reverse of the usual order, so that the angle counts from
    // +z: a segment along +x gives 90 degrees, one along -x gives -90.
    const float heading = std::atan2(d.x, d.y) * platform::kRad2Deg;
    for (float t = 0; t < length; t += step) {
      out.push_back({a + d * (t / length), heading, std::min(step, length - t)});
    }
  }
  return out;
}

// The ground rectangle a strip covers.
platform::Rect StripBounds(const Strip& strip, float width) {
  // Takes the smallest and largest coordinates of the strip's four corners, so the result is
  // aligned to the axes and larger than a slanted strip. A strip from (0, 0) with heading 90,
  // length 10 and width 4 has its corners at x 0 and 10 and z -2 and 2, which gives the rectangle
  // (0, -2, 10, 4).
  const float radians = strip.heading * platform::kDeg2Rad;
  const Vector2 along(std::sin(radians), std::cos(radians));
  const Vector2 across(along.y, -along.x);
  Vector2 low(std::numeric_limits<float>::max());
  Vector2 high(std::numeric_limits<float>::lowest());
  for (const float a : {0.0f, strip.length}) {
    for (const float b : {-width / 2, width / 2}) {
      const Vector2 p = strip.start + along * a + across * b;
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Projects the point onto the segment and clamps to its ends, so beyond an end the distance is to
// that end. When both ends coincide the test on the squared length avoids a division by zero and
// the distance is to that one point.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 d = b - a;
  const float t = glm::dot(d, d) > 0 ? std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + d * t));
}

// With fewer than two points there is no segment and the result stays the largest float, so such a
// line keeps nothing away from it.
float DistanceToLine(Vector2 p, const std::vector<Vector2>& line) {
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
  return best;
}

// A course with the width of its strip and the length of each piece: the river's, the road's.
struct Course {
  std::vector<Vector2> points;
  float width = 0;
  float piece = 0;
};

// The course is optional as a whole: without the key the result is empty and callers leave the
// river or road out. Once the key is there, its points, width and piece length are all required.
std::optional<Course> CourseOf(const ordered_json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) return std::nullopt;
  Course course;
  course.points = Points(Need(*it, "course"));
  course.width = Need(*it, "width").get<float>();
  course.piece = Need(*it, "piece").get<float>();
  // The piece length becomes the step of the loop in Along, which would not end with zero or less.
  if (course.width <= 0 || course.piece <= 0) {
    throw platform::FormatError(platform::Format("the {0} needs a positive width and piece length", key));
  }
  return course;
}

// The radial railway: `count` rails from the map's centre, each `length` long in pieces of `piece`.
struct Railway {
  int count = 0;
  float length = 0;
  float piece = 0;
  float width = 0;
  int group = 1;        // pieces per LOD group
  int combineLOD = 0;   // the level at which a group shows as its leader's one model
  Vector2 centre;

  // The direction of rail i: the x axis turned by 360 / count * i + 180 degrees about y.
  float Angle(int rail) const { return 360.0f / static_cast<float>(count) * static_cast<float>(rail) + 180; }
  // The minus sign makes this the same turn about y that the rail pieces get from Angle, so a
  // piece laid along its own x axis points along its rail. With four rails, rail 0 has 180 degrees
  // and runs to -x, and rail 1 has 270 degrees and runs to +z.
  Vector2 Direction(int rail) const {
    const float radians = Angle(rail) * platform::kDeg2Rad;
    return {std::cos(radians), -std::sin(radians)};
  }
  // Rounds up, so the last slot may reach past the rail's length: a length of 1000 in pieces of
  // 300 gives 4 slots.
  int Slots() const { return static_cast<int>(std::ceil(length / piece)); }
};

// Unlike the river and the road, the railway is required. Its centre is the middle of the map, not
// a value of the description.
Railway RailwayOf(const ordered_json& json, float width, float height) {
  const auto& r = Need(json, "railway");
  Railway railway;
  railway.count = Need(r, "count").get<int>();
  railway.length = Need(r, "length").get<float>();
  railway.piece = Need(r, "piece").get<float>();
  railway.width = Need(r, "width").get<float>();
  railway.group = r.value("group", 1);
  railway.combineLOD = r.value("combine_lod", 0);
  railway.centre = {width / 2, height / 2};
  // These limits carry the arithmetic elsewhere: the count divides the full turn, the piece
  // divides the length, the group divides the slot number, and a length of at least one piece
  // ensures one slot, which a tunnel may take.
  if (railway.count < 1 || railway.piece <= 0 || railway.length < railway.piece || railway.group < 1) {
    throw platform::FormatError("the railway needs rails, a piece length and a length of at least one piece");
  }
  return railway;
}

// Measures to the nearest rail's centre line up to the rail's given length; the caller adds half
// the width.
float DistanceToRails(Vector2 p, const Railway& railway) {
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < railway.count; ++i) {
    best = std::min(best, DistanceToSegment(p, railway.centre, railway.centre + railway.Direction(i) * railway.length));
  }
  return best;
}

// Pieces are numbered from 0 in the order of the course, and the number is part of the path.
// Changing the points or the piece length therefore changes which stretch a given path stands for.
std::vector<GeneratedPiece> PiecesOf(const Course& course, const std::string& kind, const std::string& folder) {
  std::vector<GeneratedPiece> pieces;
  for (const Strip& strip : Along(course.points, course.piece)) {
    GeneratedPiece piece;
    piece.prefabPath = platform::Format("{0}/{1}_{2}.prefab", folder, kind, pieces.size());
    piece.kind = kind;
    piece.start = {strip.start.x, 0, strip.start.y};
    piece.heading = strip.heading;
    piece.length = strip.length;
    piece.width = course.width;
    // In map coordinates, not relative to the piece's start; the template code subtracts the start
    // later.
    piece.bounds = StripBounds(strip, course.width);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::string DataFolderOf(const ordered_json& json) { return Need(json, "data_folder").get<std::string>(); }

// One level per zoom, in the order given, replacing whatever levels the config starts with. The
// shader level rises by 100 a step: three zooms get 100, 200 and 300.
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

// Where scenery may stand: off the water, the road and the rails, and off the hill of the ground.
std::function<bool(Vector2)> ClearOf(const ordered_json& json, float width, float height) {
  // The river and road may be absent, but the railway may not, so a description without one fails
  // here even for the callers that only want tiles or decoration.
  const auto river = CourseOf(json, "river");
  const auto road = CourseOf(json, "road");
  const Railway rails = RailwayOf(json, width, height);
  std::optional<std::pair<Vector2, float>> hill;
  if (auto ground = json.find("ground"); ground != json.end() && ground->contains("hill")) {
    const auto& h = ground->at("hill");
    hill = {{h.at("centre").at(0).get<float>(), h.at("centre").at(1).get<float>()}, h.at("radius").get<float>()};
  }
  // Captures copies, so the test remains usable after the parsed description is gone.
  return [river, road, rails, hill](Vector2 p) {
    // Free space beyond the strip's edge, in map units. A road 8 wide keeps scenery 4 + 14 = 18
    // from its centre line. The hill gets no margin: its radius alone is the limit.
    constexpr float kMargin = 14;
    if (river && DistanceToLine(p, river->points) < river->width / 2 + kMargin) return false;
    if (road && DistanceToLine(p, road->points) < road->width / 2 + kMargin) return false;
    if (hill && glm::length(p - hill->first) < hill->second) return false;
    return DistanceToRails(p, rails) >= rails.width / 2 + kMargin;
  };
}

}  // namespace

namespace {

// Parsing runs with exceptions off and marks bad text as discarded, so broken JSON and a valid
// document that is not an object, such as an array, both end in the same FormatError.
ordered_json Parse(std::string_view descriptionJson) {
  auto json = ordered_json::parse(descriptionJson, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw platform::FormatError("the map description is not a JSON object");
  return json;
}

}  // namespace

// The tile counts are rounded up so that the grid covers the whole map: a height of 1000 with
// tiles of 300 gives 4. BuildSampleMap computes the front layer's counts the same way and takes
// its obstacles from this result, so the two must stay in step.
OptimizedTileFile SampleFrontTiles(std::string_view descriptionJson) {
  const auto json = Parse(descriptionJson);
  const auto& size = Need(json, "size");
  const float width = size.at(0).get<float>();
  const float height = size.at(1).get<float>();
  const float frontTile = Need(json, "front_tile").get<float>();
  return BuildSampleFrontTiles(descriptionJson, static_cast<int>(std::ceil(height / frontTile)),
                               static_cast<int>(std::ceil(width / frontTile)), frontTile, ClearOf(json, width, height));
}

// Uses the same grid and the same clearance as the front tiles, because the decoration layer
// copies the front layer's tile counts.
SampleDecoration SampleDecorationFiles(std::string_view descriptionJson) {
  const auto json = Parse(descriptionJson);
  const auto& size = Need(json, "size");
  const float width = size.at(0).get<float>();
  const float height = size.at(1).get<float>();
  const float frontTile = Need(json, "front_tile").get<float>();
  return BuildSampleDecoration(descriptionJson, static_cast<int>(std::ceil(height / frontTile)),
                               static_cast<int>(std::ceil(width / frontTile)), frontTile, ClearOf(json, width, height));
}

// River pieces come first, then road pieces. BuildSampleMap derives each template's id from the
// position in this list, so a change of order renumbers the templates. File numbers start from 0
// again for the road, which has its own folder.
std::vector<GeneratedPiece> SampleGeneratedPieces(std::string_view descriptionJson) {
  const auto json = Parse(descriptionJson);
  const std::string folder = DataFolderOf(json);
  std::vector<GeneratedPiece> pieces;
  if (auto river = CourseOf(json, "river")) pieces = PiecesOf(*river, "river", folder + "/GeneratedRivers");
  if (auto road = CourseOf(json, "road")) {
    auto roads = PiecesOf(*road, "road", MapCoreDef::GetGeneratedSplineAssetFolderPath(folder));
    pieces.insert(pieces.end(), roads.begin(), roads.end());
  }
  return pieces;
}

// One line per piece, fields parted by single spaces without quoting; the start and bounds are not
// written.
std::string GeneratedPiecesText(const std::vector<GeneratedPiece>& pieces) {
  std::string text;
  for (const auto& piece : pieces) {
    text += platform::Format("{0} {1} {2} {3} {4}\n", piece.prefabPath, piece.kind, piece.heading, piece.length,
                             piece.width);
  }
  return text;
}

// Gives nothing when the description has no road. With a road, its pieces go in with their map
// bounds and start, and there is one level for each layer zoom.
std::optional<SplineFileData> BuildSampleSplines(std::string_view descriptionJson) {
  const auto json = Parse(descriptionJson);
  const auto road = json.find("road");
  if (road == json.end()) return std::nullopt;
  SplineFileData splines;
  splines.version = Version(1, 0);
  for (const auto& piece : SampleGeneratedPieces(descriptionJson)) {
    // River pieces are placed by the map's river layer instead.
    if (piece.kind != "road") continue;
    splines.pieces.push_back({piece.bounds, piece.prefabPath, piece.start});
  }
  // Roads thin out as the camera rises and are gone from the level given on.
  const int hideFrom = road->value("hide_lod", -1);
  const auto zooms = Need(json, "layer_zooms").get<std::vector<float>>();
  for (std::size_t i = 0; i < zooms.size(); ++i) {
    // Without "hide_lod" the value is -1 and no level hides the road. With 2 and four zooms,
    // levels 0 and 1 show it and levels 2 and 3 hide it.
    splines.lods.push_back({.changeZoom = zooms[i],
                            .changeZoomThreshold = 0.1f,
                            .hideObject = hideFrom >= 0 && static_cast<int>(i) >= hideFrom,
                            .shaderLOD = 100 + 100 * static_cast<std::int32_t>(i)});
  }
  return splines;
}

// Templates come before the layers, since records store template ids, and the shared id counter
// runs through BuildSampleGround and then each layer in turn. Adding or moving a step that takes
// an id shifts the ids of all records made after it.
std::unique_ptr<config::VellornData> BuildSampleMap(std::string_view descriptionJson) {
  const auto json = Parse(descriptionJson);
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
  int nextId = kFirstRecordID;

  config::MapWideValues values;
  values.width = width;
  values.height = height;
  values.groundTileSize = groundTile;
  values.frontTileSize = frontTile;
  auto data = std::make_unique<config::VellornData>(values, config::BackgroundSetting{}, Version(2, 0));
  auto& map = data->map;
  data->setting.dataFolder = Need(json, "data_folder").get<std::string>();
  // The range is the first and last height as listed, so the list is expected in order of height.
  data->setting.cameraMoveRange = {lodHeights.front(), lodHeights.back()};
  map.borderHeight = 20;
  map.lodConfig.lods.clear();
  for (float h : lodHeights) map.lodConfig.lods.push_back({.cameraHeight = h});
  // Uses the second height, so the list needs at least two. The camera stands as far back in z as
  // it is high: at height 200 it is 200 short of the middle, where a downward look of 45 degrees
  // along +z meets the map's centre.
  map.camera.position = {width / 2, lodHeights[1], height / 2 - lodHeights[1]};

  // Model templates: one per entry, a box of the given size around its offset (the centre by default), with one
  // path per level in the string table; the first level's path is the template's own.
  auto& templates = data->modelTemplates;
  templates.transformTable = config::TransformTable{{{1, 1, 1}}, {platform::IdentityQuaternion()}};
  std::vector<int> sceneryIds;
  // 0 stands for no such template, which works because the ids accepted below start at 1.
  int railTemplate = 0;
  int tunnelTemplate = 0;
  for (const auto& entry : Need(json, "templates")) {
    auto t = std::make_unique<config::ModelTemplate>();
    t->SetID(entry.at("id").get<int>());
    // Ids from 1000 on belong to the generated pieces' templates, so the description may use 1 to
    // 999.
    if (t->id() <= 0 || t->id() >= kFirstPieceTemplateID) {
      throw platform::FormatError(platform::Format("template id {0} is outside 1 to {1}", t->id(),
                                                   kFirstPieceTemplateID - 1));
    }
    const auto extent = entry.at("size").get<std::vector<float>>();
    const auto offset = entry.value("offset", std::vector<float>{0, 0, 0});
    // Centre and half extents. The centre is raised by half the height so the box stands on its
    // offset: a size of (4, 6, 2) without an offset gives centre (0, 3, 0) and half extents (2, 3,
    // 1).
    t->bounds = platform::Bounds{{offset.at(0), offset.at(1) + extent.at(1) / 2, offset.at(2)},
                                 {extent.at(0) / 2, extent.at(1) / 2, extent.at(2) / 2}};
    const std::string base = entry.at("path").get<std::string>();
    const int lods = entry.value("lods", 1);
    for (int lod = 0; lod < lods; ++lod) {
      t->lodInfo.existedLODs.push_back(lod);
      // The index must be taken before the path is appended, as it is the place the path is about
      // to fill. The table is shared by all templates, so a second template's indices continue
      // after the first one's.
      t->lodInfo.lodPrefabPathIndices.push_back(static_cast<int>(templates.stringTables.size()));
      templates.stringTables.push_back(platform::Format("{0}_lod{1}.prefab", base, lod));
    }
    t->prefabPath = platform::Format("{0}_lod0.prefab", base);
    // A later rail or tunnel entry replaces an earlier one; an entry with any other role counts as
    // scenery.
    const std::string role = entry.value("role", "scenery");
    if (role == "rail") railTemplate = t->id();
    else if (role == "tunnel") tunnelTemplate = t->id();
    else sceneryIds.push_back(t->id());
    templates.modelTemplates.push_back(std::move(t));
  }
  // The scatter below picks a template by remainder of this list's size, which must not be zero. A
  // rail is required as well, while a tunnel is optional.
  if (sceneryIds.empty()) throw platform::FormatError("the map description needs a scenery template");
  if (railTemplate == 0) throw platform::FormatError("the map description needs a rail template");
  // The generated pieces: one template each, of one level.
  const auto generated = SampleGeneratedPieces(descriptionJson);
  std::vector<int> riverTemplates;
  for (std::size_t i = 0; i < generated.size(); ++i) {
    const auto& piece = generated[i];
    auto t = std::make_unique<config::ModelTemplate>();
    t->SetID(kFirstPieceTemplateID + static_cast<int>(i));
    const platform::Rect& r = piece.bounds;
    // Relative to the piece's start, because the record or spline supplies the position. Map
    // bounds of (100, 48, 10, 4) with a start of (100, 0, 50) give centre (5, 0.5, 0) and half
    // extents (5, 0.5, 2), a box 1 high on the ground.
    t->bounds = platform::Bounds{{r.x + r.width / 2 - piece.start.x, 0.5f, r.y + r.height / 2 - piece.start.z},
                                 {r.width / 2, 0.5f, r.height / 2}};
    t->prefabPath = piece.prefabPath;
    // Keeps the river templates in list order; the river layer below walks the same list and pairs
    // them up by count.
    if (piece.kind == "river") riverTemplates.push_back(t->id());
    templates.modelTemplates.push_back(std::move(t));
  }
  const Railway rails = RailwayOf(json, width, height);
  const auto clear = ClearOf(json, width, height);

  // Ground: pieces by type and corner bits, tiles from the noise on the grid corners, a hill with heights.
  SampleGround sampleGround = BuildSampleGround(descriptionJson, nextId);
  data->terrainPrefabManager = sampleGround.pieces;
  // Held here until the end, because the region colours and territories take their grid from its
  // rows and columns.
  std::unique_ptr<config::BlendTerrainLayerData> ground = std::move(sampleGround.layer);
  ground->config = LodConfig(layerZooms);

  // Front layer: its scenery lives in the tile file beside the map; the record keeps only the grid.
  auto front = std::make_unique<config::GridModelLayerData>();
  front->name = "LayerFront";
  front->zTileCount = static_cast<int>(std::ceil(height / frontTile));
  front->xTileCount = static_cast<int>(std::ceil(width / frontTile));
  front->tileWidth = frontTile;
  front->tileHeight = frontTile;
  front->config = LodConfig(layerZooms);
  front->objects.resize(static_cast<std::size_t>(front->zTileCount * front->xTileCount));
  // Kept for the obstacles further down, whose shapes and cells come from these tiles.
  const OptimizedTileFile frontTiles = SampleFrontTiles(descriptionJson);
  front->SetID(nextId++);
  std::uniform_real_distribution<float> unit(0, 1);

  // Decoration layer: scattered scenery, its big tiles in the files under "BigTiles" on the front layer's grid.
  auto models = std::make_unique<config::GridModelLayerData2>();
  models->name = "LayerDecoration";
  models->zTileCount = front->zTileCount;
  models->xTileCount = front->xTileCount;
  models->tileWidth = frontTile;
  models->tileHeight = frontTile;
  models->config = LodConfig(layerZooms);
  models->tileIsNotEmpty.assign(static_cast<std::size_t>(models->zTileCount * models->xTileCount), true);

  // The same scatter as plain model records: what the layer tests draw as the world's scenery. The map registers no
  // layer of this name, so the client leaves it out.
  auto scenery = std::make_unique<config::ModelLayerData>();
  scenery->name = "LayerScenery";
  scenery->width = width;
  scenery->height = height;
  scenery->config = LodConfig(layerZooms);
  const int modelCount = Need(json, "model_count").get<int>();
  for (int i = 0; i < modelCount; ++i) {
    // The braces fix the order of the draws, x before z; as arguments in parentheses the order
    // would be up to the compiler.
    const Vector3 position{unit(random) * width, 0, unit(random) * height};
    const float turn = unit(random) * 360;
    const float s = 0.75f + unit(random) * 0.5f;
    // Rejected only after all four draws, so moving a river or road drops or adds models without
    // shifting where the later ones land. The layer thus holds at most "model_count" models.
    if (!clear({position.x, position.z})) continue;
    auto model = std::make_unique<config::ModelData>();
    model->SetID(nextId++);
    model->position = position;
    model->rotation = platform::Euler(0, turn, 0);
    model->scale = {s, s, s};
    // Counts rejected candidates too, so a candidate keeps its template whatever happens to those
    // before it.
    model->modelTemplateID = sceneryIds[static_cast<std::size_t>(i) % sceneryIds.size()];
    scenery->objects.push_back(std::move(model));
  }
  scenery->SetID(nextId++);
  models->SetID(nextId++);

  // River pieces along the river's course, each its own generated template; the layer places them relative to its
  // origin.
  auto riverLayer = std::make_unique<config::RiverLayerData>();
  riverLayer->name = "LayerRiver";
  riverLayer->width = width;
  riverLayer->height = height;
  riverLayer->config = LodConfig(layerZooms);
  // `i` runs over all pieces and `r` over river pieces only, so `r` finds the template made for
  // the same piece.
  for (std::size_t i = 0, r = 0; i < generated.size(); ++i) {
    if (generated[i].kind != "river") continue;
    auto piece = std::make_unique<config::RiverData>();
    piece->SetID(nextId++);
    // Subtracting the origin makes the stored position relative to the layer.
    piece->position = generated[i].start - riverLayer->origin;
    piece->modelTemplateID = riverTemplates[r++];
    riverLayer->objects.push_back(std::move(piece));
  }
  riverLayer->SetID(nextId++);

  // The radial railway: every rail from the centre to the edge in equal pieces laid along their own x axis, grouped
  // for the far levels, and a tunnel where each rail leaves the map.
  auto railway = std::make_unique<config::RailwayLayerData>();
  railway->name = "LayerRailway";
  railway->width = width;
  railway->height = height;
  // Keeps the levels from 0 up to the combining one: with "combine_lod" 2 and five zooms, the
  // first three. The minimum stops the range from running past the end when there are fewer zooms.
  const std::vector<float> railZooms(layerZooms.begin(),
                                     layerZooms.begin() + std::min<std::ptrdiff_t>(rails.combineLOD + 1,
                                                                                    std::ssize(layerZooms)));
  railway->config = LodConfig(railZooms);  // no level above the one that combines the groups
  railway->lodGroupManager = std::make_unique<config::ModelLODGroupManager>();
  railway->railWidth = rails.width;
  railway->railPrefabLength = rails.piece;
  railway->railTotalLength = rails.length;
  railway->count = rails.count;
  railway->center = {rails.centre.x, 0, rails.centre.y};
  // A tunnel takes over the last slot of each rail: of 4 slots, 0 to 2 hold rail pieces and the
  // tunnel stands at 3. Without a tunnel template the rail pieces fill all the slots.
  const int tunnelSlots = tunnelTemplate ? 1 : 0;
  for (int rail = 0; rail < rails.count; ++rail) {
    const Vector2 direction = rails.Direction(rail);
    const platform::Quaternion turn = platform::Euler(0, rails.Angle(rail), 0);
    int groupID = 0;
    for (int slot = 0; slot < rails.Slots() - tunnelSlots; ++slot) {
      auto piece = std::make_unique<config::RailObjectData>();
      piece->SetID(nextId++);
      const Vector2 start = rails.centre + direction * (rails.piece * static_cast<float>(slot));
      piece->position = {start.x, 0, start.y};
      piece->rotation = turn;
      piece->modelTemplateID = railTemplate;
      piece->railIndex = rail;
      piece->segmentIndex = slot;
      // With groups of 3, slots 0, 3 and 6 lead. Slots restart on each rail, so a group does not
      // span two rails, and the last group of a rail may be smaller.
      piece->isGroupLeader = slot % rails.group == 0;
      if (piece->isGroupLeader) {
        auto group = std::make_unique<config::ModelLODGroup>();
        group->SetID(nextId++);
        group->lod = rails.combineLOD;
        group->combineModels = true;
        // The group refers to its leader by id, so the piece must have its id before the group is
        // made.
        group->leaderObjectID = piece->id();
        groupID = group->id();
        railway->lodGroupManager->groups.push_back(std::move(group));
      }
      // A piece that does not lead takes the id left by the leader before it; slot 0 leads, so the
      // id is set before any follower needs it.
      piece->groupID = groupID;
      railway->objects.push_back(std::move(piece));
    }
    if (!tunnelTemplate) continue;
    auto tunnel = std::make_unique<config::RailObjectData>();
    tunnel->SetID(nextId++);
    const Vector2 mouth = rails.centre + direction * (rails.piece * static_cast<float>(rails.Slots() - 1));
    tunnel->position = {mouth.x, 0, mouth.y};
    tunnel->rotation = turn;
    tunnel->modelTemplateID = tunnelTemplate;
    // Tunnels get no segment index and no group, so they stay out of the combining of rail pieces.
    tunnel->type = RailObjectType::Tunnel;
    tunnel->railIndex = rail;
    railway->objects.push_back(std::move(tunnel));
  }
  railway->SetID(nextId++);

  // The level of detail of the whole map, by the layers' zooms.
  auto lodLayer = std::make_unique<config::LODLayerData>();
  lodLayer->name = "LayerLOD";
  lodLayer->mapWidth = width;
  lodLayer->mapHeight = height;
  lodLayer->config = LodConfig(layerZooms);
  lodLayer->SetID(nextId++);

  // Regions: a grid of rectangles, each with a colour in the region colour layer.
  const auto& regionGrid = Need(json, "regions");
  const int regionCols = regionGrid.at(0).get<int>();
  const int regionRows = regionGrid.at(1).get<int>();
  const float regionW = width / static_cast<float>(regionCols);
  const float regionH = height / static_cast<float>(regionRows);
  // The regions' edges: even by default, or as the description places them (from 0 to the map's size).
  const auto edgesOf = [&](const char* key, int count, float step) {
    std::vector<float> edges;
    if (auto given = json.find(key); given != json.end()) edges = given->get<std::vector<float>>();
    // An empty list counts as not given and falls back to even edges.
    if (edges.empty()) {
      for (int i = 0; i <= count; ++i) edges.push_back(step * static_cast<float>(i));
    }
    // A grid of 3 columns needs 4 edges in order. Equal neighbours pass this test and give a
    // region without width.
    if (static_cast<int>(edges.size()) != count + 1 || !std::is_sorted(edges.begin(), edges.end())) {
      throw platform::FormatError(platform::Format("\"{0}\" needs {1} rising edges", key, count + 1));
    }
    return edges;
  };
  const std::vector<float> edgesX = edgesOf("region_edges_x", regionCols, regionW);
  const std::vector<float> edgesZ = edgesOf("region_edges_z", regionRows, regionH);
  // Searches only the inner edges, so a point outside the map falls to the nearest outer region,
  // and a point on an edge belongs to the region after it. With edges 0, 100, 200 and 300, x = 100
  // gives column 1; in row 1 of that 3-column grid the number is 1 * 3 + 1 + 1 = 5.
  const auto regionAt = [&](float x, float z) {
    const auto column = std::upper_bound(edgesX.begin() + 1, edgesX.end() - 1, x) - (edgesX.begin() + 1);
    const auto row = std::upper_bound(edgesZ.begin() + 1, edgesZ.end() - 1, z) - (edgesZ.begin() + 1);
    return static_cast<int>(row * regionCols + column + 1);
  };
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
      // Must match the numbering in regionAt: row by row, starting at 1.
      const int number = r * regionCols + c + 1;
      regions->regions.push_back({.assetPath = platform::Format("regions/region_{0}.prefab", number),
                                  .borderLinePrefabPath = platform::Format("regions/border_line_{0}.prefab", number),
                                  .worldBounds = {edgesX[c], edgesZ[r], edgesX[c + 1] - edgesX[c],
                                                  edgesZ[r + 1] - edgesZ[r]},
                                  .number = number});
      // The territories and the region grid index the palette by the same remainder, so a region
      // has one colour throughout; number 5 takes the first entry, number 1 the second.
      colours.regions.push_back({number, platform::ToColor(kPalette[static_cast<std::size_t>(number) % 5])});
    }
  }
  // Each ground tile takes the region under its centre, row by row, so a tile that an edge cuts
  // through goes wholly to one side.
  for (int r = 0; r < colours.verticalTileCount; ++r) {
    for (int c = 0; c < colours.horizontalTileCount; ++c) {
      colours.regionIDs.push_back(static_cast<std::int16_t>(regionAt((c + 0.5f) * groundTile, (r + 0.5f) * groundTile)));
    }
  }
  regions->SetID(nextId++);
  auto regionColours = std::make_unique<config::RuntimeRegionColorLayerData>();
  regionColours->name = "LayerRegionColor";
  regionColours->layers.push_back(std::move(colours));
  regionColours->SetID(nextId++);

  // City territories: one per region, round a keep at the place the description gives (near the region's centre by
  // default).
  std::vector<Vector2> keeps;
  if (auto given = json.find("territory_keeps"); given != json.end()) keeps = Points(*given);
  // Defaults to two ground tiles each way from the keep, a box four tiles wide.
  const float territoryRadius = json.value("territory_radius", 2 * groundTile);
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
    const std::size_t index = static_cast<std::size_t>(region.number - 1);
    // Keeps are matched to regions by order, the first to region 1. When the list is shorter than
    // the regions, the rest use their centre; surplus keeps are ignored.
    const Vector2 keep = index < keeps.size() ? keeps[index] : centre;
    territory.buildingPosition = {keep.x, 0, keep.y};
    territory.position = territory.buildingPosition;
    territory.assetPath = platform::Format("territories/territory_{0}.prefab", region.number);
    territory.worldBounds = {keep.x - territoryRadius, keep.y - territoryRadius, 2 * territoryRadius,
                             2 * territoryRadius};
    territory.color = platform::ToColor(kPalette[static_cast<std::size_t>(region.number) % 5]);
    territories->territories.push_back(territory);
  }
  // 0 marks a tile without a territory, which is free because region numbers start at 1.
  territories->grids.assign(static_cast<std::size_t>(territories->zTileCount * territories->xTileCount), 0);
  for (const auto& territory : territories->territories) {
    // The box's low corner gives the first tile, and four tiles each way are marked, clipped to
    // the grid. With tiles of 10, the default radius and a keep at x = 50, the box starts at 30
    // and columns 3 to 6 are marked. Where territories overlap, the later one keeps the tile.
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

  // Fog of war over the whole map in tiles of its own size, near up to the fog's far zoom and one far plane above
  // it. The stored values are what the map file keeps of an earlier game: a value of 7 or less opens the corner at
  // the tile's lower left, so a few explored patches stand open from the start.
  const float fogTile = json.value("fog_tile", groundTile);
  const float fogFarZoom = json.value("fog_far_zoom", layerZooms.back());
  auto fog = std::make_unique<config::SplitFogLayerData>();
  fog->name = "LayerSplitFog";
  fog->rows = static_cast<int>(std::ceil(height / fogTile));
  fog->cols = static_cast<int>(std::ceil(width / fogTile));
  fog->tileWidth = fogTile;
  fog->tileHeight = fogTile;
  fog->fogHeight = 12;
  // Two levels: the near fog, and the far plane from the far zoom on.
  fog->config = LodConfig({layerZooms.front(), fogFarZoom});
  fog->fogLOD1PrefabPath = "fog/fog_lod1.prefab";
  fog->selectionMaterialPath = "fog/selection.mat";
  fog->fogMaskTexPropertyName = "_FogMaskTex";
  // The entry at index 0 shifts the others so that the prefab numbered 1 stands at index 1, and so
  // on up to 15.
  fog->fogTilePrefabPaths = {""};
  for (int value = 1; value <= 15; ++value) fog->fogTilePrefabPaths.push_back(platform::Format("fog/fog_{0}.prefab", value));
  std::vector<Vector2> explored;
  if (auto patches = json.find("fog_explored"); patches != json.end()) explored = Points(*patches);
  const float exploredRadius = json.value("fog_explored_radius", 0.0f);
  for (int r = 0; r < fog->rows; ++r) {
    for (int c = 0; c < fog->cols; ++c) {
      // Tests the tile's low corner, not its centre, since the stored value opens that corner.
      const Vector2 corner(c * fogTile, r * fogTile);
      const bool open = std::any_of(explored.begin(), explored.end(),
                                    [&](Vector2 p) { return glm::length(corner - p) <= exploredRadius; });
      // A corner at exactly the radius counts as explored. Without explored points every tile gets
      // 15.
      fog->tiles.push_back(open ? 0 : 15);
    }
  }
  fog->SetID(nextId++);

  // Obstacles: the region grid is the front tile grid, and a cell whose tile has houses names its tile's shape: a
  // rectangle a little wider than each house, in tile-local coordinates.
  auto& local = data->localObstacleManager;
  local.regionWidth = frontTile;
  local.regionHeight = frontTile;
  local.obstacleMaterialPath = "obstacles/obstacle.mat";
  constexpr float kObstacleMargin = 1;
  for (const OptimizedTileFile::Tile& tile : frontTiles.tiles) {
    config::MapPrefabObstacle shape;
    shape.id = FrontTileObstacleShapeID(tile.localId);
    // Only the first level is read, so each tile needs at least one; the houses at that level
    // decide the shape.
    for (const auto& child : tile.lods.front().childPrefabs) {
      if (child.objectType != TileObjectType::BigObject) continue;
      const PrefabInitInfo& info = frontTiles.templates.at(static_cast<std::size_t>(child.prefabInitInfoIndex));
      const platform::Rect bounds = GetLocalBoundsInPrefab(child, info);
      const float x0 = bounds.x - kObstacleMargin;
      const float z0 = bounds.y - kObstacleMargin;
      const float x1 = bounds.x + bounds.width + kObstacleMargin;
      const float z1 = bounds.y + bounds.height + kObstacleMargin;
      // Indices count within the whole shape, so each rectangle starts from the vertices already
      // there: the second house uses vertices 4 to 7 and the triangles 4, 5, 6 and 4, 6, 7.
      const auto first = static_cast<std::int32_t>(shape.vertices.size());
      shape.vertices.insert(shape.vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
      for (const std::int32_t corner : {0, 1, 2, 0, 2, 3}) shape.triangleIndices.push_back(first + corner);
    }
    // A tile without houses stores no shape, so the cells that use it get 0 below.
    if (!shape.vertices.empty()) local.obstacles.push_back(std::move(shape));
  }
  for (const std::int32_t cell : frontTiles.cells) {
    std::int32_t shape = 0;
    // A negative cell has no tile and keeps shape 0.
    if (cell >= 0) {
      const OptimizedTileFile::Tile& tile = frontTiles.tiles[static_cast<std::size_t>(cell)];
      const std::int32_t id = FrontTileObstacleShapeID(tile.localId);
      // Looks the id up among the stored shapes instead of using it directly, so a cell does not
      // name a shape that was left out for want of houses.
      for (const auto& obstacle : local.obstacles) shape = obstacle.id == id ? id : shape;
    }
    local.tiles.push_back(shape);
  }
  auto& global = data->globalObstacleManager;
  global.obstacleMaterialPath = "obstacles/obstacle.mat";
  // One rectangle over the whole map, as two triangles.
  global.obstacleVertices = {{0, 0, 0}, {0, 0, height}, {width, 0, height}, {width, 0, 0}};
  global.obstacleIndices = {0, 1, 2, 0, 2, 3};
  global.gridSize = frontTile;

  config::GridRegionSetting gridRegions;
  gridRegions.gridWidth = regionW;
  gridRegions.gridHeight = regionH;
  gridRegions.horizontalGridCount = regionCols;
  gridRegions.verticalGridCount = regionRows;
  for (int i = 1; i <= regionCols * regionRows; ++i) {
    // Two bytes per cell, the region's number and then 0, in the order of the region numbers. The
    // number must fit in one byte, so this form holds at most 255 regions.
    gridRegions.gridData.push_back(static_cast<std::uint8_t>(i));
    gridRegions.gridData.push_back(0);
    gridRegions.templates.push_back({kPalette[static_cast<std::size_t>(i) % 5], static_cast<std::uint8_t>(i)});
  }
  data->gridRegionSetting = gridRegions;

  // The moves leave the local pointers empty, so anything that reads a layer, such as the ground's
  // or front's grid, has to come before this point.
  map.mapLayers.push_back(std::move(front));
  map.mapLayers.push_back(std::move(scenery));
  map.mapLayers.push_back(std::move(models));
  map.mapLayers.push_back(std::move(ground));
  map.mapLayers.push_back(std::move(railway));
  map.mapLayers.push_back(std::move(riverLayer));
  map.mapLayers.push_back(std::move(lodLayer));
  map.mapLayers.push_back(std::move(fog));
  map.mapLayers.push_back(std::move(territories));
  map.mapLayers.push_back(std::move(regions));
  map.mapLayers.push_back(std::move(regionColours));
  data->cameraCollider = BuildSampleCameraHill(descriptionJson);
  // The plug-in layers of the game logic that the map uses, by class name.
  if (auto plugins = json.find("plugin_layers"); plugins != json.end()) {
    data->pluginList.pluginLayerNames = plugins->get<std::vector<std::string>>();
  }
  return data;
}

}  // namespace HRX::Map::tools
