// Cells of a line, at the current position (the first rule that applies makes one cell):
//   a comma: an empty cell; the comma is consumed;
//   a double quote that opens a quoted cell: the longest non-empty run of other characters and pairs of double
//     quotes directly followed by a double quote; the cell is that run unchanged (pairs stay two characters) and a
//     comma right after the closing quote is consumed;
//   otherwise the run up to the next comma or the end, double quotes included; the comma is consumed.
// A line that ends with a comma has no empty cell after it; cells are never trimmed.
#include "minigames/common/csv_util.h"

#include <algorithm>
#include <bit>

#include "platform/core/console.h"
#include "platform/core/utf8.h"

namespace mq::MiniGameCommon {
namespace {

constexpr std::size_t kQuotedLineLength = 200;  // of a line quoted in a message

// The length of the white-space character at `pos` (the ASCII ones and Unicode's space separators), or 0.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos) {
  // The caller must pass a position inside the text; this byte is read unchecked.
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return 1;
  // Bytes past the end read as 0, which no pattern below accepts, so a sequence cut off at the end
  // is not white space.
  const auto at = [&](std::size_t i) { return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u; };
  // U+0085 and U+00A0
  if (byte == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;
  if (byte == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;  // U+1680
  if (byte == 0xE2 && at(1) == 0x80 &&
      ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF)) {
    return 3;  // U+2000..200A, 2028, 2029, 202F
  }
  if (byte == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
  if (byte == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = WhiteSpaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  text.remove_prefix(begin);
  // From the back: find the last character that is no white space by walking forwards.
  std::size_t end = 0;
  // A trailing byte alone does not show whether it ends a white-space character, hence the walk
  // from the front. For "a b " end becomes 1, stays over the inner space, becomes 3 and stays
  // again, giving "a b". Text of white space only leaves end at 0.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = WhiteSpaceAt(text, pos);
    if (n == 0) {
      ++pos;
      end = pos;
    } else {
      pos += n;
    }
  }
  return text.substr(0, end);
}

std::string Quoted(std::string_view line) {
  // Counted in bytes: a line of 250 bytes is shown as its first 200 and three dots.
  if (line.size() <= kQuotedLineLength) return std::string(line);
  return std::string(line.substr(0, kQuotedLineLength)) + "...";
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. Only
  // ASCII letters are folded, whatever the locale.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  // Eight digits fill 32 bits exactly, so the loop cannot overflow. Leading zeros count too: nine
  // digits are refused even when the value is small.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  // Keeps the bit pattern, so "FFFFFFFF" becomes -1 and "1F" becomes 31.
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Refuses an empty text and a sign with nothing after it.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping here keeps the 64-bit value from overflowing on long digit runs. 2147483648 itself
    // must pass, as it is the magnitude of INT32_MIN; without a minus sign the range check below
    // refuses it.
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseInteger(std::string_view cell) {
  // The prefixes are tested on the trimmed text and only at its start: "#10", "0x10" and "&h10"
  // all give 16, while "-0x10" goes to the decimal parser and fails at the x. A prefix without
  // digits fails in ParseHex.
  const std::string_view text = Trim(cell);
  if (text.starts_with('#')) return ParseHex(text.substr(1));
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseHex(text.substr(2));
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) return ParseHex(text.substr(2));
  return ParseDecimal(text);
}

}  // namespace

std::optional<std::string_view> CsvTextReader::ReadLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  const std::string_view text(text_);
  // Quotes play no part here, so a line break inside a quoted cell still ends the line. Blank
  // lines are returned as empty views and count towards the line numbers of CsvConfig.
  const std::size_t end = text.find_first_of("\r\n", pos_);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  const std::string_view line = text.substr(pos_, stop - pos_);
  if (stop == text.size()) {
    pos_ = stop;
  } else if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') {
    // Steps over both characters; otherwise "a\r\nb" would give an empty line between a and b.
    pos_ = stop + 2;
  } else {
    pos_ = stop + 1;
  }
  return line;
}

