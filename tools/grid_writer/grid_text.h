// The text form of a tap-to-slide grid that the sample levels are written in. One line per row, the top row first
// (as the level looks), cells separated by spaces; "#" starts a comment, blank lines are skipped. A cell is:
//   .            nothing
//   > < ^ v      a board sliding right, left, up or down
//   G            a gear
//   R<flags>     a rotate element, one digit per arm, 1 shows it (R1111: four arms)
//   <n><arrow>   a number tile that turns into a board after n moves (3> becomes a board sliding right)
// and may end in @<step>, the guide step that taps it (^@0). Every row has the same number of cells.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/puzzle/vezozired/grid_file.h"

namespace hrx::tools {

struct GridText {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::optional<mq::VezOzired::NodeRecord>> cells;  // row 0 (the bottom) first
};

// Raises std::runtime_error naming the line and the cell for text it cannot read.
GridText ParseGridText(std::string_view text);

}  // namespace hrx::tools
