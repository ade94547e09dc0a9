/*
 * Keeps the entrance map as an optional in g_entrance, so a missing map and a missing key both
 * read as nullopt. The first SetEntranceInfo makes the map.
 */
#include "boot/entrance/entrance.h"

#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct EntranceState {
  std::optional<platform::OrderedMap<std::string, std::string>> mEntranceInfo;
};

platform::RunLocal<EntranceState> g_entrance;

}  // namespace

std::optional<std::string> Entrance::GetEntranceInfo(std::string_view key) {
  const auto& info = g_entrance->mEntranceInfo;
  if (!info) return std::nullopt;
  const std::string* value = info->Find(std::string(key));
  if (!value) return std::nullopt;
  // Returned as a copy, so later changes to the map do not reach it.
  return *value;
}

void Entrance::SetEntranceInfo(std::string_view key, std::string_view value) {
  auto& info = g_entrance->mEntranceInfo;
  if (!info) info.emplace();
  (*info)[std::string(key)] = std::string(value);
}

}  // namespace HRX
