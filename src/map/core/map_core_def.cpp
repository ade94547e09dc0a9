/*
 * Joins a map data folder with fixed names to build file paths, turns tags and mode names into
 * enum values, and takes generated template names apart. The name parsers share small scanning
 * helpers that walk a string_view by position and try matches from the longest word back, as a
 * greedy regular expression would. They copy text out only once a match is found. The
 * double-precision vector code uses the tolerance comparison to catch zero length before it
 * divides. The quality query forwards to a provider pointer and answers -1 while that pointer is
 * null.
 */
#include "map/core/map_core_def.h"

#include <bit>
#include <cmath>
#include <limits>

#include "map/core/model/model_template.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

namespace {

// Puts in a slash whatever the folder ends with, so "maps/" and "a.bytes" give "maps//a.bytes".
// Callers pass folders without a trailing slash if they want a clean path.
std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

bool IsWordChar(char c) {
  // Plain char may be signed, and then the test for 0x80 and above could never hold. Counting
  // those bytes as word characters keeps a multi-byte UTF-8 letter inside one run.
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at `pos`.
std::size_t DigitRun(std::string_view text, std::size_t pos) {
  // A position at or past the end gives a run of 0, which lets MatchNumbersThenLod pass pos + 1
  // unchecked.
  std::size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - pos;
}

// End of the run of word characters that starts at `pos`.
std::size_t WordRunEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsWordChar(text[pos])) ++pos;
  return pos;
}

// Matches "_" digits+ and, `groups` times more, "_" digits+, then "_lod" at `pos`; gives the first digit run.
std::optional<std::string_view> MatchNumbersThenLod(std::string_view text, std::size_t pos, int numberGroups) {
  std::optional<std::string_view> first;
  for (int i = 0; i < numberGroups; ++i) {
    // The bounds test must come first, because indexing a string_view is unchecked.
    if (pos >= text.size() || text[pos] != '_') return std::nullopt;
    const std::size_t digits = DigitRun(text, pos + 1);
    if (digits == 0) return std::nullopt;
    if (!first) first = text.substr(pos + 1, digits);
    // Steps over the underscore and its digits to the next underscore: in "_12_34_lod" pos goes
    // from 0 to 3 to 6, and "12" stays the captured run.
    pos += 1 + digits;
  }
  // The loop advances only over characters it has seen, so pos cannot pass the end and substr does
  // not throw. Near the end it gives a shorter piece, which fails the comparison.
  if (text.substr(pos, 4) != "_lod") return std::nullopt;
  return first;
}

// Searches "new_(\w+)(_\d+){numberGroups}_lod" leftmost, with the greedy word group backtracking.
std::optional<std::string> MatchGenerated(std::string_view text, int numberGroups) {
  for (std::size_t start = text.find("new_"); start != std::string_view::npos; start = text.find("new_", start + 1)) {
    const std::size_t groupStart = start + 4;
    const std::size_t runEnd = WordRunEnd(text, groupStart);
    // Shrinks the name from its longest form, and stops while one character is left, so an empty
    // name never matches. With one number group "new_rock_3_7_lod" gives "rock_3"; with two it
    // gives "rock".
    for (std::size_t end = runEnd; end > groupStart; --end) {
      if (MatchNumbersThenLod(text, end, numberGroups)) return std::string(text.substr(groupStart, end - groupStart));
    }
  }
  return std::nullopt;
}

}  // namespace

