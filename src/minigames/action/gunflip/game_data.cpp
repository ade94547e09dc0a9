/*
 * Expands a short table of level bands into one row per level at compile time and works out hit
 * damage from a table indexed by gun tier. Level ids and tiers start at 1, so each lookup
 * subtracts 1 after a range check. The damage and rage draws share one random source, so the order
 * of calls decides what a seeded run yields.
 */
#include "minigames/action/gunflip/game_data.h"

#include "platform/core/run_local.h"

namespace mq::ZedozeVezu {
namespace {

struct Band {
  std::int32_t first;
  std::int32_t last;
  std::int32_t gunId;
  std::int32_t totalCount;
};

// Runs of levels that share a tier and a cartridge count.
constexpr Band kBands[] = {
    {1, 10, 1, 80},   {11, 15, 2, 80},  {16, 16, 2, 90},  {17, 17, 2, 80},  {18, 20, 2, 90},  {21, 23, 3, 100},
    {24, 24, 3, 150}, {25, 27, 3, 100}, {28, 28, 3, 130}, {29, 30, 3, 140}, {31, 31, 4, 100}, {32, 32, 4, 130},
    {33, 33, 4, 100}, {34, 34, 4, 140}, {35, 35, 4, 120}, {36, 36, 4, 130}, {37, 37, 4, 110}, {38, 38, 4, 140},
    {39, 40, 4, 110}, {41, 41, 5, 150}, {42, 45, 5, 140}, {46, 46, 5, 120}, {47, 48, 5, 170},
};

struct Damage {
  std::int32_t headMin, headMax, bodyMin, bodyMax, step;
};
constexpr Damage kDamage[] = {
    {50, 69, 20, 29, 20}, {70, 89, 30, 39, 30}, {90, 109, 40, 49, 40}, {120, 139, 60, 69, 60}, {130, 149, 70, 79, 70},
};

// The bands must cover 1 to kLevelCount without a gap: a level left out would keep a zero row, and
// an id past the end would not compile. Level 12 lies in {11, 15, 2, 80} and becomes {12, 2, 80}
// at index 11.
constexpr std::array<Level, GameData::kLevelCount> BuildLevels() {
  std::array<Level, GameData::kLevelCount> rows{};
  for (const Band& band : kBands) {
    for (std::int32_t id = band.first; id <= band.last; ++id) rows[id - 1] = {id, band.gunId, band.totalCount};
  }
  return rows;
}
constexpr std::array<Level, GameData::kLevelCount> kLevels = BuildLevels();

platform::RunLocal<platform::Random> g_random;

// Both ends included.
std::int32_t Draw(std::int32_t min, std::int32_t max) { return GameData::Rng().Range(min, max + 1); }

}  // namespace

const std::array<Level, GameData::kLevelCount>& GameData::levelData() { return kLevels; }

std::optional<Level> GameData::Row(std::int32_t levelId) {
  if (levelId < 1 || levelId > kLevelCount) return std::nullopt;
  return kLevels[static_cast<std::size_t>(levelId - 1)];
}

std::int32_t GameData::GetGunAtk(std::int32_t gunId, AttackPlace place, bool rage, std::int32_t hitCount) {
  if (gunId < 1 || gunId > 5) return 0;
  const Damage& rule = kDamage[gunId - 1];
  // Counts below 1 are treated as a first hit. Tier 2, head, third hit, in rage: 70 to 89, plus 2
  // * 30, plus 30, gives 160 to 179.
  const std::int32_t n = hitCount > 1 ? hitCount : 1;
  const bool head = place != AttackPlace::Body;
  std::int32_t damage = head ? Draw(rule.headMin, rule.headMax) : Draw(rule.bodyMin, rule.bodyMax);
  damage += (n - 1) * rule.step;
  if (rage) damage += rule.step;
  return damage;
}

std::int32_t GameData::RageDraw() { return Draw(0, 99); }

bool GameData::IsRage() { return RageDraw() > 70; }

platform::Random& GameData::Rng() { return *g_random; }

}  // namespace mq::ZedozeVezu
