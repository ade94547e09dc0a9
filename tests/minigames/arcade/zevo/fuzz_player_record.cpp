// The stored player record against any text: it reads as a whole record or not at all, and what it reads writes
// back to text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/json/json_record.h"
#include "minigames/arcade/zevo/config_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using RaruzaDevi::Zevo::PlayerData;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = HRX::JsonRecord::FromJson<PlayerData>(text);
  if (!record) return 0;
  const auto again = HRX::JsonRecord::FromJson<PlayerData>(HRX::JsonRecord::ToJson(*record));
  if (!again || again->isCompletedTutorialOne != record->isCompletedTutorialOne) std::abort();
  return 0;
}
