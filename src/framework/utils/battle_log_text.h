// The battle log's line breaking of rich text. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Text;
}  // namespace platform

namespace HRX {

class BattleLogText {
 public:
  // Splits one line of rich text (at most one tag open at a time) into lines that fit the width of the text's
  // rectangle, closing the open tag at the end of a line and opening it again at the start of the next.
  static std::vector<std::string> SplitBattleLogText(const platform::Text& text, std::string_view value);
};

}  // namespace HRX
