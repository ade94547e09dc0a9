/*
 * Scatters small sprites over the sub-cells of the map's tiles that the viewport covers, at places
 * computed from fixed tables, so that a sub-cell gets the same candidates each time it is entered.
 * Init reads the sprite groups and the spawn keys; after that Update compares the old and new
 * sub-cell ranges, removes what left, generates what is new, and refreshes fade and scale.
 * mSprites owns the live sprites while the lists in the tiles point at them, and ReleaseSprite
 * takes a sprite out of both and returns it to the pools. Units shown on the map clear the sprites
 * under them and block new ones while they stand there.
 */
#include "map/core/detail/detail_sprites.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map/core/file/map_file_io.h"
#include "map/core/layer_helper.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

namespace {

constexpr std::size_t kSpritePoolCapacity = 1000;
constexpr std::size_t kListPoolCapacity = 40;
constexpr float kPlacementDivisor = 4194303.0f;  // the largest 22-bit value: placement values run 0 to 1
constexpr const char* kSpriteAlphaProperty = "_SpriteAlpha";
// Stands for no previous viewport. With 4-unit sub-cells it falls on sub-cell -2500, off the map,
// so nothing is removed for it and each sub-cell of the next viewport counts as new.
const platform::Rect kNoViewport{-10000, -10000, 0, 0};

}  // namespace

// Fixed for every map: the placement of a key must not change between clients or releases.
const std::array<std::int32_t, 18> DetailSprites::blocksi = {6,  12, 0, 11, 5,  15, 8,  1, 9,
                                                             17, 10, 3, 2,  16, 4,  14, 7, 13};
// Holds each of 0 to 17 once, as blocksi does, so different sub-cell columns of a tile give
// different values. A repeated entry would give two columns the same placements.
const std::array<std::int32_t, 18> DetailSprites::blocksj = {1,  8,  9,  14, 11, 5, 4, 15, 3,
                                                             10, 12, 17, 7,  16, 0, 2, 13, 6};
// Indexed by tile column and holding each of 0 to 39 once. Its 40 entries, like those of blocksl
// for tile rows, limit how many tiles a map may have on a side.
const std::array<std::int32_t, 40> DetailSprites::blocksk = {26, 11, 6,  24, 32, 35, 19, 25, 13, 28, 4,  33, 9,  31,
                                                             37, 22, 0,  2,  39, 5,  10, 17, 15, 21, 14, 7,  29, 34,
                                                             36, 8,  12, 16, 38, 23, 30, 3,  27, 1,  20, 18};
const std::array<std::int32_t, 40> DetailSprites::blocksl = {13, 8,  14, 25, 1,  7,  30, 0,  31, 23, 36, 29, 4, 17,
                                                             35, 33, 21, 39, 15, 6,  3,  19, 26, 11, 12, 37, 2, 5,
                                                             34, 24, 32, 9,  22, 38, 18, 10, 28, 27, 16, 20};
