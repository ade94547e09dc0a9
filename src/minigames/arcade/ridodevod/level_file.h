// The ring-tower game's level file: one text file per level, a header line and then one line per ring from the top
// of the stack down. A ring line reads `<field>,<ring template>,..."<mask>"...`; the mask is a comma-separated list of
// integers, one per segment, where 1 makes the segment a wall. Pure text handling, no scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mq::RidoDevod {

// The asset path of a level's file.
std::string LevelFilePath(int levelId);

struct LevelFile {
  std::vector<std::vector<std::int32_t>> brickList;  // one mask per ring, top ring first
  std::string shapeName;                             // ring template of the level; only the first ring line names it
  int skippedLines = 0;                              // ring lines that could not be read
};

// Reads a whole level file. Lines end at a line feed only, so a carriage return stays on its line. A ring line without
// a double quote, with fewer than two comma fields before it, or with a mask piece that is not a 32-bit integer is
// skipped with a logged warning; reading goes on with the next line.
LevelFile ParseLevelFile(std::string_view text);

// Whether segment `index` of a ring with `mask` is a wall: entries past the mask leave the segment normal.
bool IsWall(const std::vector<std::int32_t>& mask, std::size_t index);

}  // namespace mq::RidoDevod