std::string CsvUtil::DecodeText(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto starts = [&](std::initializer_list<unsigned char> mark) {
    return raw.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  if (starts({0xEF, 0xBB, 0xBF})) return platform::ToValidUtf8(raw.substr(3));
  // Must be tested before the UTF-16 little-endian mark, whose two bytes also begin this one; the
  // other way round, such UTF-32 text would be decoded as UTF-16.
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return platform::Utf32ToUtf8(raw.substr(4), std::endian::little);
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return platform::Utf32ToUtf8(raw.substr(4), std::endian::big);
  if (starts({0xFF, 0xFE})) return platform::Utf16ToUtf8(raw.substr(2), std::endian::little);
  if (starts({0xFE, 0xFF})) return platform::Utf16ToUtf8(raw.substr(2), std::endian::big);
  return platform::ToValidUtf8(raw);
}

std::vector<std::string_view> CsvUtil::EnumerateCsvLine(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t pos = 0;
  // Each pass consumes at least one character, so the loop ends. The cells are views into the line
  // and must not outlive its text.
  while (pos < line.size()) {
    if (line[pos] == ',') {
      cells.emplace_back();
      ++pos;
      continue;
    }
    if (line[pos] == '"') {
      // The last quote that can close a non-empty run of other characters and quote pairs.
      std::size_t close = std::string_view::npos;
      std::size_t j = pos + 1;
      while (j < line.size()) {
        if (line[j] != '"') {
          ++j;
          continue;
        }
        // Every quote after a non-empty run is a possible end, and a later one replaces it. In
        // "a""b",c the candidates are at 2 and 5; the quote at 5 has no partner, so the scan stops
        // and the cell is a""b. With "" alone there is no candidate, and the cell falls to the
        // unquoted rule, which keeps both quotes.
        if (j > pos + 1) close = j;
        if (j + 1 < line.size() && line[j + 1] == '"') {
          j += 2;
          continue;
        }
        break;
      }
      if (close != std::string_view::npos) {
        cells.push_back(line.substr(pos + 1, close - pos - 1));
        pos = close + 1;
        // Only a comma directly after the quote belongs to this cell. Other text there starts a
        // cell of its own: "a"b,c gives a, b and c.
        if (pos < line.size() && line[pos] == ',') ++pos;
        continue;
      }
    }
    // Reached by plain cells and by those whose opening quote found no closing one; the quote then
    // stays in the cell.
    const std::size_t comma = line.find(',', pos);
    const std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
    cells.push_back(line.substr(pos, stop - pos));
    pos = comma == std::string_view::npos ? line.size() : comma + 1;
  }
  return cells;
}

std::string CsvUtil::RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = WhiteSpaceAt(text, pos);
    if (n > 0) {
      pos += n;
      continue;
    }
    // Copies one byte at a time, which carries multi-byte characters over unchanged.
    out.push_back(text[pos++]);
  }
  return out;
}

std::string CsvUtil::ConvertFieldName(std::string_view name) {
  std::string out = "m_";
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t underscore = name.find('_', start);
    const std::string_view part =
        name.substr(start, underscore == std::string_view::npos ? std::string_view::npos : underscore - start);
    // The first part is taken as it is, even when empty or "array": "_id" gives "m_Id" and "array"
    // gives "m_array". Later parts are capitalized, so "pos_x_array" gives "m_posXText".
    if (first) {
      out += part;
      first = false;
    } else if (part.empty()) {
      // Reached by a doubled or a trailing underscore, as in "a__b" or "id_". It also ensures that
      // part[0] exists below.
      throw platform::FormatError("CsvUtil: the column name '" + Quoted(name) + "' has an empty part");
    } else if (part == "array") {
      out += "Text";
    } else {
      out += part[0] >= 'a' && part[0] <= 'z' ? static_cast<char>(part[0] - 'a' + 'A') : part[0];
      out += part.substr(1);
    }
    if (underscore == std::string_view::npos) break;
    start = underscore + 1;
  }
  return out;
}