std::string MapCoreDef::GetFullMapDataFilePath(std::string_view f) { return Join(f, MAP_DATA_FILE_NAME); }
std::string MapCoreDef::GetFullGetBigTileDataFolderPath(std::string_view f) {
  return Join(f, MAP_BIG_TILE_DATA_FOLDER_NAME);
}
std::string MapCoreDef::GetBigTileDataPath(std::string_view f, int tileX, int tileY) {
  // Tile 3, 5 under "maps/a" gives "maps/a/BigTiles/tile_3_5.bytes".
  return platform::Format("{0}/tile_{1}_{2}.bytes", GetFullGetBigTileDataFolderPath(f), tileX, tileY);
}
std::string MapCoreDef::GetMapBigTileDataPath(std::string_view f) {
  return GetFullGetBigTileDataFolderPath(f) + "/all_tiles.bytes";
}
std::string MapCoreDef::GetGridModelLayerHeaderFilePath(std::string_view f) {
  return Join(GetFullGetBigTileDataFolderPath(f), MAP_GRID_MODEL_LAYER2_HEADER_FILE_NAME);
}
std::string MapCoreDef::GetOptimizedFrontTileDataFolder(std::string_view f) {
  return Join(f, MAP_OPTIMIZED_FRONT_TILE_DATA_FOLDER_NAME);
}
std::string MapCoreDef::GetOptimizedFrontTileDataPath(std::string_view f) {
  // The constant already contains the subfolder, so it is joined to the map folder itself and not
  // to GetOptimizedFrontTileDataFolder.
  return Join(f, MAP_OPTIMIZED_FRONT_TILE_DATA_FILE_PATH_NAME);
}
std::string MapCoreDef::GetFullTerrainMeshFolderPath(std::string_view f) { return Join(f, MAP_TERRAIN_MESH_FOLDER_NAME); }
std::string MapCoreDef::GetTerrainMeshPath(std::string_view f, int x, int y) {
  return platform::Format("{0}/terrain_Mesh_{1}_{2}.asset", GetFullTerrainMeshFolderPath(f), x, y);
}
std::string MapCoreDef::GetGeneratedSplineAssetFolderPath(std::string_view f) {
  return Join(f, MAP_GENERATED_SPLINE_ASSETS_FOLDER_NAME);
}
std::string MapCoreDef::GetFullExportedSplineDataFilePath(std::string_view f) {
  return Join(f, MAP_EXPORTED_SPLINE_DATA_NAME);
}
std::string MapCoreDef::GetNavMeshDataFilePath(std::string_view f) { return Join(f, MAP_NAV_MESH_DATA_FILE_NAME); }
std::string MapCoreDef::GetDetailSpriteObjectPath(std::string_view f) {
  return Join(f, MAP_DETAIL_OBJECT_SPRITES_FILE_NAME);
}
std::string MapCoreDef::GetDetailSpriteSpawnPointFilePath(std::string_view f) {
  return Join(f, MAP_DETAIL_OBJECT_SPAWN_POINT_FILE_NAME);
}
std::string MapCoreDef::GetRiverAssetsFolderPath(std::string_view f) { return Join(f, MAP_RIVER_ASSETS_PATH_NAME); }
std::string MapCoreDef::GetCameraLookAtAreaDataPath(std::string_view f) { return Join(f, MAP_CAMERA_LOOK_AT_AREA_FILE); }
std::string MapCoreDef::GetRiverPrefabManifestFilePath(std::string_view folder) {
  return std::string(folder) + "/river_prefabs_manifest.bytes";
}

TileObjectType MapCoreDef::GetTileObjectType(std::optional<std::string_view> tag) {
  // Must precede the comparisons, since each of them dereferences the optional.
  if (!tag) return TileObjectType::StaticObject;
  if (*tag == MAP_DECORATION_OBJECT) return TileObjectType::NoneScaleDecorationObject;
  if (*tag == MAP_DECORATION_SCALE_OBJECT) return TileObjectType::ScaleDecorationObject;
  if (*tag == MAP_BIG_OBJECT) return TileObjectType::BigObject;
  if (*tag == MAP_BIG_OBJECT_ASYNC_LOADING) return TileObjectType::BigObjectAsync;
  if (*tag == MAP_ALWAYS_VISIBLE_OBJECT) return TileObjectType::AlwaysVisible;
  return TileObjectType::StaticObject;
}

bool MapCoreDef::IsBigObject(TileObjectType type) {
  return type == TileObjectType::BigObject || type == TileObjectType::BigObjectAsync;
}

NavigationCreateMode MapCoreDef::GetNavigationMode(std::optional<std::string_view> modeName) {
  if (!modeName) return NavigationCreateMode::CreateLandNavigationMesh;
  if (*modeName == MAP_NAVIGATION_MODE_ISLAND_OCEAN_NAME) return NavigationCreateMode::CreateIslandAndOceanNavigationMesh;
  if (*modeName == MAP_NAVIGATION_MODE_ISLAND_NAME) return NavigationCreateMode::CreateIslandNavigationMesh;
  if (*modeName == MAP_NAVIGATION_MODE_GATE_NAME) return NavigationCreateMode::CreateClosedAreaAndGateNavMesh;
  // Reached by "land", which has no branch of its own, as well as by unknown names.
  return NavigationCreateMode::CreateLandNavigationMesh;
}

NavigationCreateMode MapCoreDef::GetObstacleMode(std::optional<std::string_view> modeName) {
  if (modeName && *modeName == MAP_NAVIGATION_MODE_ISLAND_OCEAN_NAME) {
    return NavigationCreateMode::CreateIslandAndOceanObstacles;
  }
  return NavigationCreateMode::CreateLandObstacles;
}

bool MapCoreDef::IsModelTemplateGenerated(std::string_view path) {
  // Both constants start with a slash, so a match begins at a path part: "a/GeneratedPrefabs/b"
  // matches, "a/MyGeneratedPrefabs/b" does not. For the same reason the first search does not find
  // the terrain folder, which needs its own.
  return path.find(MAP_GENERATED_180M_PREFABS_SUBFOLDER) != std::string_view::npos ||
         path.find(MAP_GENERATED_180M_TERRAIN_PREFABS_SUBFOLDER) != std::string_view::npos;
}

