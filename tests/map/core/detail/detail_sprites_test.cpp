#include "map/core/detail/detail_sprites.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "detail_sprites_writer.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map_runtime_fixture.h"
#include "platform/core/binary_io.h"
#include "platform/core/console.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "support/client_test.h"
#include "template_resources.h"

namespace {

using namespace HRX::Map;
using hrx::test::TemplateResources;
using platform::Rect;
using platform::SceneObject;
using platform::Vector3;

constexpr const char* kSpritePath = "maps/small/DetailSprites1.bytes";
constexpr const char* kSpawnPath = "maps/small/DetailSpawnPoints1.bytes";
constexpr const char* kScalePath = "maps/config/keep_decoration_size.asset";

// The sprite file, field by field in its stored order.
struct SpriteFile {
  std::vector<std::vector<std::string>> groups{{"detail/grass", "detail/flower", "detail/stone"}};
  float alpha0 = 18;
  float alpha1 = 17;
  bool crossfading = true;
  bool updateScale = true;
  std::int32_t rows = 1;
  std::int32_t cols = 1;
  float tileSize = 20;
  float gridSize = 10;
  std::vector<std::uint8_t> groupIndices = {0, 0, 0, 0};

  platform::Bytes Write() const {
    platform::BinaryWriter w;
    w.WriteI32(1);
    w.WriteI32(0);
    w.WriteI32(static_cast<std::int32_t>(groups.size()));
    for (const auto& group : groups) {
      w.WriteI32(static_cast<std::int32_t>(group.size()));
      for (const std::string& path : group) {
        w.WriteI32(static_cast<std::int32_t>(path.size()));
        w.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size()));
      }
    }
    w.WriteF32(alpha0);
    w.WriteF32(alpha1);
    w.WriteU8(crossfading ? 1 : 0);
    w.WriteU8(updateScale ? 1 : 0);
    w.WriteI32(0);  // a string nobody reads
    w.WriteI32(rows);
    w.WriteI32(cols);
    w.WriteF32(tileSize);
    w.WriteF32(gridSize);
    w.WriteI32(5);
    w.WriteBytes(groupIndices);
    return w.Take();
  }
};

// The spawn points: sub-cell (0, 0) has keys 0 and 3, (1, 1) keys 2 and 5, the other two none.
struct SpawnFile {
  std::vector<std::int32_t> offsets = {0, -1, -1, 3};
  std::vector<std::uint8_t> keys = {2, 0, 3, 2, 2, 5};

  platform::Bytes Write() const {
    platform::BinaryWriter w;
    w.WriteI32(1);
    w.WriteI32(0);
    w.WriteI32(static_cast<std::int32_t>(offsets.size()));
    for (std::int32_t offset : offsets) w.WriteI32(offset);
    w.WriteI32(static_cast<std::int32_t>(keys.size()));
    w.WriteBytes(keys);
    return w.Take();
  }
};

class DetailSpritesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    MapModuleResourceMgr::SetResourceManagerImpl(&resources);
    material = &platform::Material::Create(*platform::Shader::Find("UI/Default"), "detail");
    // A 0.4 x 0.8 quad on a child: radius 0.4. The stone is twice as wide by its own scale.
    MakeTemplate("detail/grass", 1);
    MakeTemplate("detail/flower", 1);
    MakeTemplate("detail/stone", 2);
    resources.files[kSpritePath] = sprite.Write();
    resources.files[kSpawnPath] = spawn.Write();
    map = std::make_unique<Map>("small", Vector3{0, 0, 0}, false, nullptr);
  }

  void TearDown() override {
    sprites.OnDestroy();
    map.reset();
    MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    ClientTest::TearDown();
  }

  void MakeTemplate(const std::string& path, float scale) {
    SceneObject& root = SceneObject::Create(path);
    root.Transform().SetLocalScale({scale, scale, scale});
    SceneObject& quad = SceneObject::Create("Quad", &root.Transform());
    auto& renderer = quad.AddComponent<platform::SpriteRenderer>();
    auto& texture = platform::Texture::Create(40, 80);
    renderer.sprite = &platform::Sprite::Create(texture, {0, 0, 40, 80});
    renderer.material = material;
    root.SetActive(false);
    resources.prefabs[path] = &root;
  }

  void Init(bool withScale = false) {
    resources.files[kSpritePath] = sprite.Write();
    resources.files[kSpawnPath] = spawn.Write();
    if (withScale) resources.assets[kScalePath] = &scaleConfig;
    sprites.Init(kSpritePath, kSpawnPath, withScale ? &scaleConfig : nullptr);
  }

  static void SetHeight(float height) { MapCameraMgr::MoveCamera({0, height, 0}, true); }

  // One frame of the map's late update at a camera height and viewport.
  void Frame(float height, const Rect& viewport = {0, 0, 20, 20}) {
    SetHeight(height);
    map->originalViewport = viewport;
    sprites.Update();
  }

  float Alpha() const { return sprites.spriteMaterial()->GetFloat("_SpriteAlpha"); }

  std::vector<std::string> SpritePaths() const {
    std::vector<std::string> paths;
    for (const auto& s : sprites.sprites()) paths.push_back(sprites.spriteGroups()[s->groupIndex].sprites[s->type]);
    return paths;
  }

  TemplateResources resources;
  SpriteFile sprite;
  SpawnFile spawn;
  KeepScaleConfig scaleConfig;  // 15 to 18 m
  platform::Material* material = nullptr;
  std::unique_ptr<Map> map;
  DetailSprites sprites;
};

TEST_F(DetailSpritesTest, KeysPlaceSpritesInTheirSubcells) {
  Init();
  ASSERT_FALSE(sprites.inert());
  EXPECT_EQ(sprites.horizontalGridCount(), 2);
  EXPECT_FLOAT_EQ(sprites.alpha0Height(), 18);
  Frame(10);

  // Positions and choices worked out by hand from the placement tables.
  struct Expected {
    const char* path;
    float x;
    float z;
    int gx;
    int gy;
  };
  const Expected expected[] = {{"detail/flower", 7.027635f, 3.136581f, 0, 0},
                               {"detail/flower", 6.770861f, 9.111406f, 0, 0},
                               {"detail/grass", 17.216322f, 16.722054f, 1, 1},
                               {"detail/flower", 14.248720f, 19.742252f, 1, 1}};
  ASSERT_EQ(sprites.sprites().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DetailSprites::SpriteObject& s = *sprites.sprites()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(SpritePaths()[i], expected[i].path);
    EXPECT_EQ(s.gx, expected[i].gx);
    EXPECT_EQ(s.gy, expected[i].gy);
    EXPECT_EQ(s.groupIndex, 0);
    const Vector3 p = s.obj->Transform().Position();
    EXPECT_NEAR(p.x, expected[i].x, 1e-4);
    EXPECT_NEAR(p.z, expected[i].z, 1e-4);
    EXPECT_TRUE(s.obj->ActiveSelf());
  }
  // Sub-cells with a negative offset get a list and nothing in it.
  ASSERT_NE(sprites.SubcellList(1, 0), nullptr);
  EXPECT_TRUE(sprites.SubcellList(1, 0)->empty());
  EXPECT_EQ(sprites.SubcellList(0, 0)->size(), 2u);

  // Every instance draws with the one copy of the first template's material.
  ASSERT_NE(sprites.spriteMaterial(), nullptr);
  EXPECT_NE(sprites.spriteMaterial(), material);
  for (const auto& s : sprites.sprites()) {
    EXPECT_EQ(s->obj->GetComponentInChildren<platform::Renderer>(true)->material.Get(), sprites.spriteMaterial());
  }
  EXPECT_FLOAT_EQ(sprites.spriteGroups()[0].spriteRadius[0], 0.4f);
  EXPECT_FLOAT_EQ(sprites.spriteGroups()[0].spriteRadius[2], 0.8f);
  EXPECT_FLOAT_EQ(sprites.spriteGroups()[0].spriteBaseScale[2], 2);
}

