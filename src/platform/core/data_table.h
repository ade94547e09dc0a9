// An in-memory table of named string columns, read from comma-separated text: line 0 is free text, line 1 holds
// the column names, and every later line with exactly as many fields as there are names is a row. Lines end at the
// line feed alone (a carriage return before it stays in the line's last field); there is no quoting, so a field
// never holds a comma. Plain data; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DataTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // each as wide as `columns`

  std::size_t RowCount() const { return rows.size(); }
  // The position of the first column of that name.
  std::optional<std::size_t> ColumnIndex(std::string_view name) const;
  // The cell of a row under a named column; nothing for a row or name that is not there.
  const std::string* Cell(std::size_t row, std::string_view column) const;
};

// With `skipBlankLines` a line that is empty or all white space is never a row, whatever the header's width.
DataTable ConvertCSVtoDataTable(std::string_view text, bool skipBlankLines = false);

}  // namespace platform
