// The mini-games of the sample content, as the logic offers them to ./run --minigame: the name that opens each (its
// entry class, or the Lua entry module of a Lua game), the game's own name that opens it too, what it is in plain
// words and the levels that the content builds. Kept beside the content it describes (sample/content).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct MiniGameInfo {
  std::string_view entry;     // the name --minigame takes
  std::string_view gameName;  // the game's own name, which opens it too (empty when it is the entry)
  std::string_view what;
  std::int32_t firstLevel = 1;
  std::int32_t lastLevel = 1;
  std::vector<std::int32_t> extraLevels = {};  // levels built beyond the range
  bool lua = false;                            // opened through the mini-game Lua state
  bool anyLevel = false;                       // one board that takes any level number

  bool HasLevel(std::int32_t level) const;
  // "1 to 8", "1, 2, 3, 24", "any".
  std::string LevelsText() const;
};

std::span<const MiniGameInfo> MiniGameCatalogue();
// By entry or game name, letter case ignored; null for a name the content has no game of.
const MiniGameInfo* FindMiniGame(std::string_view name);
// "VezOziredEnter, RizudiZaruDidir, ...": every entry name, in the catalogue's order.
std::string MiniGameNames();

}  // namespace Game