// One mask for each value of a key byte. It is combined by exclusive or, so one sub-cell gets a
// different value for each distinct mask.
const std::array<std::int32_t, 256> DetailSprites::masks = {
    1664787, 1607698, 2121976, 1707312, 2041697, 926241,  3085074, 687036,  2405946, 1733803, 2208684, 1525286, 2997167,
    1528099, 1331226, 3480177, 1523564, 2781585, 1239645, 3460913, 1003032, 246334,  677564,  2224850, 8175,    829265,
    3925026, 914589,  1423730, 18767,   2082011, 1508313, 2203247, 2622009, 878190,  2006702, 2296619, 860872,  2084898,
    2301743, 1995788, 2117091, 1980653, 3773324, 758120,  4044923, 2259874, 1058185, 842393,  2423766, 1762617, 272295,
    2674591, 3189234, 1853525, 54526,   3856785, 1593365, 473528,  3155232, 1413546, 3383162, 999316,  375434,  918176,
    1259085, 163264,  3506077, 1111550, 200265,  607052,  4102364, 862862,  962016,  2679481, 542470,  3338162, 1421104,
    254505,  1848906, 3508320, 332828,  1864415, 3254076, 1849783, 3573602, 139983,  2541890, 1590021, 2630169, 987148,
    1619275, 958643,  405983,  486881,  1876860, 1328965, 2735099, 556624,  413009,  2252903, 4108144, 797048,  229065,
    1581316, 2636536, 1525315, 3227660, 3128500, 1995592, 2027379, 2228683, 4129222, 3865605, 3452376, 4020639, 1755224,
    2455792, 1674605, 4167895, 405989,  3049016, 1138860, 1979118, 3741679, 2037741, 3781884, 2912495, 663,     1002238,
    7702,    1052215, 621500,  2708227, 2513383, 2986,    1962928, 1562981, 1072952, 1922115, 3448905, 463063,  3053401,
    3262523, 2276576, 3020671, 3510911, 4068834, 99491,   2600137, 2877654, 1836718, 4194090, 998503,  3865958, 1169133,
    636331,  2544309, 3510349, 3669875, 2975231, 667030,  2343306, 445219,  3486258, 1626379, 194455,  3915503, 2223388,
    108157,  60346,   486209,  934038,  813176,  2740217, 895442,  443241,  1599548, 3052211, 2373487, 3764939, 2751195,
    2372674, 2366580, 3999201, 2963073, 1064287, 985378,  229591,  4168219, 2134821, 399527,  530382,  265206,  3111883,
    1208960, 718241,  2823710, 3837354, 3169453, 1997535, 3684637, 2602160, 654568,  200994,  331473,  4175454, 4046596,
    3255082, 270624,  2736752, 1358179, 2906143, 1425800, 3676346, 594093,  205443,  4035178, 2224530, 2869083, 1779931,
    248283,  2714567, 2975215, 551303,  2297339, 1138453, 985836,  1002917, 783544,  11414,   429727,  3907605, 1952329,
    736867,  2711680, 1673116, 2586057, 1723270, 3899955, 642765,  1248261, 2576940, 3795517, 3868994, 3988587, 546483,
    1367036, 950345,  3825962, 3580869, 493058,  4170529, 2118124, 2204226, 2063510,
};

DetailSprites::DetailSprites()
    : mSpritePool(kSpritePoolCapacity, [] { return std::make_unique<SpriteObject>(); }),
      mListPool(kListPoolCapacity, [] { return std::make_unique<SpriteList>(); }) {}

DetailSprites::~DetailSprites() = default;

// Needs tile and sub-cell indices that lie inside the tables: at() throws otherwise, and
// GridFitsTables turns away larger grids at load time.
float DetailSprites::PlacementValue(int x, int y, int sx, int sy, int c) {
  // The factors give each table its own bits: 5 for sx, 6 for x, 5 for sy and 6 for y, 22 in all,
  // so the sum never carries from one field into the next. For all indices 0 it is 1 + 32 * 26 +
  // 2048 * 6 + 65536 * 13 = 865089.
  const std::int32_t base = blocksj.at(static_cast<std::size_t>(sx)) + 32 * blocksk.at(static_cast<std::size_t>(x)) +
                            2048 * blocksi.at(static_cast<std::size_t>(sy)) +
                            65536 * blocksl.at(static_cast<std::size_t>(y));
  const std::int32_t value = base ^ SEED ^ masks[static_cast<std::size_t>(c & 0xff)];
  return static_cast<float>(value) / kPlacementDivisor;
}

// ---- Loading ----

