/*
 * Splits comma-separated text into named string columns and rows, and finds a cell by searching
 * the column names from the left.
 */
#include "platform/core/data_table.h"

#include <algorithm>

#include "platform/core/text_utils.h"

namespace platform {

std::optional<std::size_t> DataTable::ColumnIndex(std::string_view name) const {
  const auto it = std::find(columns.begin(), columns.end(), name);
  if (it == columns.end()) return std::nullopt;
  return static_cast<std::size_t>(it - columns.begin());
}

const std::string* DataTable::Cell(std::size_t row, std::string_view column) const {
  const std::optional<std::size_t> index = ColumnIndex(column);
  if (!index || row >= rows.size()) return nullptr;
  return &rows[row][*index];
}

DataTable ConvertCSVtoDataTable(std::string_view text, bool skipBlankLines) {
  DataTable table;
  const std::vector<std::string_view> lines = Split(text, '\n');
  // With fewer than two lines there is no line of names, so the table stays empty.
  if (lines.size() < 2) return table;
  for (std::string_view name : Split(lines[1], ',')) table.columns.emplace_back(name);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (skipBlankLines && TrimWhiteSpace(lines[i]).empty()) continue;
    const std::vector<std::string_view> fields = Split(lines[i], ',');
    // A line of another width is dropped, not padded: Cell checks only the row number and relies
    // on every row being as wide as `columns`.
    if (fields.size() != table.columns.size()) continue;
    table.rows.emplace_back(fields.begin(), fields.end());
  }
  return table;
}

}  // namespace platform
