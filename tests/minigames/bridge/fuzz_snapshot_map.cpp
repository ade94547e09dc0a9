// A level's built-in construction against any text: it reads as a whole record or not at all, and what it reads
// writes back to text that reads as the same record (finite numbers; JSON has no form for the others).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "minigames/bridge/editor/snapshot_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using RaruzaDevi::QoVedeRedodu::UI::SnapshotMap;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto map = SnapshotMap::FromJson(text);
  if (!map) return 0;
  for (const auto& point : map->savePoints) {
    if (!std::isfinite(point.pos.x) || !std::isfinite(point.pos.y)) return 0;
  }
  for (const auto& c : map->saveConnections) {
    if (!std::isfinite(c.fromPos.x) || !std::isfinite(c.fromPos.y) || !std::isfinite(c.toPos.x) ||
        !std::isfinite(c.toPos.y)) {
      return 0;
    }
  }
  const std::string json = map->ToJson();
  const auto again = SnapshotMap::FromJson(json);
  if (!again || again->ToJson() != json) std::abort();
  return 0;
}