void DetailSprites::Init(const std::string& spritePath, const std::string& spawnPointPath,
                         const KeepScaleConfig* scaleConfig) {
  // Stays set when either file fails, and then Update, OnShowNPC and OnHideNPC return at once. The
  // sprite file must be read first, because the spawn points are checked against its number of
  // sub-cells.
  mInert = true;
  if (!ReadSpriteFile(spritePath)) return;
  if (!ReadSpawnPointFile(spawnPointPath)) return;
  mInert = false;
  mObjectPool =
      std::make_unique<GameObjectPool>([this](const std::string& path) { return CreateSpriteGameObject(path); });
  mLastUpdateViewport = kNoViewport;
  if (scaleConfig) mScaleUpdater = std::make_unique<KeepScaleUpdater>(std::vector<const KeepScaleConfig*>{scaleConfig});
  mSubGridObjects.clear();
  mSubGridObjects.reserve(static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mCols));
  for (int i = 0; i < mRows * mCols; ++i)
    mSubGridObjects.push_back(std::make_unique<SubGridObjects>(mHorizontalGridCount));
  // Needs the groups from the sprite file, and must run before the first sprite is made: placement
  // reads the radii and instances take the shared material.
  ComputeGroupSizes();
}

bool DetailSprites::ReadSpriteFile(const std::string& path) {
  std::shared_ptr<const platform::Bytes> bytes = MapModuleResourceMgr::LoadTextStream(path);
  // The shared pointer keeps the bytes alive for the reader after the resource is unloaded.
  MapModuleResourceMgr::UnloadText(path);
  if (!bytes) return false;
  try {
    BinaryReader reader(*bytes);
    // Values read without being stored still have to be read, since each read moves the reader on
    // to the next field. The order of the reads is the file's layout.
    reader.ReadI32();
    reader.ReadI32();
    const std::int32_t groupCount = MapFileIO::ReadCount(reader, sizeof(std::int32_t));
    mSpriteGroups.assign(static_cast<std::size_t>(groupCount), {});
    for (SpriteGroup& group : mSpriteGroups) {
      const std::int32_t spriteCount = MapFileIO::ReadCount(reader, sizeof(std::int32_t));
      group.sprites.reserve(static_cast<std::size_t>(spriteCount));
      for (std::int32_t i = 0; i < spriteCount; ++i) group.sprites.push_back(MapFileIO::ReadString(reader));
    }
    mAlpha0Height = reader.ReadF32();
    mAlpha1Height = reader.ReadF32();
    mCrossfading = reader.ReadBool();
    mUpdateScale = reader.ReadBool();
    MapFileIO::ReadString(reader);
    mRows = reader.ReadI32();
    mCols = reader.ReadI32();
    mTileSize = reader.ReadF32();
    mGridSize = reader.ReadF32();
    mSpriteCountPerGrid = reader.ReadI32();
    // A 32-unit tile with 8-unit sub-cells gives 4 a side. A zero grid size makes the quotient
    // infinite or not a number; the count is then 0, which GridFitsTables rejects.
    mHorizontalGridCount = std::isfinite(mTileSize / mGridSize) ? platform::FloorToInt(mTileSize / mGridSize) : 0;
    if (!GridFitsTables()) {
      platform::Console::Error(platform::Format(
          "Detail sprites of {0} left out: a grid of {1} x {2} tiles with {3} sub-cells a side is not supported", path,
          mRows, mCols, mHorizontalGridCount));
      return false;
    }
    // One group index byte for each sub-cell of the map: 2 rows and 3 columns of tiles with 4
    // sub-cells a side take 16 * 6 = 96 bytes. The grid check comes first, so a negative row or
    // column count cannot turn into a huge size here.
    const std::size_t a = static_cast<std::size_t>(mHorizontalGridCount);
    mSubgridSpriteGroupIndices =
        reader.ReadBytes(a * a * static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mCols));
  } catch (const platform::Error& e) {
    platform::Console::Error("Detail sprites of " + path + " left out: " + e.what());
    return false;
  }
  return true;
}

