/*
 * Supplies the level rows, the weapon table and the single GameManager that the game's components
 * share. GetData turns the registry's levelNum into a row by clamping it and using the id minus
 * one as an index, so the table's order is part of the lookup. The weapon table works the same
 * way: a type number is its position, TypeOfTag finds that number from a scene tag, and DamageOf
 * turns it into damage.
 */
#include "minigames/arcade/zizizurozo/level_data.h"

#include <algorithm>

#include "platform/core/run_local.h"
#include "platform/render/display.h"

namespace mq::ZizizuRozo {
namespace {

// Rows must stay in id order without gaps, starting at 1, because GetData indexes by position and
// does not search for nLevelID. The row count must also match kLastLevel: extra rows would never
// be reached, and missing ones would let the index run past the end.
std::vector<Levels> MakeTable() {
  // id, seconds, size level, boss life, weapon count, weapon max level.
  static constexpr std::int32_t kRows[][6] = {
      {1, 25, 1, 150, 2, 2},   {2, 30, 1, 180, 3, 3},   {3, 25, 1, 200, 4, 4},   {4, 30, 1, 270, 4, 4},
      {5, 30, 2, 500, 5, 5},   {6, 25, 2, 450, 1, 2},   {7, 30, 2, 450, 2, 3},   {8, 30, 2, 500, 3, 4},
      {9, 30, 3, 600, 4, 5},   {10, 30, 4, 700, 5, 5},  {11, 30, 1, 1000, 6, 6}, {12, 30, 4, 750, 2, 4},
      {13, 30, 4, 1200, 3, 4}, {14, 30, 4, 2500, 4, 6}, {15, 30, 4, 2800, 5, 6}, {16, 30, 3, 1500, 6, 5},
      {17, 30, 2, 900, 3, 4},  {18, 30, 2, 2000, 7, 7}, {19, 30, 6, 2500, 5, 6}, {20, 30, 6, 2800, 3, 6},
      {21, 30, 2, 800, 4, 5},  {22, 30, 2, 1000, 3, 5}, {23, 30, 3, 1800, 5, 6}, {24, 30, 2, 2000, 8, 8},
      {25, 30, 2, 1700, 5, 6}, {26, 30, 2, 1500, 7, 7}, {27, 30, 2, 2000, 7, 7}, {28, 35, 2, 2000, 8, 7},
      {29, 35, 2, 2000, 6, 7}, {30, 35, 2, 1200, 5, 5}, {31, 35, 5, 5000, 6, 7}, {32, 35, 2, 878, 7, 7},
      {33, 35, 1, 800, 5, 5},  {34, 35, 1, 1100, 6, 6}, {35, 35, 2, 1800, 5, 5}, {36, 35, 2, 2000, 8, 8},
      {37, 35, 6, 600, 1, 4},  {38, 35, 1, 810, 7, 7},  {39, 35, 2, 1300, 5, 6}, {40, 35, 2, 2500, 8, 8},
      {41, 35, 1, 900, 5, 5},  {42, 35, 2, 500, 2, 5},  {43, 35, 2, 1800, 5, 6}, {44, 35, 3, 2600, 6, 7},
      {45, 35, 2, 1900, 5, 5}, {46, 35, 2, 1500, 6, 6}, {47, 40, 1, 900, 4, 4},  {48, 40, 4, 2800, 6, 6},
      {49, 40, 2, 2500, 5, 6}, {50, 40, 2, 2500, 7, 7}, {51, 40, 2, 2800, 6, 6}, {52, 40, 2, 2500, 6, 5},
      {53, 40, 2, 2200, 6, 6}, {54, 40, 2, 3300, 7, 7}, {55, 40, 2, 3000, 5, 7}, {56, 40, 2, 4000, 7, 7},
      {57, 40, 1, 1890, 6, 6}, {58, 40, 1, 900, 4, 3},  {59, 40, 1, 2025, 7, 5}, {60, 40, 2, 2200, 7, 5},
      {61, 40, 4, 2025, 4, 4}, {62, 40, 1, 2500, 6, 6}, {63, 40, 2, 3000, 7, 7}, {64, 40, 2, 4000, 8, 8},
  };
  std::vector<Levels> rows;
  rows.reserve(std::size(kRows));
  for (const auto& r : kRows) rows.emplace_back(r[0], r[1], r[2], r[3], r[4], r[5]);
  return rows;
}

platform::RunLocal<GameManager> g_manager;

}  // namespace

const std::vector<Levels>& LevelData::datalist() {
  // Built on the first call and constant from then on, so references handed out by GetData stay
  // valid.
  static const std::vector<Levels> table = MakeTable();
  return table;
}

int LevelData::ClampLevel(int levelId) { return std::clamp(levelId, kFirstLevel, kLastLevel); }

const Levels& LevelData::GetData() {
  // An id of 0 gives level 1 and an id of 70 gives level 64, which keeps the index below within 0
  // to 63.
  const int level = ClampLevel(GameManager::Getinstance().levelNum);
  return datalist()[static_cast<std::size_t>(level - 1)];
}

const std::array<WeaponType, kWeaponTypes>& WeaponTypes() {
  // The order must match the weaponlevel values, since the index is the type: entry 4 is Grenade,
  // whose objects fall in from size level 8 and count 50.
  static constexpr std::array<WeaponType, kWeaponTypes> kTypes = {{
      {"Bullet", "decoration", 1, 1, "没有子弹"},
      {"Grapeshot", "desert", 2, 3, "没有霰弹"},
      {"Darts", "decoration_scale", 4, 7, "没有飞镖"},
      {"SpikyBall", "wall_collider", 6, 10, "没有钉球"},
      {"Grenade", "loweffect", 8, 50, "没有手雷"},
      {"Bomb", "wall_ground", 10, 100, "没有炸弹"},
      {"Gun", "change_lod_now", 12, 150, "没有手枪"},
      {"Gasoline", "camera_collider", 14, 200, "没有汽油"},
  }};
  return kTypes;
}

std::optional<int> TypeOfTag(std::string_view tag) {
  const auto& types = WeaponTypes();
  for (int i = 0; i < kWeaponTypes; ++i) {
    // The match is exact and case-sensitive; "wall_ground" gives 5.
    if (types[static_cast<std::size_t>(i)].tag == tag) return i;
  }
  return std::nullopt;
}

int DamageOf(int type) {
  // Type 5 gives 100, while a number outside 0 to 7 comes back unchanged, so 12 gives 12 and -1
  // gives -1.
  if (type >= 0 && type < kWeaponTypes) return WeaponTypes()[static_cast<std::size_t>(type)].value;
  return type;
}

GameManager::GameManager() {
  // The screen size is read once, when the registry is constructed.
  vecScreen = {static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height())};
}

GameManager& GameManager::Getinstance() { return *g_manager; }

}  // namespace mq::ZizizuRozo
