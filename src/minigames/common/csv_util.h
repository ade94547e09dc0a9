// The reader of the comma-separated tables that several mini-games keep their levels and parts in, and the keyed
// table over its rows. A row type is a plain described record (HRX_DESCRIBED) whose description is its member
// table: 32-bit integer and text members named "m_" + the column's name in camel case. The header line names the
// columns; each data line becomes one row, its cells converted to the members' types. The reader is stateless.
//
// Failures raise platform::FormatError naming the line (a cell that does not convert, a bad header name, a text that
// ends before its header) and leave no partial table; a data line short of a mapped cell logs a warning in strict
// mode and keeps what it has. Nothing is caught inside. Main thread (nothing is shared).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/ordered_map.h"
#include "platform/reflect/type.h"

namespace mq::MiniGameCommon {

struct CsvConfig {
  bool strict = false;                  // a line without a mapped cell logs a warning
  std::int32_t fieldLineNum = 0;        // the line (from 0) that names the columns
  std::int32_t dataStartLineNum = 0;    // the first data line; the ones before are header or preamble
  std::int32_t dataStartColumnNum = 0;  // header cells before it are not mapped
};

// Every table of the games: strict, names on line 0, data from line 4 and from column 2.
inline constexpr CsvConfig kTableConfig{true, 0, 4, 2};

// Member name -> column index, in the order the names were first met (a repeated name takes the later column and
// keeps its place).
using CsvColumnMap = platform::OrderedMap<std::string, std::int32_t>;
// The assignable members of a row type.
using CsvMemberTable = std::vector<const platform::FieldInfo*>;

// The lines of a text: a line ends at "\r", "\n" or "\r\n"; a last line without an end is a line, a line end at the
// very end adds none.
class CsvTextReader {
 public:
  explicit CsvTextReader(std::string text) : text_(std::move(text)) {}
  // The next line; nullopt at the end. The view lives as long as the reader.
  std::optional<std::string_view> ReadLine();

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

class CsvUtil {
 public:
  // The rows of a table's bytes (UTF-8, or UTF-8, UTF-16 in either order or UTF-32 after their byte-order mark).
  template <typename T>
  static std::vector<T> LoadObjects(std::span<const std::uint8_t> bytes, const CsvConfig& config) {
    CsvTextReader reader(DecodeText(bytes));
    return LoadObjects<T>(reader, config);
  }
  template <typename T>
  static std::vector<T> LoadObjects(CsvTextReader& reader, const CsvConfig& config) {
    const CsvMemberTable members = MembersOf<T>();
    std::vector<T> rows;
    const auto header = ReadPreamble(reader, config);
    if (!header) return rows;
    while (const auto line = reader.ReadLine()) {
      T row{};
      if (ParseLineToObject(*line, *header, members, &row, config)) rows.push_back(std::move(row));
    }
    return rows;
  }

  // The column map of a header line.
  static CsvColumnMap ParseHeader(std::string_view line, const CsvConfig& config);
  // Applies one data line to a fresh row; true when at least one member was assigned.
  static bool ParseLineToObject(std::string_view line, const CsvColumnMap& columns, const CsvMemberTable& members,
                                void* row, const CsvConfig& config);
  // Assigns one cell to the member of that name (letter case ignored); false when the row has no such member.
  static bool SetField(std::string_view name, std::string_view cell, const CsvMemberTable& members, void* row);
  // A cell as a value of the member's kind: integers in the invariant form (trimmed; "#", "0x" or "&h" for
  // hexadecimal; else an optional sign and decimal digits), texts as they are. Raises FormatError otherwise.
  static platform::Value ParseString(std::string_view cell, platform::FieldKind kind);
  // The cells of one line, in order (see the cell rules in the source).
  static std::vector<std::string_view> EnumerateCsvLine(std::string_view line);
  // The text with every white-space character removed.
  static std::string RemoveSpaces(std::string_view text);
  // "level_index" -> "m_levelIndex"; "pos_array" -> "m_posText". Raises FormatError for an empty part after the
  // first.
  static std::string ConvertFieldName(std::string_view name);
  static CsvConfig CreateConfig(bool strict, std::int32_t fieldLineNum, std::int32_t dataStartLineNum,
                                std::int32_t dataStartColumnNum) {
    return CsvConfig{strict, fieldLineNum, dataStartLineNum, dataStartColumnNum};
  }
  // The bytes as UTF-8 text, a byte-order mark read and dropped. Invalid sequences become U+FFFD.
  static std::string DecodeText(std::span<const std::uint8_t> bytes);

  template <typename T>
  static CsvMemberTable MembersOf() {
    return platform::TypeOf<T>().AllFields();
  }

 private:
  // Reads the lines before the data; the column map of the field line, or nullopt when no line had its index.
  static std::optional<CsvColumnMap> ReadPreamble(CsvTextReader& reader, const CsvConfig& config);
};

// A table that indexes its rows.
class IStatic {
 public:
  virtual ~IStatic() = default;
  virtual void Parse() = 0;
};

// Rows of type Row (with int32 members m_id, its key, and m_selfIndex, its place) read with kTableConfig, and
// their index by id.
template <typename Row>
class StaticTable : public IStatic {
 public:
  StaticTable() = default;
  explicit StaticTable(std::span<const std::uint8_t> bytes) : m_datas(CsvUtil::LoadObjects<Row>(bytes, kTableConfig)) {}

  std::vector<Row> m_datas;
  std::optional<std::unordered_map<std::int32_t, std::size_t>> m_mapItem;
  std::int32_t m_count = 0;

  // Numbers the rows and indexes them by id; a repeated id raises DuplicateKey.
  void Parse() override {
    if (!m_mapItem) m_mapItem.emplace();
    m_count = static_cast<std::int32_t>(m_datas.size());
    for (std::size_t i = 0; i < m_datas.size(); ++i) {
      Row& row = m_datas[i];
      row.m_selfIndex = static_cast<std::int32_t>(i);
      if (!m_mapItem->emplace(row.m_id, i).second) {
        throw platform::DuplicateKey("table row id " + std::to_string(row.m_id) + " given twice");
      }
    }
  }
  // The row of that id; null when none has it (or before Parse).
  const Row* GetByKey(std::int32_t id) const {
    if (!m_mapItem) return nullptr;
    const auto it = m_mapItem->find(id);
    return it == m_mapItem->end() ? nullptr : &m_datas[it->second];
  }
};

}  // namespace mq::MiniGameCommon