// Zero rows or columns pass and give a map without sub-cells. The sizes must be positive and
// finite because RangeOf divides by mGridSize.
bool DetailSprites::GridFitsTables() const {
  return mRows >= 0 && mRows <= kMaxTiles && mCols >= 0 && mCols <= kMaxTiles && mHorizontalGridCount >= 1 &&
         mHorizontalGridCount <= kMaxSubcellsPerTileSide && std::isfinite(mTileSize) && mTileSize > 0 &&
         std::isfinite(mGridSize) && mGridSize > 0;
}

bool DetailSprites::ReadSpawnPointFile(const std::string& path) {
  // Cleared before loading, so that a missing file leaves no keys of an earlier load behind.
  mSubgridKeysStartOffset.clear();
  mAllKeys.clear();
  std::shared_ptr<const platform::Bytes> bytes = MapModuleResourceMgr::LoadTextStream(path);
  MapModuleResourceMgr::UnloadText(path);
  // Without spawn points no sub-cell has keys, and no sprite is ever made.
  if (!bytes) return true;
  try {
    BinaryReader reader(*bytes);
    reader.ReadI32();
    reader.ReadI32();
    mSubgridKeysStartOffset = MapFileIO::ReadIntArray(reader);
    const std::int32_t keyBytes = MapFileIO::ReadCount(reader, 1);
    mAllKeys = reader.ReadBytes(static_cast<std::size_t>(keyBytes));
  } catch (const platform::Error& e) {
    platform::Console::Error("Detail sprites left out: spawn points " + path + ": " + e.what());
    return false;
  }
  // Each sub-cell needs its own offset, even one without keys, for which the offset is negative.
  // Extra offsets are accepted.
  if (mSubgridKeysStartOffset.size() < mSubgridSpriteGroupIndices.size()) {
    platform::Console::Error(platform::Format("Detail sprites left out: spawn points {0} cover {1} of {2} sub-cells",
                                              path, mSubgridKeysStartOffset.size(), mSubgridSpriteGroupIndices.size()));
    return false;
  }
  return true;
}

void DetailSprites::ComputeGroupSizes() {
  bool firstTemplate = true;
  for (SpriteGroup& group : mSpriteGroups) {
    // Sprites whose template cannot be loaded keep scale 1 and radius 0, so both lists stay
    // parallel to group.sprites.
    group.spriteBaseScale.assign(group.sprites.size(), 1);
    group.spriteRadius.assign(group.sprites.size(), 0);
    for (std::size_t i = 0; i < group.sprites.size(); ++i) {
      platform::SceneObject* prefab = MapModuleResourceMgr::LoadPrefab(group.sprites[i]);
      // The first template of the file lends its material; every sprite draws with one copy, so a fade is one
      // material change. When that template is missing or draws no sprite, the sprites keep their own materials
      // and nothing fades.
      const bool lendsMaterial = std::exchange(firstTemplate, false);
      if (!prefab) continue;
      // The x scale stands for all three axes, since UpdateScale sets a uniform scale.
      group.spriteBaseScale[i] = prefab->Transform().LocalScale().x;
      if (const auto* renderer = prefab->GetComponentInChildren<platform::Renderer>(true)) {
        const Vector3 size = GameObjectBoundsCalculator::RendererWorldBounds(*renderer).Size();
        // Half the longest side of the box: a size of (2, 1, 3) gives 1.5. The radius is that of
        // the template and does not follow later scaling by camera height.
        group.spriteRadius[i] = std::max({size.x, size.y, size.z}) * 0.5f;
      }
      if (!lendsMaterial) continue;
      if (const auto* sprite = prefab->GetComponentInChildren<platform::SpriteRenderer>(true)) {
        if (platform::Material* material = sprite->DrawMaterial())
          mSpriteMaterial = &platform::Material::Copy(*material);
      }
    }
  }
}

// Called by the object pool to make an instance. The shared material is assigned here once, and a
// reused instance keeps it.
platform::SceneObject* DetailSprites::CreateSpriteGameObject(const std::string& path) {
  platform::SceneObject* instance = MapModuleResourceMgr::LoadGameObject(path);
  if (!instance) return nullptr;
  if (platform::Material* material = mSpriteMaterial.Get()) {
    if (auto* renderer = instance->GetComponentInChildren<platform::Renderer>(true)) renderer->material = material;
  }
  return instance;
}

