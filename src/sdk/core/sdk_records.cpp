#include "sdk/core/sdk_records.h"

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "sdk/core/json_read.h"

namespace VSP {

namespace {
void ReadAuth(SDKAuthResultInfo& info, const Json& map) {
  info.access_token = SafeGetString(&map, "access_token");
  info.jwt = SafeGetString(&map, "jwt");
  info.account_id_str = SafeGetString(&map, "account_id_str");
  info.account_name = SafeGetString(&map, "account_name");
  info.ext_info = SafeGetString(&map, "ext_info");
  if (const Json* id = Find(map, "account_id")) {
    info.account_id = ToInt64(*id, "account_id");
    if (info.account_id_str.empty()) info.account_id_str = platform::FormatInt(info.account_id);
  }
  if (const Json* scopes = Find(map, "allowed_scopes")) {
    if (scopes->is_array()) {
      std::vector<std::string> list;
      for (const auto& scope : *scopes) list.push_back(scope.is_null() ? "null" : ToText(scope, "allowed_scopes"));
      info.allowed_scopes = std::move(list);
    } else {
      info.allowed_scopes.reset();
    }
  }
  if (const Json* v = Find(map, "expire_at")) info.expire_at = ToInt64(*v, "expire_at");
  if (const Json* v = Find(map, "is_cn_player")) info.is_cn_player = ToBool(*v, "is_cn_player");
  if (const Json* v = Find(map, "session_id")) info.anti_session_id = ToText(*v, "session_id");
  if (const Json* anti = Find(map, "anti_addiction_info")) {
    info.anti_status = ToInt32(At(*anti, "status"), "status");
    info.anti_is_adult = ToBool(At(*anti, "is_adult"), "is_adult");
    info.anti_play_left_seconds = ToInt64(At(*anti, "play_left_seconds"), "play_left_seconds");
    info.anti_play_end_at = ToInt64(At(*anti, "play_end_at"), "play_end_at");
    info.anti_fail_count = ToInt32(At(*anti, "fail_count"), "fail_count");
    info.anti_is_holiday = ToInt32(At(*anti, "is_holiday"), "is_holiday");
    info.anti_status_latest = ToInt32(At(*anti, "status_latest"), "status_latest");
  }
}

void ReadGateway(SDKGateWayResultInfo& info, const Json& map) {
  info.access_token = SafeGetString(&map, "access_token");
  info.account_id = SafeGetString(&map, "account_id");
  if (const Json* v = Find(map, "expire_at")) info.expire_at = ToInt64(*v, "expire_at");
}

template <typename Read>
void ReadLogged(const Json* map, Read read) {
  if (map == nullptr || !map->is_object()) {
    platform::Console::Error("SetAuth2Info is null");
    return;
  }
  try {
    read(*map);
  } catch (const std::exception& e) {
    platform::Console::Error(e.what());
  }
}

std::optional<Json> ParseOptional(const std::optional<std::string>& content) {
  if (!content) return std::nullopt;
  return ParseObject(*content);
}

std::string Line(const char* name, const std::string& value) { return std::string(name) + " = " + value + "\n"; }
std::string Hidden(const char* name) { return std::string(name) + " = \n"; }
}  // namespace

void SDKAuthResultInfo::SetAuth2Info(const std::optional<std::string>& content) {
  const auto parsed = ParseOptional(content);
  SetAuth2Info(parsed ? &*parsed : nullptr);
}

void SDKAuthResultInfo::SetAuth2Info(const Json* map) {
  ReadLogged(map, [this](const Json& m) { ReadAuth(*this, m); });
}

std::string SDKAuthResultInfo::ToString() const {
  std::string scopes = "null";
  if (allowed_scopes) scopes = Json(*allowed_scopes).dump();
  return Hidden("access_token") + Hidden("jwt") + Line("account_id_str", account_id_str) +
         Line("account_id", platform::FormatInt(account_id)) + Line("account_name", account_name) +
         Line("allowed_scopes", scopes) + Line("expire_at", platform::FormatInt(expire_at)) +
         Line("ext_info", ext_info);
}

void SDKGateWayResultInfo::SetGateway2Info(const std::optional<std::string>& content) {
  const auto parsed = ParseOptional(content);
  SetGateway2Info(parsed ? &*parsed : nullptr);
}

void SDKGateWayResultInfo::SetGateway2Info(const Json* map) {
  ReadLogged(map, [this](const Json& m) { ReadGateway(*this, m); });
}

std::string SDKGateWayResultInfo::ToString() const {
  return Hidden("access_token") + Line("account_id", account_id) + Line("expire_at", platform::FormatInt(expire_at)) +
         Line("data", data);
}

std::string SDKCharacterInfo::ToString() const {
  return Line("CharacterId", CharacterId) + Line("ServerId", ServerId) + Line("AllianceId", AllianceId) +
         Line("AllianceName", AllianceName) + Hidden("JWTToken") + Line("NickName", NickName) +
         Line("IconUrl", IconUrl);
}

}  // namespace VSP