CsvColumnMap CsvUtil::ParseHeader(std::string_view line, const CsvConfig& config) {
  CsvColumnMap columns;
  const auto cells = EnumerateCsvLine(line);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Skipped cells still count in i, so the stored numbers index the cells of a data line
    // directly. As the skip comes before the conversion, a malformed name in these columns raises
    // nothing.
    if (static_cast<std::int64_t>(i) < config.dataStartColumnNum) continue;
    const std::string_view cell = Trim(cells[i]);
    // A header cell that starts with # leaves its column unmapped, so its data is never converted.
    if (cell.starts_with('#')) continue;
    columns.Set(ConvertFieldName(RemoveSpaces(cell)), static_cast<std::int32_t>(i));
  }
  return columns;
}

platform::Value CsvUtil::ParseString(std::string_view cell, platform::FieldKind kind) {
  switch (kind) {
    case platform::FieldKind::kString:
      // Not trimmed, unlike integers and booleans: spaces around a text are part of it.
      return platform::Value(std::string(cell));
    case platform::FieldKind::kInt:
      if (const auto value = ParseInteger(cell)) return platform::Value(*value);
      throw platform::FormatError("CsvUtil: '" + Quoted(cell) + "' is no integer");
    case platform::FieldKind::kBool:
      // Accepts true and false in any letter case; 1 and 0 raise the error.
      if (const std::string_view text = Trim(cell);
          EqualsIgnoringCase(text, "true") || EqualsIgnoringCase(text, "false")) {
        return platform::Value(EqualsIgnoringCase(text, "true"));
      }
      throw platform::FormatError("CsvUtil: '" + Quoted(cell) + "' is no boolean");
    default:
      throw platform::FormatError("CsvUtil: a table member cannot take '" + Quoted(cell) + "'");
  }
}

bool CsvUtil::SetField(std::string_view name, std::string_view cell, const CsvMemberTable& members, void* row) {
  const auto it = std::find_if(members.begin(), members.end(), [&](const platform::FieldInfo* field) {
    // A field without a setter is treated as absent. If several names differ only in case, the
    // first in the table wins.
    return field->set && EqualsIgnoringCase(field->name, name);
  });
  // A column without a matching member is not an error; ParseLineToObject goes on with the next
  // one.
  if (it == members.end()) return false;
  const platform::FieldInfo& field = **it;
  // The row is untyped here, so it must point to an object of the type that the member table
  // describes.
  field.set(row, ParseString(cell, field.kind));
  return true;
}

bool CsvUtil::ParseLineToObject(std::string_view line, const CsvColumnMap& columns, const CsvMemberTable& members,
                                void* row, const CsvConfig& config) {
  const auto cells = EnumerateCsvLine(line);
  // Stays false for a blank line, which has no cells; LoadObjects then drops the row.
  bool assigned = false;
  for (const auto& [name, column] : columns) {
    // A trailing comma adds no cell, so a line whose last mapped cell is empty also counts as
    // short. With columns 2, 3 and 4 mapped, "1,a,7,8," has four cells and column 4 keeps the
    // row's initial value.
    if (column >= 0 && static_cast<std::size_t>(column) < cells.size()) {
      try {
        if (SetField(name, cells[static_cast<std::size_t>(column)], members, row)) assigned = true;
      } catch (const platform::FormatError& e) {
        // Names the line for the game that asked for the table.
        throw platform::FormatError(std::string(e.what()) + " (" + name + ", line '" + Quoted(line) + "')");
      }
    } else if (config.strict) {
      platform::Console::Warning("CsvUtil: error parsing line '" + std::string(line) + "': not enough fields");
    }
  }
  return assigned;
}

std::optional<CsvColumnMap> CsvUtil::ReadPreamble(CsvTextReader& reader, const CsvConfig& config) {
  if (config.fieldLineNum < 0 || config.fieldLineNum >= config.dataStartLineNum) return std::nullopt;
  std::optional<CsvColumnMap> columns;
  for (std::int32_t index = 0; index < config.dataStartLineNum; ++index) {
    const auto line = reader.ReadLine();
    if (!line) {
      // Only a missing header is an error; a text that ends between header and data is a table
      // without rows.
      if (!columns) {
        throw platform::FormatError("CsvUtil: the text ends before its header line " +
                                    std::to_string(config.fieldLineNum));
      }
      break;
    }
    if (index == config.fieldLineNum) columns = ParseHeader(*line, config);
  }
  return columns;
}

}  // namespace mq::MiniGameCommon
