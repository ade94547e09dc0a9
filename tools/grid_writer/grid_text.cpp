/*
 * Reads a text grid in one pass and returns its cells in the row order of the grid file.
 * ParseGridText cuts the text into lines and the lines into tokens, and Cell turns each token into
 * a record or an empty cell, with Arrow and Number reading its parts. Errors are thrown with the
 * line number passed down as a prefix, so no partly read grid is returned.
 */
#include "tools/grid_writer/grid_text.h"

#include <charconv>

namespace hrx::tools {
namespace {

using mq::VezOzired::Direction;
using mq::VezOzired::EProps;
using mq::VezOzired::NodeRecord;

std::optional<Direction> Arrow(char c) {
  switch (c) {
    case '>':
      return Direction::Right;
    case '<':
      return Direction::Left;
    case '^':
      return Direction::Up;
    case 'v':
      return Direction::Down;
    default:
      return std::nullopt;
  }
}

// The whole text must be one number that fits 32 bits: "", "3x" and "+3" are refused, as is a
// value that overflows.
std::int32_t Number(std::string_view digits, const std::string& where) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw std::runtime_error(where + ": \"" + std::string(digits) + "\" is no number");
  }
  return value;
}

std::optional<NodeRecord> Cell(std::string_view token, const std::string& where) {
  std::int32_t guide = -1;
  // The guide step is cut off first, so the tests below see the bare cell: "3>@2" leaves guide 2
  // and token "3>".
  if (const auto at = token.find('@'); at != std::string_view::npos) {
    guide = Number(token.substr(at + 1), where);
    token = token.substr(0, at);
  }
  if (token == ".") {
    if (guide != -1) throw std::runtime_error(where + ": an empty cell has no guide step");
    return std::nullopt;
  }
  NodeRecord record;
  record.guideIndex = guide;
  // A lone arrow is a board; an arrow after other characters is read as a number tile further
  // down, so "12v" gives number 12 and direction Down.
  if (token.size() == 1 && Arrow(token[0])) {
    record.kind = EProps::Board;
    record.dir = *Arrow(token[0]);
  } else if (token == "G") {
    record.kind = EProps::Gear;
  } else if (token.size() > 1 && token[0] == 'R') {
    record.kind = EProps::Rotate;
    for (char c : token.substr(1)) {
      if (c != '0' && c != '1') throw std::runtime_error(where + ": a rotate element's arms are 0 or 1");
      record.show.push_back(c - '0');
    }
  } else if (token.size() > 1 && Arrow(token.back())) {
    record.kind = EProps::Number;
    record.number = Number(token.substr(0, token.size() - 1), where);
    record.dir = *Arrow(token.back());
  } else {
    throw std::runtime_error(where + ": \"" + std::string(token) + "\" is no cell");
  }
  return record;
}

}  // namespace

GridText ParseGridText(std::string_view text) {
  std::vector<std::vector<std::optional<NodeRecord>>> rows;  // top first
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole, and the emptied text ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so errors name the line an editor shows.
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::optional<NodeRecord>> row;
    std::size_t pos = 0;
    while (pos < line.size()) {
      // Treating the carriage return as a space lets files with Windows line ends be read.
      if (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r') {
        ++pos;
        continue;
      }
      const std::size_t stop = line.find_first_of(" \t\r", pos);
      const std::string_view token = line.substr(pos, stop == std::string_view::npos ? line.size() - pos : stop - pos);
      row.push_back(Cell(token, "line " + std::to_string(lineNumber)));
      pos += token.size();
    }
    if (row.empty()) continue;
    if (!rows.empty() && row.size() != rows.front().size()) {
      throw std::runtime_error("line " + std::to_string(lineNumber) + ": a row of " + std::to_string(row.size()) +
                               " cells where the first has " + std::to_string(rows.front().size()));
    }
    rows.push_back(std::move(row));
  }
  GridText grid;
  // Text without any cells is no error and gives a 0 by 0 grid.
  grid.height = static_cast<std::int32_t>(rows.size());
  grid.width = rows.empty() ? 0 : static_cast<std::int32_t>(rows.front().size());
  // Going backwards puts the bottom row first, so column x of row y, counted from the bottom, is
  // at y * width + x. Two rows "> <" over "G ." are stored as G, empty, >, <.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    grid.cells.insert(grid.cells.end(), row->begin(), row->end());
  return grid;
}

}  // namespace hrx::tools