// ---- The frame ----

void DetailSprites::Update() {
  if (mInert) return;
  // Comes before the height test because a camera that pans at constant height still uncovers new
  // sub-cells.
  if (Map* map = Map::currentMap()) UpdateViewport(map->originalViewport);
  const float height = MapCameraMgr::currentCameraHeight();
  if (Tolerance::EngineApproximately(height, mLastUpdateCameraHeight)) return;
  UpdateFading(height);
  UpdateScale();
  mLastUpdateCameraHeight = height;
}

// Both ends are inclusive. Rounding down keeps negative positions out of sub-cell 0: with 4-unit
// sub-cells, x from -1 to 9 covers -1 to 2, where truncation would start at 0.
DetailSprites::SubcellRange DetailSprites::RangeOf(const platform::Rect& rect) const {
  return {platform::FloorToInt(rect.x / mGridSize), platform::FloorToInt(rect.y / mGridSize),
          platform::FloorToInt((rect.x + rect.width) / mGridSize),
          platform::FloorToInt((rect.y + rect.height) / mGridSize)};
}

void DetailSprites::UpdateViewport(const platform::Rect& viewport) {
  const float height = MapCameraMgr::currentCameraHeight();
  // Written as a negation so that a height that is not a number also releases the sprites.
  // Resetting the viewport makes the whole range new again once the camera comes back down.
  if (!(height <= mAlpha0Height)) {
    mLastUpdateViewport = kNoViewport;
    ReleaseAllSprites();
    return;
  }
  if (viewport == mLastUpdateViewport) return;
  // Sub-cells in both ranges are left alone: when the columns move from 0..3 to 1..4, column 0 is
  // removed and column 4 generated.
  const SubcellRange oldRange = RangeOf(mLastUpdateViewport);
  const SubcellRange newRange = RangeOf(viewport);
  const int a = mHorizontalGridCount;
  // Sub-cells off the map are skipped, so only the part of a range on the map is walked.
  const auto walk = [&](const SubcellRange& range, auto&& visit) {
    const int maxX = std::min(range.maxX, mCols * a - 1);
    const int maxY = std::min(range.maxY, mRows * a - 1);
    for (int gy = std::max(range.minY, 0); gy <= maxY; ++gy) {
      for (int gx = std::max(range.minX, 0); gx <= maxX; ++gx) visit(gx, gy);
    }
  };
  // Removal goes first, so that its instances, sprites and lists are back in the pools when the
  // new sub-cells ask for them. With 4 sub-cells a side, gx 9 is sub-cell 1 of tile 2; the
  // division is sound because walk starts at 0.
  walk(oldRange, [&](int gx, int gy) {
    if (!newRange.Contains(gx, gy)) RemoveSubcell(gx / a, gy / a, gx % a, gy % a);
  });
  bool generated = false;
  walk(newRange, [&](int gx, int gy) {
    if (oldRange.Contains(gx, gy)) return;
    GenerateSubcell(gx / a, gy / a, gx % a, gy % a);
    generated = true;
  });
  // New sprites need their scale at once, and Update skips that step while the camera height stays
  // the same.
  if (generated) {
    UpdateFading(height);
    UpdateScale();
  }
  mLastUpdateViewport = viewport;
}

void DetailSprites::UpdateFading(float cameraHeight) {
  platform::Material* material = mSpriteMaterial.Get();
  if (!mCrossfading || !material) return;
  // Runs from 0 at mAlpha1Height to 1 at mAlpha0Height. With heights 20 and 40, a camera at 25
  // gives t = 0.25 and alpha 0.75; beyond either end the clamp holds alpha at 1 or 0.
  const float t = (cameraHeight - mAlpha1Height) / (mAlpha0Height - mAlpha1Height);
  float alpha = platform::Clamp01(1 - t);
  // Equal heights switch at once instead of dividing by zero.
  if (std::isnan(t)) alpha = cameraHeight <= mAlpha1Height ? 1.0f : 0.0f;
  material->SetFloat(kSpriteAlphaProperty, alpha);
}