// The choice scales a value below 1 by one less than the group's size, so the last sprite of a group needs a value of
// exactly 1: stored maps rely on that choice staying as it is.
TEST_F(DetailSpritesTest, TheLastSpriteOfAGroupIsAlmostNeverChosen) {
  sprite.groups = {{"detail/grass", "detail/stone"}};
  Init();
  Frame(10);
  ASSERT_EQ(sprites.sprites().size(), 4u);
  for (const auto& s : sprites.sprites()) EXPECT_EQ(s->type, 0);
}

// Key 30 in sub-cell (6, 5) of tile (6, 3) has the placement value 1, the one value that picks a group's last sprite.
TEST_F(DetailSpritesTest, AValueOfExactlyOneChoosesTheLastSprite) {
  EXPECT_EQ(DetailSprites::PlacementValue(6, 3, 6, 5, 30), 1.0f);
  sprite.rows = 4;
  sprite.cols = 7;
  sprite.tileSize = 18;
  sprite.gridSize = 1;
  sprite.groupIndices.assign(18 * 18 * 4 * 7, 0);
  spawn.offsets.assign(sprite.groupIndices.size(), -1);
  const int gx = 6 * 18 + 6;
  const int gy = 3 * 18 + 5;
  spawn.offsets[static_cast<std::size_t>(gx + gy * 7 * 18)] = 0;
  spawn.keys = {1, 30};
  Init();
  Frame(10, {static_cast<float>(gx) + 0.25f, static_cast<float>(gy) + 0.25f, 0.5f, 0.5f});
  ASSERT_EQ(sprites.sprites().size(), 1u);
  EXPECT_EQ(sprites.sprites()[0]->type, 2);
  EXPECT_EQ(SpritePaths()[0], "detail/stone");
}

