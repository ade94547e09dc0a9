// The records the service SDKs share: the app identity the game gives, the account service's answer (the account
// token), the gateway's answer (the character token) and the current character. The readers fill the two answer
// records from the services' JSON; a reader that meets a bad value logs the reason and keeps what it read so far.
// Token values never reach a text form or a log line. Main thread.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/names.h"

namespace VSP {

struct SDKAppInfo {
  std::string GameId;
  std::string GameVersion;
  std::string ClientKey;
  Names::Env Env = Names::Env::gold;
  std::string ServerUrl;
};

class SDKAuthResultInfo {
 public:
  std::string access_token;
  std::string jwt;  // the account token
  std::string account_id_str;
  std::int64_t account_id = 0;
  std::string account_name;
  // The scopes granted, each in its text form; nullopt when the answer's "allowed_scopes" was no list.
  std::optional<std::vector<std::string>> allowed_scopes = std::vector<std::string>{};
  std::int64_t expire_at = 0;
  std::string ext_info;
  bool is_cn_player = false;
  std::int32_t anti_status = -1;
  std::int32_t anti_fail_count = 0;
  bool anti_is_adult = false;
  std::int64_t anti_play_left_seconds = 0;
  std::int64_t anti_play_end_at = 0;
  std::string anti_session_id;
  std::int32_t anti_is_holiday = 0;
  std::int32_t anti_status_latest = -1;

  void SetAuthAcctountID(const std::string& id) { account_id_str = id; }
  void SetAuthInfo(const std::string& token) { jwt = token, access_token = token; }
  // Reads the account service's answer; text that is no JSON object logs "SetAuth2Info is null".
  void SetAuth2Info(const std::optional<std::string>& content);
  void SetAuth2Info(const nlohmann::ordered_json* map);
  std::string ToString() const;
};

class SDKGateWayResultInfo {
 public:
  std::string access_token;  // the character token
  std::string account_id;
  std::string data;
  std::int64_t expire_at = 0;

  void SetGateway2Info(const std::optional<std::string>& content);
  void SetGateway2Info(const nlohmann::ordered_json* map);
  std::string ToString() const;
};

struct SDKCharacterInfo {
  std::string CharacterId;
  std::string ServerId;
  std::string AllianceId;
  std::string AllianceName;
  std::string JWTToken;
  std::string NickName;
  std::string IconUrl;

  std::string ToString() const;
};

}  // namespace VSP