void DetailSprites::UpdateScale() {
  if (mInert || !mUpdateScale || !mScaleUpdater) return;
  const float factor = mScaleUpdater->UpdateObjectScaleAtHeight();
  // A factor of 0 leaves the sprites and the stored factor as they are.
  if (factor == 0) return;
  mScaleFactorAtCameraHeight = factor;
  for (const auto& sprite : mSprites) {
    platform::SceneObject* instance = sprite->obj.Get();
    if (!instance) continue;
    // Starts from the template's scale and not from the instance's present one, so repeated
    // updates do not compound: base 1.5 with factor 2 gives 3 every time.
    const float scale = factor * mSpriteGroups[static_cast<std::size_t>(sprite->groupIndex)]
                                     .spriteBaseScale[static_cast<std::size_t>(sprite->type)];
    instance->Transform().SetLocalScale({scale, scale, scale});
  }
}

// ---- Sub-cells ----

DetailSprites::SubGridObjects* DetailSprites::TileOf(int x, int y) const {
  if (x < 0 || x >= mCols || y < 0 || y >= mRows) return nullptr;
  // Tiles are stored row by row: with 3 columns, tile (1, 2) is at 2 * 3 + 1 = 7.
  const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols) + static_cast<std::size_t>(x);
  return index < mSubGridObjects.size() ? mSubGridObjects[index].get() : nullptr;
}

// Returns the slot and not the list, so a caller can tell a place off the map (null) from a
// sub-cell that holds no list (an empty slot).
std::unique_ptr<DetailSprites::SpriteList>* DetailSprites::ListSlot(int gx, int gy) const {
  const int a = mHorizontalGridCount;
  // Negative indices must be caught before dividing, because -1 / 4 is 0 and would land in the
  // first tile. ReleaseSprite marks freed sprites with -1, which ends here too.
  if (a < 1 || gx < 0 || gy < 0) return nullptr;
  SubGridObjects* tile = TileOf(gx / a, gy / a);
  if (!tile) return nullptr;
  // With 4 sub-cells a side, (9, 6) lies in tile (2, 1) at slot 2 * 4 + 1 = 9.
  return &tile->objs[static_cast<std::size_t>((gy % a) * a + gx % a)];
}

const DetailSprites::SpriteList* DetailSprites::SubcellList(int gx, int gy) const {
  const auto* slot = ListSlot(gx, gy);
  return slot ? slot->get() : nullptr;
}

float DetailSprites::SpriteRadius(const SpriteObject& sprite) const {
  return mSpriteGroups[static_cast<std::size_t>(sprite.groupIndex)].spriteRadius[static_cast<std::size_t>(sprite.type)];
}