bool MapCoreDef::IsModelTemplateGenerated(const ModelTemplate& modelTemplate) {
  return IsModelTemplateGenerated(modelTemplate.GetLODPrefabPath(0));
}

int MapCoreDef::GetNumberFromPath(std::string_view name) {
  // Leftmost match of "\w+_(\d+)_lod": the word run is greedy, so the last "_digits_lod" inside the run wins.
  for (std::size_t start = 0; start < name.size(); ++start) {
    if (!IsWordChar(name[start])) continue;
    const std::size_t runEnd = WordRunEnd(name, start);
    // At least one word character must stay in front of the underscore: "tile_12_lod3" gives 12,
    // but "_12_lod" gives 0.
    for (std::size_t end = runEnd; end > start; --end) {
      // The first match ends the search even when its digits do not parse; no later number is
      // tried.
      if (auto digits = MatchNumbersThenLod(name, end, 1)) return platform::ParseInt32(*digits).value_or(0);
    }
  }
  return 0;
}

std::optional<std::string> MapCoreDef::GetOriginalPrefabNameFromGeneratedPrefabName(std::string_view generatedName) {
  // Two numbers must be tried first, because the one-number form also matches such names and would
  // leave the first number in the result.
  if (auto name = MatchGenerated(generatedName, 2)) return name;
  return MatchGenerated(generatedName, 1);
}

std::string MapCoreDef::GetGroundTileVariationName(std::string_view fullName) {
  const std::size_t lod = fullName.find(MAP_PREFAB_LOD_PREFIX);
  // With "_lod" at position 0, lod - 1 would wrap round to the largest size and rfind would search
  // the whole text.
  if (lod == std::string_view::npos || lod == 0) return {};
  const std::size_t underscore = fullName.rfind('_', lod - 1);
  if (underscore == std::string_view::npos) return {};
  const std::size_t start = underscore + 1;
  // The first test catches an empty word, as in "tile__lod". The second looks at the first
  // character only, so "tile_3a_lod" counts as a number too.
  if (start >= lod || IsDigit(fullName[start])) return {};
  return std::string(fullName.substr(start, lod - start));
}

bool MathDouble::Approximately(double a, double b, double esp) { return std::fabs(a - b) <= esp; }
// The second test widens the first to values slightly below b: with esp 0.1, GE(0.95, 1) is true
// and GE(0.8, 1) is false.
bool MathDouble::GE(double a, double b, double esp) { return a - b >= esp || Approximately(a, b, esp); }
bool MathDouble::LE(double a, double b, double esp) { return b - a >= esp || Approximately(a, b, esp); }

double Vector3d::GetMagnitude() const { return std::sqrt(x * x + y * y + z * z); }

void Vector3d::Normalize() {
  const double length = GetMagnitude();
  // The tolerance is the smallest positive double, so in effect only a computed length of 0 stops
  // here, where dividing would give NaN. Components so tiny that their squares underflow to 0
  // count as zero length too.
  if (MathDouble::Approximately(length, 0, std::numeric_limits<double>::denorm_min())) return;
  x /= length;
  y /= length;
  z /= length;
}

Vector3d Vector3d::GetNormalized() const {
  const double length = GetMagnitude();
  if (MathDouble::Approximately(length, 0, std::numeric_limits<double>::denorm_min())) return {};
  return {x / length, y / length, z / length};
}

double Vector3d::Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// There is no division by the squared length of onNormal: (3, 4, 0) on (1, 0, 0) gives (3, 0, 0),
// whereas (2, 0, 0) would give (12, 0, 0).
Vector3d Vector3d::Project(const Vector3d& a, const Vector3d& onNormal) { return onNormal * Dot(a, onNormal); }

namespace {
std::int32_t DoubleHash(double value) {
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  // Catches -0.0 as well, which equals 0 but has its sign bit set and would otherwise hash
  // differently.
  if (value == 0) return 0;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // Folds both halves together: 1.0 has the bits 0x3FF0000000000000 and hashes to 0x3FF00000.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}
}  // namespace

std::int32_t Vector3d::GetHashCode() const {
  // The sum may exceed 32 bits, and plain signed overflow would be undefined. Addition ignores
  // order, so (1, 2, 3) and (3, 2, 1) share a hash.
  return platform::WrappingAdd(platform::WrappingAdd(DoubleHash(x), DoubleHash(y)), DoubleHash(z));
}

Version::Version(std::int32_t majorVersion, std::int32_t minorVersion)
    : mMajorVersion(majorVersion),
      mMinorVersion(minorVersion),
      mVersionStr(platform::Format("{0}.{1}", majorVersion, minorVersion)) {}

// Constant initialisation makes this null before any dynamic initialiser runs, so even an early
// query gets -1.
IQualityControl* QualityControl::mImpl = nullptr;

std::int32_t QualityControl::GetCurrentQuality() { return mImpl ? mImpl->GetCurrentQuality() : -1; }

}  // namespace HRX::Map
