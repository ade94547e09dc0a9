/*
 * Breaks one line of rich text into lines that fit a text element's width, measuring character by
 * character and giving tags no width. A break inside a tagged run ends the line with the run's
 * closing tag and starts the next line with its opening tag, so each line can be shown alone.
 */
#include "framework/utils/battle_log_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/text/text_layout.h"
#include "platform/ui/text.h"

namespace HRX {

std::vector<std::string> BattleLogText::SplitBattleLogText(const platform::Text& text, std::string_view value) {
  const platform::UiRect* rect = text.RectTransform();
  const float lineWidth = std::trunc(rect ? rect->SizeDelta().x : 0.0f);
  platform::TextSettings settings;
  settings.font = text.font.Get();
  settings.fontSize = text.fontSize;
  settings.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  settings.verticalOverflow = platform::VerticalWrap::kOverflow;
  settings.bidirectional = false;
  // Each distinct character is laid out once per call; later occurrences take the stored width.
  std::map<std::string, float, std::less<>> advances;
  auto advance = [&](std::string_view character) {
    auto it = advances.find(character);
    if (it != advances.end()) return it->second;
    const float width = platform::LayoutText(character, settings).preferredSize.x;
    advances.emplace(std::string(character), width);
    return width;
  };
  // The bytes of the UTF-8 character at `at`.
  auto length = [&](std::size_t at) -> std::size_t {
    const auto lead = static_cast<std::uint8_t>(value[at]);
    const std::size_t n = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
    return std::min(n, value.size() - at);
  };

  std::vector<std::string> lines;
  std::size_t start = 0;
  float width = 0;
  std::string open;
  std::string prefix;
  for (std::size_t i = 0; i < value.size(); i += length(i)) {
    if (value[i] == '<') {
      const std::size_t close = value.find('>', i);
      if (open.empty()) {
        if (close != std::string_view::npos) open.append(value.substr(i, close - i + 1));
      } else {
        open.clear();
      }
      // Jumps to the ">" so that the loop's step moves past the whole tag; without a ">" only the
      // "<" is skipped.
      if (close != std::string_view::npos) i = close;
      continue;
    }
    const std::string_view character = value.substr(i, length(i));
    width += advance(character);
    if (lineWidth >= width) continue;
    // With 10 units per character and a width of 30, "ab<b>cdef</b>" overflows at "d": this line
    // becomes "ab<b>c</b>" and the remainder "<b>def</b>".
    std::string line = prefix + std::string(value.substr(start, i - start));
    if (open.empty()) {
      prefix.clear();
    } else {
      prefix = open;
      // The tag that closes the run: from the first "<" at or after i through the next ">".
      bool inTag = false;
      for (std::size_t k = i; k < value.size(); ++k) {
        if (value[k] == '<') inTag = true;
        if (inTag) line += value[k];
        if (value[k] == '>') break;
      }
    }
    lines.push_back(std::move(line));
    // The character that overflowed opens the next line, so its width is already counted there.
    width = advance(character);
    start = i;
  }
  // The last line has its closing tag in the text itself; empty input gives no lines.
  if (start < value.size()) lines.push_back(prefix + std::string(value.substr(start)));
  return lines;
}

}  // namespace HRX