void DetailSprites::GenerateSubcell(int x, int y, int sx, int sy) {
  SubGridObjects* tile = TileOf(x, y);
  if (!tile) return;
  const int a = mHorizontalGridCount;
  const int gx = x * a + sx;
  const int gy = y * a + sy;
  // The file numbers sub-cells row by row across the whole map, unlike the slots, which count
  // within one tile. With 3 tile columns of 4 sub-cells, (9, 6) has index 9 + 6 * 12 = 81.
  const std::size_t index =
      static_cast<std::size_t>(gx) + static_cast<std::size_t>(gy) * static_cast<std::size_t>(mCols * a);
  const std::size_t groupIndex = mSubgridSpriteGroupIndices[index];
  std::unique_ptr<SpriteList>& list = tile->objs[static_cast<std::size_t>(sy * a + sx)];
  // A list may still be here, emptied, after ReleaseAllSprites, and is then used again. A sub-cell
  // that ends up without sprites also keeps its list until it is removed.
  if (!list) list = mListPool.Require();

  // The offsets are empty when there was no spawn point file.
  if (index >= mSubgridKeysStartOffset.size()) return;
  const std::int32_t offset = mSubgridKeysStartOffset[index];
  if (offset < 0) return;
  // Keys that run past the key bytes, and groups the file does not have or that hold no sprite, make nothing.
  const std::size_t start = static_cast<std::size_t>(offset);
  if (start >= mAllKeys.size()) return;
  // The byte at the offset is the number of keys, and the keys follow: offset 10 with count 3
  // means keys at 11 to 13. The next check subtracts from the size instead of adding to start, so
  // it cannot overflow.
  const std::size_t keyCount = mAllKeys[start];
  if (keyCount > mAllKeys.size() - start - 1) return;
  if (groupIndex >= mSpriteGroups.size()) return;
  const SpriteGroup& group = mSpriteGroups[groupIndex];
  if (group.sprites.empty()) return;

  const float lastType = static_cast<float>(group.sprites.size() - 1);
  Map* map = Map::currentMap();
  for (std::size_t k = 0; k < keyCount; ++k) {
    const int c = mAllKeys[start + 1 + k];
    // One key yields three values, for the sprite and for its place along x and z, by stepping
    // through the masks. Key 255 wraps round and uses masks 255, 0 and 1.
    const float choice = PlacementValue(x, y, sx, sy, c);
    const float across = PlacementValue(x, y, sx, sy, (c + 1) % 256);
    const float along = PlacementValue(x, y, sx, sy, (c + 2) % 256);
    // Scaling by the last index keeps the result in range even at choice 1: with 4 sprites, 0.5
    // gives 1.5 and so type 1, and 1 gives type 3.
    const int type = static_cast<int>(choice * lastType);
    // The random part moves the sprite within its own sub-cell: tile 1 of 32 units, sub-cell 2 of
    // 8 units and across 0.5 give 32 + 8 * 2.5 = 52.
    const float px = mTileSize * static_cast<float>(x) + mGridSize * (static_cast<float>(sx) + across);
    const float pz = mTileSize * static_cast<float>(y) + mGridSize * (static_cast<float>(sy) + along);
    const float radius = group.spriteRadius[static_cast<std::size_t>(type)];
    const bool underUnit = std::any_of(mObjects.begin(), mObjects.end(), [&](const DynamicObject& unit) {
      return unit.IntersectWithCircle(px, pz, radius);
    });
    // Tested before an instance is taken from the pool. A sprite skipped here is not added when
    // the unit leaves, but when its sub-cell is next generated.
    if (underUnit) continue;
    platform::SceneObject* instance = mObjectPool->Require(group.sprites[static_cast<std::size_t>(type)]);
    if (!instance) continue;
    const float py = map ? map->GetTerrainHeightAtPos(px, pz) : 0;
    instance->Transform().SetPosition({px, py, pz});
    // The object may have served another sprite, so all the fields that ReleaseSprite and
    // UpdateScale rely on are set again.
    std::unique_ptr<SpriteObject> sprite = mSpritePool.Require();
    sprite->obj = instance;
    sprite->type = type;
    sprite->groupIndex = static_cast<int>(groupIndex);
    sprite->gx = gx;
    sprite->gy = gy;
    // The list gets a plain pointer and mSprites the ownership. ReleaseSprite has to remove both,
    // or the list would point at a sprite already back in the pool.
    list->push_back(sprite.get());
    mSprites.push_back(std::move(sprite));
  }
}

void DetailSprites::RemoveSubcell(int x, int y, int sx, int sy) {
  SubGridObjects* tile = TileOf(x, y);
  if (!tile) return;
  std::unique_ptr<SpriteList>& list = tile->objs[static_cast<std::size_t>(sy * mHorizontalGridCount + sx)];
  // An empty slot means the sub-cell was not generated or has been removed already.
  if (!list) return;
  while (!list->empty()) ReleaseSprite(*list->back());
  mListPool.Release(std::move(list));
  // Leaves the slot empty whatever the pool did with the pointer, so the next GenerateSubcell asks
  // for a list of its own.
  list.reset();
}

