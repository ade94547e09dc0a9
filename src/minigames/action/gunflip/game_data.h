// The gun-flip shooter's built-in game data: one row per level (gun tier and cartridges), the interval of enemy
// attacks, and the damage rule of a hit. Compiled in; nothing is read from a file. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/random.h"

namespace mq::ZedozeVezu {

struct Level {
  std::int32_t LevelId = 0;
  std::int32_t GunId = 0;       // the gun tier, 1 to 5
  std::int32_t TotalCount = 0;  // every cartridge of the level, the first magazine included
};

enum class AttackPlace : std::int32_t { Head = 1, Body = 2 };

class GameData {
 public:
  static constexpr int kLevelCount = 48;
  static constexpr float EnemyAtkInterval = 2.5f;  // seconds between two attack checks of an attacking enemy

  // Row i belongs to level i + 1.
  static const std::array<Level, kLevelCount>& levelData();
  // The row of a level id; none outside 1 to 48.
  static std::optional<Level> Row(std::int32_t levelId);

  // The damage of a hit: a random base in the tier's range for the place, plus a step for every hit of this bullet
  // time after the first, plus one step more in a rage. Tiers outside 1 to 5 deal 0 without drawing.
  static std::int32_t GetGunAtk(std::int32_t gunId, AttackPlace place, bool rage, std::int32_t hitCount);
  // 29 chances in 100: a random integer from 0 to 99 above 70.
  static bool IsRage();
  // A uniformly random integer from 0 to 99, the draw behind IsRage.
  static std::int32_t RageDraw();

  // The game's random source; tests seed it.
  static platform::Random& Rng();
};

}  // namespace mq::ZedozeVezu