TEST_F(DetailSpritesTest, PlacementValuesStayBetweenZeroAndOne) {
  float lowest = 1;
  float highest = 0;
  for (int c = 0; c < 256; ++c) {
    for (int t : {0, 39}) {
      const float v = DetailSprites::PlacementValue(t, 39 - t, 17, 0, c);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LE(highest, 1);
  EXPECT_LT(lowest, 0.1f);
  EXPECT_GT(highest, 0.9f);
}

TEST_F(DetailSpritesTest, FadeFollowsTheCameraBetweenTheTwoHeights) {
  Init();
  struct Case {
    float height;
    float alpha;
    std::size_t sprites;
  };
  // At exactly the upper height the sprites stay, fully clear; a hair above they all go.
  const Case cases[] = {{10, 1, 4}, {17, 1, 4}, {17.5f, 0.5f, 4}, {18, 0, 4}, {18.001f, 0, 0}, {16, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Frame(c.height);
    EXPECT_EQ(sprites.sprites().size(), c.sprites);
    EXPECT_FLOAT_EQ(Alpha(), c.alpha);
  }
  // Climbing above released the sprites into the pools; coming down took them back.
  EXPECT_EQ(resources.instancesMade, 4);
}

TEST_F(DetailSpritesTest, ClimbingAboveKeepsTheEmptiedListsAndForgetsTheViewport) {
  Init();
  Frame(10);
  Frame(19);
  EXPECT_TRUE(sprites.sprites().empty());
  ASSERT_NE(sprites.SubcellList(0, 0), nullptr);
  EXPECT_TRUE(sprites.SubcellList(0, 0)->empty());
  EXPECT_EQ(sprites.lastUpdateViewport(), (Rect{-10000, -10000, 0, 0}));
  EXPECT_EQ(sprites.IdleSpriteObjects(), 4u);
  EXPECT_TRUE(sprites.HasCachedInstance("detail/flower"));
}

TEST_F(DetailSpritesTest, WithoutCrossfadingTheMaterialIsLeftAlone) {
  sprite.crossfading = false;
  Init();
  Frame(17.5f);
  EXPECT_EQ(sprites.sprites().size(), 4u);
  EXPECT_FALSE(sprites.spriteMaterial()->HasProperty("_SpriteAlpha"));
}

TEST_F(DetailSpritesTest, EqualFadeHeightsSwitchAtOnce) {
  sprite.alpha0 = 17;
  sprite.alpha1 = 17;
  Init();
  struct Case {
    float height;
    float alpha;
    std::size_t sprites;
  };
  const Case cases[] = {{16, 1, 4}, {17, 1, 4}, {17.001f, 0, 0}, {16.5f, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Frame(c.height);
    EXPECT_EQ(sprites.sprites().size(), c.sprites);
    EXPECT_FLOAT_EQ(Alpha(), c.alpha);
  }
}

// Only the first template the file lists lends the shared material. When it cannot be loaded the sprites draw with
// their own materials and nothing fades, even though later templates load.
TEST_F(DetailSpritesTest, AMissingFirstTemplateLendsNoMaterial) {
  sprite.groups = {{"detail/missing"}, {"detail/grass", "detail/flower", "detail/stone"}};
  sprite.groupIndices = {1, 1, 1, 1};
  Init();
  Frame(17.5f);
  ASSERT_EQ(sprites.sprites().size(), 4u);
  EXPECT_EQ(sprites.spriteMaterial(), nullptr);
  for (const auto& s : sprites.sprites()) {
    EXPECT_EQ(s->obj->GetComponentInChildren<platform::Renderer>(true)->material.Get(), material);
  }
  EXPECT_FALSE(material->HasProperty("_SpriteAlpha"));
  // The missing template still has its entries, with the neutral scale and no radius.
  EXPECT_FLOAT_EQ(sprites.spriteGroups()[0].spriteBaseScale[0], 1);
  EXPECT_FLOAT_EQ(sprites.spriteGroups()[0].spriteRadius[0], 0);
}

// A viewport far larger than the map, or far off it, only visits the sub-cells that lie on the map.
TEST_F(DetailSpritesTest, AViewportFarBeyondTheMapVisitsOnlyTheMap) {
  Init();
  Frame(10, {-1e7f, -1e7f, 2e7f, 2e7f});
  EXPECT_EQ(sprites.sprites().size(), 4u);
  Frame(10, {1e7f, 1e7f, 10, 10});
  EXPECT_TRUE(sprites.sprites().empty());
  EXPECT_EQ(sprites.IdleLists(), 4u);
}

TEST_F(DetailSpritesTest, SpritesScaleWithTheCameraHeight) {
  Init(true);
  Frame(16);
  // Without a map camera the field-of-view term is 1: the factor grows with the height from 1 at 18 m.
  EXPECT_FLOAT_EQ(sprites.scaleFactorAtCameraHeight(), 16.0f / 18);
  for (const auto& s : sprites.sprites()) {
    const float base = sprites.spriteGroups()[0].spriteBaseScale[s->type];
    EXPECT_FLOAT_EQ(s->obj->Transform().LocalScale().x, base * 16 / 18);
  }
  Frame(17);
  EXPECT_FLOAT_EQ(sprites.sprites()[0]->obj->Transform().LocalScale().y, 17.0f / 18);
  // Below the scaling range the updater has nothing to say and the scale stays.
  Frame(10);
  EXPECT_FLOAT_EQ(sprites.scaleFactorAtCameraHeight(), 17.0f / 18);
  EXPECT_FLOAT_EQ(sprites.sprites()[0]->obj->Transform().LocalScale().z, 17.0f / 18);
}

TEST_F(DetailSpritesTest, WithoutScaleUpdatingTheTemplateScaleStays) {
  sprite.updateScale = false;
  Init(true);
  Frame(16);
  for (const auto& s : sprites.sprites()) {
    EXPECT_FLOAT_EQ(s->obj->Transform().LocalScale().x, sprites.spriteGroups()[0].spriteBaseScale[s->type]);
  }
}

TEST_F(DetailSpritesTest, UnitsPushSpritesAway) {
  Init();
  Frame(10);
  const Vector3 first = sprites.sprites()[0]->obj->Transform().Position();
  // Radius 0 on the exact spot still touches the sprite's own circle.
  sprites.OnShowNPC(7, first.x, first.z, 0);
  ASSERT_EQ(sprites.sprites().size(), 3u);
  EXPECT_EQ(sprites.SubcellList(0, 0)->size(), 1u);
  EXPECT_EQ(sprites.IdleSpriteObjects(), 1u);
  EXPECT_TRUE(sprites.HasCachedInstance("detail/flower"));

  // Hiding the unit brings nothing back by itself...
  sprites.OnHideNPC(7);
  sprites.OnHideNPC(99);
  EXPECT_TRUE(sprites.dynamicObjects().empty());
  Frame(10);
  EXPECT_EQ(sprites.sprites().size(), 3u);
  // ...but the sub-cell comes back whole once it has left the view and returned.
  Frame(10, {10, 10, 5, 5});
  Frame(10);
  EXPECT_EQ(sprites.sprites().size(), 4u);

  // While a unit stands there, a regenerated sub-cell leaves its spot empty.
  sprites.OnShowNPC(8, 17.216322f, 16.722054f, 0.5f);
  EXPECT_EQ(sprites.SubcellList(1, 1)->size(), 1u);
  Frame(10, {0, 0, 5, 5});
  Frame(10);
  EXPECT_EQ(sprites.SubcellList(1, 1)->size(), 1u);
  EXPECT_EQ(sprites.sprites().size(), 3u);
}

TEST_F(DetailSpritesTest, DynamicObjectCirclesMeetWhenTheyTouch) {
  const DetailSprites::DynamicObject unit{1, 0, 0, 1};
  EXPECT_TRUE(unit.IntersectWithCircle(2, 0, 1));
  EXPECT_TRUE(unit.IntersectWithCircle(0, 0, 0));
  EXPECT_FALSE(unit.IntersectWithCircle(2.001f, 0, 1));
  EXPECT_FALSE(unit.IntersectWithCircle(1.5f, 1.5f, 1));
}

TEST_F(DetailSpritesTest, SubcellsLeavingTheViewGoBackToThePools) {
  Init();
  Frame(10);
  ASSERT_EQ(sprites.sprites().size(), 4u);
  // Only sub-cell (0, 0) stays in view.
  Frame(10, {1, 1, 5, 5});
  EXPECT_EQ(sprites.sprites().size(), 2u);
  EXPECT_EQ(sprites.SubcellList(1, 1), nullptr);
  EXPECT_EQ(sprites.IdleLists(), 3u);
  EXPECT_EQ(sprites.IdleSpriteObjects(), 2u);
  // Coming back reuses the lists, the records and the instances.
  Frame(10);
  EXPECT_EQ(sprites.sprites().size(), 4u);
  EXPECT_EQ(sprites.IdleLists(), 0u);
  EXPECT_EQ(sprites.IdleSpriteObjects(), 0u);
  EXPECT_EQ(resources.instancesMade, 4);

  // The same viewport again does no sub-cell work, so nothing refreshes the fade either; a new sub-cell does.
  sprites.spriteMaterial()->SetFloat("_SpriteAlpha", 0.25f);
  Frame(10);
  EXPECT_FLOAT_EQ(Alpha(), 0.25f);
  Frame(10, {0, 0, 19, 19});
  EXPECT_FLOAT_EQ(Alpha(), 0.25f);  // the same sub-cells
  Frame(10, {-30, -30, 5, 5});
  Frame(10);
  EXPECT_FLOAT_EQ(Alpha(), 1);
}

TEST_F(DetailSpritesTest, DestroyingReleasesEverything) {
  Init();
  Frame(10);
  std::vector<platform::Handle<SceneObject>> instances;
  for (const auto& s : sprites.sprites()) instances.emplace_back(s->obj);
  platform::Handle<platform::Material> copy = sprites.spriteMaterial();
  sprites.OnDestroy();
  StepFrame();
  EXPECT_TRUE(sprites.sprites().empty());
  EXPECT_FALSE(sprites.HasCachedInstance("detail/flower"));
  for (const auto& instance : instances) EXPECT_FALSE(instance);
  EXPECT_FALSE(copy);
  // A destroyed instance no longer reacts.
  sprites.OnShowNPC(1, 0, 0, 100);
  EXPECT_TRUE(sprites.dynamicObjects().empty());
}

// Files that the grid or the placement tables cannot cover leave the sprites out instead of reading past an array.
TEST_F(DetailSpritesTest, FilesBeyondTheTablesLeaveTheSpritesInert) {
  // Whatever the files say, an inert instance makes nothing and hears no unit.
  // A missing sprite file is an ordinary map without detail sprites and says nothing; a damaged one says why.
  const auto expectInert = [&](const std::optional<platform::Bytes>& spriteBytes, const platform::Bytes& spawnBytes) {
    if (spriteBytes) {
      resources.files[kSpritePath] = *spriteBytes;
    } else {
      resources.files.erase(kSpritePath);
    }
    resources.files[kSpawnPath] = spawnBytes;
    const std::uint64_t errorsBefore = platform::Console::Count(platform::LogType::kError);
    DetailSprites inert;
    inert.Init(kSpritePath, kSpawnPath, nullptr);
    EXPECT_TRUE(inert.inert());
    EXPECT_EQ(platform::Console::Count(platform::LogType::kError) - errorsBefore, spriteBytes ? 1u : 0u);
    SetHeight(10);
    map->originalViewport = {0, 0, 20, 20};
    inert.Update();
    inert.OnShowNPC(1, 5, 5, 1);
    EXPECT_TRUE(inert.sprites().empty());
    EXPECT_TRUE(inert.dynamicObjects().empty());
    inert.OnDestroy();
  };
  struct Case {
    const char* name;
    void (*damage)(SpriteFile&, SpawnFile&);
  };
  const Case cases[] = {
      {"41 rows",
       [](SpriteFile& f, SpawnFile&) {
         f.rows = 41;
         f.groupIndices.assign(4 * 41, 0);
       }},
      {"41 columns",
       [](SpriteFile& f, SpawnFile&) {
         f.cols = 41;
         f.groupIndices.assign(4 * 41, 0);
       }},
      {"negative rows", [](SpriteFile& f, SpawnFile&) { f.rows = -1; }},
      {"19 sub-cells a side",
       [](SpriteFile& f, SpawnFile&) {
         f.tileSize = 19;
         f.gridSize = 1;
         f.groupIndices.assign(19 * 19, 0);
       }},
      {"grid larger than the tile", [](SpriteFile& f, SpawnFile&) { f.gridSize = 30; }},
      {"grid size 0", [](SpriteFile& f, SpawnFile&) { f.gridSize = 0; }},
      {"group indices short of the grid", [](SpriteFile& f, SpawnFile&) { f.groupIndices.pop_back(); }},
      {"spawn offsets short of the grid", [](SpriteFile&, SpawnFile& s) { s.offsets.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteFile file;
    SpawnFile points;
    c.damage(file, points);
    expectInert(file.Write(), points.Write());
  }
  {
    SCOPED_TRACE("missing sprite file");
    expectInert(std::nullopt, spawn.Write());
  }
  {
    SCOPED_TRACE("sprite count past the end");
    platform::Bytes bytes = sprite.Write();
    bytes[13] = 0x7f;  // the first group's sprite count, bytes 12 to 15
    expectInert(bytes, spawn.Write());
  }
  {
    SCOPED_TRACE("spawn file cut short");
    platform::Bytes bytes = spawn.Write();
    bytes.resize(bytes.size() - 3);
    expectInert(sprite.Write(), bytes);
  }
}

TEST_F(DetailSpritesTest, TheLargestGridTheTablesCoverIsAccepted) {
  sprite.rows = 40;
  sprite.cols = 40;
  sprite.tileSize = 18;
  sprite.gridSize = 1;
  sprite.groupIndices.assign(18 * 18 * 40 * 40, 0);
  spawn.offsets.assign(sprite.groupIndices.size(), -1);
  spawn.offsets.back() = 0;  // the far corner
  spawn.keys = {1, 4};
  Init();
  ASSERT_FALSE(sprites.inert());
  Frame(10, {719.5f, 719.5f, 0.25f, 0.25f});
  ASSERT_EQ(sprites.sprites().size(), 1u);
  EXPECT_EQ(sprites.sprites()[0]->gx, 719);
  EXPECT_EQ(sprites.sprites()[0]->gy, 719);
}

TEST_F(DetailSpritesTest, SubcellsWithBadKeysOrGroupsAreSkipped) {
  // (0, 0): keys past the key bytes; (1, 0): offset past the key bytes; (0, 1): a group the file lacks;
  // (1, 1): an empty group. Only the last, fixed up below, may hold sprites.
  sprite.groups = {{"detail/grass"}, {}};
  sprite.groupIndices = {0, 0, 5, 1};
  spawn.offsets = {4, 9, 0, 0};
  spawn.keys = {2, 0, 3, 9, 200};
  Init();
  ASSERT_FALSE(sprites.inert());
  Frame(10);
  EXPECT_TRUE(sprites.sprites().empty());
  for (int g = 0; g < 4; ++g) {
    ASSERT_NE(sprites.SubcellList(g % 2, g / 2), nullptr);
    EXPECT_TRUE(sprites.SubcellList(g % 2, g / 2)->empty());
  }

  // The same keys with a real group everywhere: the sub-cells whose keys fit make their sprites, the others stay
  // empty.
  sprite.groupIndices = {0, 0, 0, 0};
  resources.files[kSpritePath] = sprite.Write();
  DetailSprites fixed;
  fixed.Init(kSpritePath, kSpawnPath, nullptr);
  fixed.Update();
  EXPECT_EQ(fixed.sprites().size(), 4u);  // (0, 1) and (1, 1) share the two keys at offset 0
  EXPECT_TRUE(fixed.SubcellList(0, 0)->empty());
  EXPECT_TRUE(fixed.SubcellList(1, 0)->empty());
  EXPECT_EQ(fixed.SubcellList(1, 1)->size(), 2u);
  fixed.OnDestroy();
}

TEST_F(DetailSpritesTest, WithoutSpawnPointsNoSpriteIsMade) {
  resources.files.erase(kSpawnPath);
  sprites.Init(kSpritePath, kSpawnPath, nullptr);
  EXPECT_FALSE(sprites.inert());
  Frame(10);
  EXPECT_TRUE(sprites.sprites().empty());
  EXPECT_NE(sprites.SubcellList(0, 0), nullptr);
  // Both files were given back after reading, the missing one too.
  EXPECT_EQ(std::count(resources.unloads.begin(), resources.unloads.end(), kSpawnPath), 1);
  EXPECT_EQ(std::count(resources.unloads.begin(), resources.unloads.end(), kSpritePath), 1);
}

// The map writer lays both files out as the hand-written ones above.
TEST(DetailSpritesWriterTest, WritesTheFilesFieldByField) {
  const SpriteFile sprite;
  const SpawnFile spawn;
  HRX::Map::tools::DetailSpritesFiles files;
  files.groups = sprite.groups;
  files.rows = sprite.rows;
  files.cols = sprite.cols;
  files.tileSize = sprite.tileSize;
  files.gridSize = sprite.gridSize;
  files.groupIndices = sprite.groupIndices;
  files.keyOffsets = spawn.offsets;
  files.keys = spawn.keys;
  EXPECT_EQ(files.WriteSprites(), sprite.Write());
  EXPECT_EQ(files.WriteSpawnPoints(), spawn.Write());
}

// The sample's description becomes one group byte and one key offset per sub-cell, each offset at a key count whose
// keys lie inside the key bytes; a grid the placement tables cannot cover is refused.
TEST(DetailSpritesWriterTest, BuildsOneEntryPerSubcellWithinTheTables) {
  const auto files = HRX::Map::tools::BuildSampleDetailSprites(
      R"({"size": [50, 30], "seed": 7, "detail_sprites": {"groups": [["a"], ["b", "c"]], "alpha_heights": [18, 17],
          "tile": 20, "grid": 5, "keys_per_cell": [1, 3], "bare_share": 0.25}})");
  ASSERT_TRUE(files);
  EXPECT_EQ(files->cols, 3);
  EXPECT_EQ(files->rows, 2);
  const std::size_t subcells = 3u * 2u * 4u * 4u;
  ASSERT_EQ(files->groupIndices.size(), subcells);
  ASSERT_EQ(files->keyOffsets.size(), subcells);
  int bare = 0;
  for (std::size_t i = 0; i < subcells; ++i) {
    EXPECT_LT(files->groupIndices[i], 2);
    const std::int32_t offset = files->keyOffsets[i];
    if (offset < 0) {
      ++bare;
      continue;
    }
    ASSERT_LT(static_cast<std::size_t>(offset), files->keys.size());
    const int count = files->keys[static_cast<std::size_t>(offset)];
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
    EXPECT_LE(static_cast<std::size_t>(offset) + 1 + static_cast<std::size_t>(count), files->keys.size());
  }
  EXPECT_GT(bare, 0);
  EXPECT_LT(bare, static_cast<int>(subcells));

  EXPECT_FALSE(HRX::Map::tools::BuildSampleDetailSprites(R"({"size": [50, 30], "seed": 7})"));
  EXPECT_THROW(HRX::Map::tools::BuildSampleDetailSprites(
                   R"({"size": [50, 30], "seed": 7, "detail_sprites": {"groups": [["a"]], "alpha_heights": [18, 17],
                       "tile": 20, "grid": 1, "keys_per_cell": [1, 3]}})"),
               platform::FormatError);
}

// The map loads its detail sprites from its data folder, updates them late in the frame and drops them on unload.
class MapDetailSpritesTest : public hrx::test::MapRuntimeTest {};

TEST_F(MapDetailSpritesTest, TheMapLoadsUpdatesAndUnloadsItsDetailSprites) {
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
  PutMap("small", *hrx::test::SmallMap(500, 500));
  resources.files[kSpritePath] = SpriteFile{}.Write();
  resources.files[kSpawnPath] = SpawnFile{}.Write();
  InitCameras(10);
  Map* map = MapManager::LoadMap("small");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->detailSprites(), nullptr);
  DetailSprites& sprites = *map->detailSprites();
  EXPECT_FALSE(sprites.inert());
  EXPECT_NE(std::find(resources.loads.begin(), resources.loads.end(), kSpritePath), resources.loads.end());
  EXPECT_NE(std::find(resources.loads.begin(), resources.loads.end(), kSpawnPath), resources.loads.end());
  // The scale configuration of the tile-object layers, from the module's configuration folder.
  EXPECT_NE(std::find(resources.resourceLoads.begin(), resources.resourceLoads.end(), kScalePath),
            resources.resourceLoads.end());

  // Templates are missing here, so the sub-cells get their lists and no sprites. The camera goes below the sample
  // setting's lowest height, where the sprites show.
  MapCameraMgr::set_currentMinimumHeight(0);
  MapCameraMgr::MoveCamera({10, 10, 10}, true);
  map->originalViewport = {0, 0, 20, 20};
  map->LateUpdate();
  EXPECT_EQ(sprites.lastUpdateViewport(), (Rect{0, 0, 20, 20}));
  EXPECT_NE(sprites.SubcellList(0, 0), nullptr);

  MapManager::UnloadMap("small");
  EXPECT_EQ(Map::currentMap(), nullptr);
}

TEST_F(MapDetailSpritesTest, AMapWithoutSpriteFilesHasInertSprites) {
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
  PutMap("small", *hrx::test::SmallMap(500, 500));
  InitCameras(10);
  Map* map = MapManager::LoadMap("small");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->detailSprites(), nullptr);
  EXPECT_TRUE(map->detailSprites()->inert());
  map->LateUpdate();
  MapManager::UnloadMap("small");
}

}  // namespace