void DetailSprites::ReleaseSprite(SpriteObject& sprite) {
  const SpriteGroup& group = mSpriteGroups[static_cast<std::size_t>(sprite.groupIndex)];
  // The path is the pool's key, so the instance goes back under the name it was required with.
  // This and the list lookup need the sprite's fields and must run before they are reset.
  mObjectPool->Release(group.sprites[static_cast<std::size_t>(sprite.type)], sprite.obj.Get());
  if (auto* slot = ListSlot(sprite.gx, sprite.gy); slot && *slot) {
    SpriteList& list = **slot;
    // Searches from the back, where RemoveSubcell takes its sprites. The base of a reverse
    // iterator lies one element further on, so the iterator is advanced first to erase the element
    // that was found.
    if (auto it = std::find(list.rbegin(), list.rend(), &sprite); it != list.rend()) list.erase(std::next(it).base());
  }
  sprite.gx = -1;
  sprite.gy = -1;
  sprite.obj.Reset();
  auto it = std::find_if(mSprites.rbegin(), mSprites.rend(), [&](const auto& live) { return live.get() == &sprite; });
  if (it == mSprites.rend()) return;
  // Ownership is taken out before the entry is erased, which would otherwise destroy the sprite.
  // Once it is back in the pool, the caller's reference must not be used any more.
  std::unique_ptr<SpriteObject> owned = std::move(*it);
  mSprites.erase(std::next(it).base());
  mSpritePool.Release(std::move(owned));
}

// Works from the back, where each search in mSprites succeeds at once. The sub-cell lists are
// emptied but stay in their slots.
void DetailSprites::ReleaseAllSprites() {
  while (!mSprites.empty()) ReleaseSprite(*mSprites.back());
}

// ---- Units ----

void DetailSprites::OnShowNPC(std::int64_t npcID, float x, float z, float radius) {
  if (mInert) return;
  // Each call adds an entry, even for an id already present, and OnHideNPC removes one, so calls
  // must come in pairs. The reference stays valid through the loop because releasing sprites does
  // not touch mObjects.
  const DynamicObject& unit = mObjects.emplace_back(DynamicObject{npcID, x, z, radius});
  // Runs backwards because ReleaseSprite erases entry i: the entries that move down have been
  // tested already.
  for (std::size_t i = mSprites.size(); i-- > 0;) {
    SpriteObject& sprite = *mSprites[i];
    platform::SceneObject* instance = sprite.obj.Get();
    if (!instance) continue;
    const Vector3 position = instance->Transform().Position();
    if (unit.IntersectWithCircle(position.x, position.z, SpriteRadius(sprite))) ReleaseSprite(sprite);
  }
}

// Frees the place for later sprites but brings none back: sprites cleared by the unit return when
// their sub-cell is generated again.
void DetailSprites::OnHideNPC(std::int64_t npcID) {
  if (mInert) return;
  auto it = std::find_if(mObjects.begin(), mObjects.end(), [&](const DynamicObject& unit) { return unit.id == npcID; });
  if (it != mObjects.end()) mObjects.erase(it);
}

void DetailSprites::OnDestroy() {
  // ReleaseSprite uses the object pool, so live sprites are released before it is cleared. Without
  // a pool, Init did not get far enough to make any.
  if (mObjectPool) {
    ReleaseAllSprites();
    mObjectPool->Clear();
  }
  mSpritePool.Clear();
  // The material is this object's own copy, made in ComputeGroupSizes, and is released after the
  // sprites that draw with it have been returned.
  platform::AssetStore::Release(mSpriteMaterial.Get());
  mSpriteMaterial.Reset();
  mSprites.clear();
  mInert = true;
}

}  // namespace HRX::Map
