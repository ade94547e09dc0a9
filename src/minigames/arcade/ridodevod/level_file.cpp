/*
 * Turns a level file's text into one wall mask per ring. ParseLevelFile cuts the text into lines
 * and gives them to ReadRingLine, which returns nothing for a line it cannot read, so a bad line
 * costs one ring and not the whole level.
 */
#include "minigames/arcade/ridodevod/level_file.h"

#include <optional>

#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_utils.h"

namespace mq::RidoDevod {
namespace {

constexpr char kQuote = '"';
constexpr std::int32_t kWall = 1;

// `shape` is a view and owns no text, hence the string copy made when the level's name is kept.
struct RingLine {
  std::string_view shape;
  std::vector<std::int32_t> mask;
};

std::optional<RingLine> ReadRingLine(std::string_view line) {
  const auto open = line.find(kQuote);
  if (open == std::string_view::npos) return std::nullopt;
  const auto close = line.find(kQuote, open + 1);
  // Without a closing quote the mask runs to the end of the line.
  const auto maskText =
      line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  // For `3,ringA,"1,0,1"` the part before the quote gives head[1] = ringA, and the quoted part
  // gives the mask 1, 0, 1.
  const auto head = platform::Split(line.substr(0, open), ',');
  if (head.size() < 2) return std::nullopt;
  RingLine ring{head[1], {}};
  for (const auto piece : platform::Split(maskText, ',')) {
    const auto value = platform::ParseInt32(piece);
    if (!value) return std::nullopt;
    ring.mask.push_back(*value);
  }
  return ring;
}

}  // namespace

std::string LevelFilePath(int levelId) {
  return "raruzadevi/ridodevod/tablecsv/level" + platform::FormatInt(levelId) + ".csv";
}

LevelFile ParseLevelFile(std::string_view text) {
  LevelFile file;
  bool named = false;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // `<=` lets an empty last line through once; start then moves past the size and ends the loop.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const auto line = text.substr(start, end - start);
    start = end + 1;
    const auto number = lineNumber++;
    // Empty lines still count, so the number in the warning is the line's zero-based place in the
    // file, with the header as 0. A line holding just a carriage return is not empty and ends up
    // as skipped.
    if (number == 0 || line.empty()) continue;
    auto ring = ReadRingLine(line);
    if (!ring) {
      ++file.skippedLines;
      platform::Console::Warning("RidoDevod: level file line " +
                                 platform::FormatInt(static_cast<std::int64_t>(number)) +
                                 " is not a ring line; skipped");
      continue;
    }
    if (!named) {
      file.shapeName = std::string(ring->shape);
      named = true;
    }
    // A skipped line leaves no gap: the next readable ring takes its index.
    file.brickList.push_back(std::move(ring->mask));
  }
  return file;
}

bool IsWall(const std::vector<std::int32_t>& mask, std::size_t index) {
  return index < mask.size() && mask[index] == kWall;
}

}  // namespace mq::RidoDevod
