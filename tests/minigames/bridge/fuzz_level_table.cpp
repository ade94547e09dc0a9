// The comma-separated table reader and the bridge's level configurations against any bytes, both with and without
// skipping blank lines: every kept row is as wide as the header and made of the text's own pieces, and the level
// load gets an entry per row or stops with its error, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "minigames/bridge/game/config_mgr.h"
#include "platform/core/console.h"
#include "platform/core/data_table.h"
#include "platform/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Console::SetEnabled(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool skip : {false, true}) {
    const platform::DataTable table = platform::ConvertCSVtoDataTable(text, skip);
    for (const auto& row : table.rows) {
      if (row.size() != table.columns.size()) std::abort();
      for (const auto& cell : row) {
        if (cell.size() > size || cell.find('\n') != std::string::npos || cell.find(',') != std::string::npos) {
          std::abort();
        }
      }
    }
  }
  auto& object = platform::SceneObject::Create("Config");
  auto& config = object.AddComponent<RaruzaDevi::QoVedeRedodu::ConfigMgr>();
  config.BuildLevelConfigs(text);
  if (config.polyLevelConfigs.size() != platform::ConvertCSVtoDataTable(text).RowCount()) std::abort();
  platform::SceneObject::DestroyImmediate(&object);
  return 0;
}
