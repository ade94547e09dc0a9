/*
 * Holds the fixed table of mini-games and answers questions about it: by name, by level and as
 * text for messages. Games builds the table on first use and it never changes afterwards, so the
 * pointers and spans handed out stay valid while the program runs. FindMiniGame walks it in order
 * and takes the first match.
 */
#include "sample/logic/minigame_catalogue.h"

#include <algorithm>

namespace Game {

namespace {

// Only A to Z are folded; other bytes compare as they are, whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  // Sizes are compared first, as std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

const std::vector<MiniGameInfo>& Games() {
  // Fields go by position: after the level range come the extra levels, lua and anyLevel, so "{},
  // true" marks a Lua game without extra levels.
  static const std::vector<MiniGameInfo> games = {
      {"VezOziredEnter", "VezOzired", "Slide away: tap a block to slide it off the board", 1, 8},
      {"VezevAziririveEnter", "VezevAziririve", "Saw cut: cut the marked shape out of a board with a saw", 1, 4},
      {"VaRudUdEnter", "VaRudUd", "Block the thief: close the roads until the thief cannot move", 1, 3},
      {"VuUrgentPursuitEnter", "VuUrgentPursuit", "Police chase: move the police to corner the thief", 1, 3},
      {"mqKRTHuoChaiRenEnter", "KRTHuoChaiRen", "Stick figure: draw one line that brings the figure to its goal", 1, 3},
      {"SaveDogEnter", "SaveDog", "Save the dog: draw a wall that keeps the bees off the dog", 1, 2},
      {"ZazudoviZidaviEnter", "ZazudoviZidavi", "Throw and teleport: throw a weapon and jump to where it lands", 1, 4},
      {"RizudiZaruDidir", "ZedozeVezu", "Flip shot: flip the gun with each shot and hit the enemies", 1, 4},
      {"VuvozIvarIrezovoEnter", "VuvozIvarIrezovo", "Road builder: pick up parts and race a vehicle to the end", 1, 3},
      {"ZizizuRozoEnter", "ZizizuRozo", "Black hole: steer a hole that grows by swallowing a town", 1, 3, {24}},
      {"RidoDevodEnter", "RidoDevod", "Ring tower: bounce a ball down a turning tower of rings", 1, 5},
      {"UxZuvoDarEnter", "UxZuvoDar", "Car park: drive each car out of a crowded car park", 1, 10},
      {"Zevo", "", "Hole shot: shoot a ball along walled floors into the hole", 1, 6, {}, true},
      {"QoVedeRedodu", "", "Bridge builder: build a bridge the car can cross, within a budget", 1, 10, {}, true},
      {"tapstar_enter", "", "Tap the star: the sample Lua game, one star to tap", 1, 1, {}, true, true},
      {"zelsample_enter", "", "Star garden: the sample game of the toolkit, stars to collect", 1, 1, {}, true, true},
      {"qotargets_enter", "", "Target pop: the sample game of the toolkit's bridge variant", 1, 1, {}, true, true},
  };
  return games;
}

}  // namespace

bool MiniGameInfo::HasLevel(std::int32_t level) const {
  if (anyLevel) return true;
  if (level >= firstLevel && level <= lastLevel) return true;
  // With levels 1 to 3 and the extra 24, level 24 is found here and 4 is refused.
  return std::find(extraLevels.begin(), extraLevels.end(), level) != extraLevels.end();
}

std::string MiniGameInfo::LevelsText() const {
  if (anyLevel) return "any";
  std::string text;
  if (extraLevels.empty()) {
    text = firstLevel == lastLevel ? std::to_string(firstLevel)
                                   : std::to_string(firstLevel) + " to " + std::to_string(lastLevel);
    return text;
  }
  // Each number leaves ", " behind for the first extra level to join; extraLevels is not empty
  // here, so no comma is left at the end.
  for (std::int32_t level = firstLevel; level <= lastLevel; ++level) text += std::to_string(level) + ", ";
  for (std::size_t i = 0; i < extraLevels.size(); ++i) text += (i ? ", " : "") + std::to_string(extraLevels[i]);
  return text;
}

std::span<const MiniGameInfo> MiniGameCatalogue() { return Games(); }

const MiniGameInfo* FindMiniGame(std::string_view name) {
  for (const MiniGameInfo& game : Games()) {
    // An empty gameName is skipped, or an empty name would match the first game without one.
    // "savedog" finds SaveDogEnter through its gameName.
    if (SameLetters(game.entry, name) || (!game.gameName.empty() && SameLetters(game.gameName, name))) return &game;
  }
  return nullptr;
}

std::string MiniGameNames() {
  std::string names;
  for (const MiniGameInfo& game : Games()) names += (names.empty() ? "" : ", ") + std::string(game.entry);
  return names;
}

}  // namespace Game
