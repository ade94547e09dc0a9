// The table reader against any bytes: it reads rows or refuses with its error, never reads out of bounds, and each
// row it keeps has its members from the text.
#include <cstddef>
#include <cstdint>
#include <span>

#include "minigames/common/csv_util.h"
#include "platform/core/console.h"

namespace {

struct Row {
  HRX_DESCRIBED(Row, "fuzz::CsvRow")

 public:
  static void Describe(platform::Type<Row>& type) {
    type.Field("m_selfIndex", &Row::m_selfIndex)
        .Field("m_id", &Row::m_id)
        .Field("m_levelIndex", &Row::m_levelIndex)
        .Field("m_name", &Row::m_name);
  }
  std::int32_t m_selfIndex = 0;
  std::int32_t m_id = 0;
  std::int32_t m_levelIndex = 0;
  std::string m_name;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::span<const std::uint8_t> bytes(data, size);
  // The first byte picks a configuration, so short preambles and odd columns are tried too.
  mq::MiniGameCommon::CsvConfig config = mq::MiniGameCommon::kTableConfig;
  if (size > 0) {
    config.strict = (data[0] & 1) != 0;
    config.fieldLineNum = (data[0] >> 1) & 3;
    config.dataStartLineNum = (data[0] >> 3) & 7;
    config.dataStartColumnNum = (data[0] >> 6) & 3;
  }
  try {
    mq::MiniGameCommon::StaticTable<Row> table;
    table.m_datas = mq::MiniGameCommon::CsvUtil::LoadObjects<Row>(bytes.subspan(size > 0 ? 1 : 0), config);
    table.Parse();
    for (const Row& row : table.m_datas) {
      if (table.GetByKey(row.m_id) != &row) __builtin_trap();
    }
  } catch (const platform::Error&) {
    // A refused table: the reader's documented failure.
  }
  return 0;
}
