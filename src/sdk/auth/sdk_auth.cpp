#include "sdk/auth/sdk_auth.h"

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/render/system_info.h"
#include "sdk/auth/refresh_manager.h"
#include "sdk/auth/sdk_gateway.h"
#include "sdk/core/json_read.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

namespace {
struct AuthState {
  SDKAuthImplement implement;
  std::optional<AuthAccountInfo> account;
};
platform::RunLocal<AuthState> g_auth_state;

using Code = SDKAuth::AuthV3CallbackCode;

void Answer(const SDKAuth::AuthCallBack& cb, Code code, const std::string& message, const std::any& data) {
  if (cb) cb(code, message, data);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void ReadAccount(AuthAccountInfo& info, const Json& map) {
  info.access_token = SafeGetString(&map, "access_token");
  info.jwt = SafeGetString(&map, "jwt");
  info.account_id_str = SafeGetString(&map, "account_id_str");
  info.account_name = SafeGetString(&map, "account_name");
  info.ext_info = SafeGetString(&map, "ext_info");
  if (const Json* v = Find(map, "account_id")) info.account_id = ToInt64(*v, "account_id");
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
  info.forbid_type = SafeGetString(&map, "forbid_type");
  info.forbid_until = 0;
  if (const Json* v = Find(map, "forbid_until")) info.forbid_until = ToInt64(Json(ToText(*v, "forbid_until")), "forbid_until");
  info.error_code = -1;
  if (const Json* v = Find(map, "error_code")) info.error_code = ToInt32(Json(ToText(*v, "error_code")), "error_code");
  if (const Json* v = Find(map, "error_msg")) info.error_msg = ToText(*v, "error_msg");
}
}  // namespace

AuthAccountInfo AuthAccountInfo::SetAuthAccountInfo(const std::string& content) {
  AuthAccountInfo info;
  const auto parsed = ParseObject(content);
  if (!parsed) {
    platform::Console::Error("SetAuth2Info is null");
    return info;
  }
  try {
    ReadAccount(info, *parsed);
  } catch (const std::exception& e) {
    platform::Console::Error(e.what());
  }
  return info;
}

std::string AuthAccountInfo::ToString() const {
  std::string scopes;
  if (allowed_scopes) {
    for (const auto& scope : *allowed_scopes) scopes += (scopes.empty() ? "" : ",") + scope;
  }
  return "account_id_str = " + account_id_str + "\n" + "account_id = " + platform::FormatInt(account_id) + "\n" +
         "account_name = " + account_name + "\n" + "allowed_scopes = " + scopes + "\n" +
         "expire_at = " + platform::FormatInt(expire_at) + "\n" + "ext_info = " + ext_info + "\n";
}

// ---- the facade

void SDKAuth::InitV3(Login::Platform Platform, AuthCallBack Callback, const std::string&, const std::string&,
                     const std::any& Extension, const std::optional<std::string>& user,
                     const std::optional<std::string>& password, const std::optional<std::string>& udid) {
  if (udid.value_or("").empty()) {
    Answer(Callback, Code::AUTH_MISSING_PARAMTERS, "missing paramter : udid", std::string());
    return;
  }
  auto& implement = SDKAuthImplement::SharedManager();
  implement.Udid = *udid;
  if (Platform == Login::Platform::Anonymous) {
    if (user.value_or("").empty()) {
      Answer(Callback, Code::AUTH_MISSING_PARAMTERS, "missing paramter : user", std::string());
      return;
    }
    if (password.value_or("").empty()) {
      Answer(Callback, Code::AUTH_MISSING_PARAMTERS, "missing paramter : password", std::string());
      return;
    }
  }
  implement.Extension = Extension;
  SDKAuthInitparameter param;
  param.Udid = *udid;
  if (Platform == Login::Platform::Facebook) param.Permissions = DataText(Extension);
  if (Platform == Login::Platform::GooglePlusV3) param.AppKey = DataText(Extension);
  if (Platform == Login::Platform::Anonymous) {
    param.Account = *user;
    param.Password = *password;
  }
  param.Platform = Platform;
  implement.InitV3(std::move(param), std::move(Callback));
}

void SDKAuth::InitV3(const SDKAuthInitparameter& Param, AuthCallBack CallBack) {
  SDKAuthImplement::SharedManager().InitV3(Param, std::move(CallBack));
}

void SDKAuth::LoginV3(Login::Platform Platform, AuthCallBack CallBack) {
  auto& implement = SDKAuthImplement::SharedManager();
  const std::any extension = implement.Extension;
  implement.RefreshTokenV3(
      Platform,
      [Platform, CallBack, extension](Code code, const std::string& message, const std::any& data) {
        if (code == Code::AUTH_SUCCESS) {
          Answer(CallBack, code, message, data);
          return;
        }
        SDKAuthImplement::SharedManager().LoginV3(Platform, CallBack, extension);
      },
      extension);
}

void SDKAuth::LoginV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension) {
  SDKAuthImplement::SharedManager().LoginV3(Platform, std::move(Callback), Extension);
}

void SDKAuth::InitAndLoginV3(const SDKAuthInitparameter& Param, AuthCallBack CallBack) {
  const Login::Platform platform = Param.Platform;
  SDKAuthImplement::SharedManager().InitV3(
      Param, [platform, CallBack](Code code, const std::string& message, const std::any& data) {
        if (code != Code::AUTH_SUCCESS) {
          Answer(CallBack, code, message, data);
          return;
        }
        LoginV3(platform, CallBack);
      });
}

void SDKAuth::RefreshTokenV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension) {
  SDKAuthImplement::SharedManager().RefreshTokenV3(Platform, std::move(Callback), Extension);
}

// Both facade forms log out of everything; the single-platform form is the implementation's own.
void SDKAuth::LogOutV3(Login::Platform, AuthCallBack Callback, const std::any&) {
  SDKAuthImplement::SharedManager().LogOutV3(std::move(Callback));
}

void SDKAuth::LogOutV3(AuthCallBack CallBack) { SDKAuthImplement::SharedManager().LogOutV3(std::move(CallBack)); }

bool SDKAuth::LogOut(Login::Platform platform) { return SDKAuthImplement::SharedManager().LogOut(platform); }

void SDKAuth::Login(Login::Platform platform, AuthLoginCallBack callBack, const std::string&, const std::string&,
                    const std::string&, const std::string&, const std::string& udid, const std::any& extension) {
  auto& implement = SDKAuthImplement::SharedManager();
  implement.Udid = udid;
  implement.Extension = extension;
  implement.CurrentPlatform = platform;
  implement.Init_V3(platform, std::move(callBack), extension);
}

void SDKAuth::GetChannelUserInfo(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension) {
  SDKAuthImplement::SharedManager().GetUserInfoWithThirdChannel(Platform, std::move(Callback), Extension);
}

std::vector<std::string> SDKAuth::DefaultScope() { return SDKAuthImplement::SharedManager().DefaultScope; }
void SDKAuth::SetDefaultScope(std::vector<std::string> scope) {
  SDKAuthImplement::SharedManager().DefaultScope = std::move(scope);
}

std::optional<AuthAccountInfo>& SDKAuth::AuthResultInfo() { return g_auth_state->account; }

void SDKAuth::SetAuthAccountInfo(const std::string& content) {
  g_auth_state->account = AuthAccountInfo::SetAuthAccountInfo(content);
}

SDKAuth::AccountBannedType SDKAuth::GetCurrentAccountBannedType() {
  const auto& account = g_auth_state->account;
  if (!account || account->forbid_type.empty()) return AccountBannedType::AccountBannedTypeNone;
  if (account->forbid_type == "0") return AccountBannedType::AccountBannedTypeTime;
  if (account->forbid_type == "1") return AccountBannedType::AccountBannedTypePermanent;
  return AccountBannedType::AccountBannedTypeNone;
}

std::int64_t SDKAuth::GetCurrentAccountBannedTime() {
  const auto& account = g_auth_state->account;
  if (!account || account->forbid_until == 0) return 0;
  switch (GetCurrentAccountBannedType()) {
    case AccountBannedType::AccountBannedTypeTime: return account->forbid_until;
    case AccountBannedType::AccountBannedTypePermanent: return -1;
    default: return 0;
  }
}

void SDKAuth::GetJWTToken(const std::string& CharacterID, AuthBindCallBack CallBack) {
  SDKGateway::GetJWTToken(CharacterID, SDKAuthImplement::SharedManager().Scope(),
                          [CallBack](bool success, const std::string& message, const std::optional<std::string>& content) {
                            bool result = false;
                            if (success && content) {
                              auto& manager = V3SDKManager::Manager();
                              manager.GateWayResultInfo().SetGateway2Info(content);
                              result = manager.CharacterToken().size() > 1;
                            }
                            if (CallBack) CallBack(result, message, content ? std::any(*content) : std::any());
                          });
}

void SDKAuth::SetCharacterInfo(const SDKCharacterInfo& info, AuthCallBack callBack) {
  if (info.CharacterId.empty()) {
    Answer(callBack, Code::AUTH_SET_CHARACTER_ERROR, "VSP SDK Error: SetCharacterInfo character is empty!",
           std::string());
    return;
  }
  SDKAuthRefreshManager::Stop();
  V3SDKManager::Manager().SetCharacterInfo(info);
  GetJWTToken(info.CharacterId, [callBack](bool result, const std::string& message, const std::any& content) {
    if (result) SDKAuthRefreshManager::Start();
    Answer(callBack, result ? Code::AUTH_SET_CHARACTER_SUCCESS : Code::AUTH_SET_CHARACTER_ERROR, message,
           DataText(content));
  });
}

// ---- the implementation

SDKAuthImplement& SDKAuthImplement::SharedManager() { return g_auth_state->implement; }

std::string SDKAuthImplement::ClientID() const {
  const auto& info = V3SDKManager::Manager().appInfo();
  return info ? info->GameId + ":" + info->GameVersion : std::string();
}
std::string SDKAuthImplement::ClientKey() const {
  const auto& info = V3SDKManager::Manager().appInfo();
  return info ? info->ClientKey : std::string();
}
const SDKAuthInitparameter* SDKAuthImplement::InitParameters(Login::Platform platform) const {
  if (!mInitializeed) return nullptr;
  const auto found = mInitializeed->find(platform);
  return found == mInitializeed->end() ? nullptr : &found->second;
}
std::string SDKAuthImplement::AnonymousUserID() const {
  const auto* param = InitParameters(Login::Platform::Anonymous);
  return param ? param->Account : std::string();
}
std::string SDKAuthImplement::AnonymousPassword() const {
  const auto* param = InitParameters(Login::Platform::Anonymous);
  return param ? param->Password : std::string();
}
std::string SDKAuthImplement::CurrentAccessToken() const {
  return V3SDKManager::Manager().AuthResultInfo().access_token;
}
std::string SDKAuthImplement::CurrentAccountID() const { return V3SDKManager::Manager().AccountId(); }
std::string SDKAuthImplement::Scope() const {
  std::string scope;
  for (const auto& entry : DefaultScope) scope += (scope.empty() ? "" : ",") + entry;
  return scope;
}

void SDKAuthImplement::InitV3(SDKAuthInitparameter param, SDKAuth::AuthCallBack callBack) {
  if (!mInitializeed) mInitializeed.emplace();
  const Login::Platform platform = param.Platform;
  const auto found = mInitializeed->find(platform);
  if (found != mInitializeed->end() && platform != Login::Platform::Anonymous && found->second.InitSuccess) {
    Answer(callBack, Code::AUTH_SUCCESS, "success", std::string());
    return;
  }
  (*mInitializeed)[platform] = param;
  const std::string extension = platform == Login::Platform::Facebook ? param.Permissions : param.AppKey;
  Extension = extension;
  SDKLogin::Init(platform, [platform, callBack](Login::ResultCode code, const std::string& message, const std::any& data) {
    auto& self = SharedManager();
    if (code != Login::ResultCode::OK) {
      Answer(callBack, Code::AUTH_UNKNOWN_ERROR, message, data);
      return;
    }
    self.CurrentPlatform = platform;
    if (self.mInitializeed) {
      if (auto entry = self.mInitializeed->find(platform); entry != self.mInitializeed->end()) {
        entry->second.InitSuccess = true;
      }
    }
    Answer(callBack, Code::AUTH_SUCCESS, message, data);
  });
}

void SDKAuthImplement::InitV3(Login::Platform platform, SDKAuth::AuthCallBack callBack, const std::any&) {
  SDKLogin::Init(platform, [platform, callBack](Login::ResultCode code, const std::string& message, const std::any& data) {
    if (code == Login::ResultCode::OK) {
      SharedManager().CurrentPlatform = platform;
      Answer(callBack, Code::AUTH_SUCCESS, message, data);
    } else {
      Answer(callBack, Code::AUTH_UNKNOWN_ERROR, message, data);
    }
  });
}

void SDKAuthImplement::RefreshTokenV3(Login::Platform Platform, SDKAuth::AuthCallBack CallBack, const std::any&) {
  SDKAuthD::Log("refresh, platform = " + Login::PlatformName(Platform));
  SDKLogin::RefreshAccessToken(
      Platform, [Platform, CallBack](Login::ResultCode code, const std::string& message, const std::any& data) {
        if (code != Login::ResultCode::OK) {
          Answer(CallBack, message == "user canceled" ? Code::AUTH_USER_CANCEL : Code::AUTH_THIRD_CHANNEL_LOGIN_ERROR,
                 message, data);
          return;
        }
        const std::string dataText = DataText(data);
        SharedManager().PrivateAuthorize(
            Platform, [CallBack, message, dataText](bool ok, const std::string& authMessage, const std::any& answer) {
              if (ok) {
                Answer(CallBack, Code::AUTH_SUCCESS, authMessage, answer);
              } else {
                SharedManager().RespondsLoginError(message, dataText, CallBack);
              }
            });
      });
}

void SDKAuthImplement::LoginV3(Login::Platform Platform, SDKAuth::AuthCallBack CallBack, const std::any& Extension) {
  SDKAuthD::Log("login, platform = " + Login::PlatformName(Platform));
  SDKLogin::Login(
      Platform,
      [Platform, CallBack](Login::ResultCode code, const std::string& message, const std::any& data) {
        auto& self = SharedManager();
        if (code == Login::ResultCode::OK) {
          self.CurrentPlatform = Platform;
          const std::string dataText = DataText(data);
          self.PrivateAuthorize(Platform, [Platform, CallBack, message, dataText](bool ok, const std::string& authMessage,
                                                                                  const std::any& answer) {
            auto& me = SharedManager();
            if (!ok) {
              me.RespondsLoginError(message, dataText, CallBack);
            } else if (Platform == Login::Platform::Anonymous) {
              Answer(CallBack, Code::AUTH_SUCCESS, authMessage, answer);
            } else {
              me.CheckTheAccountHasCharacter(me.CurrentAccountID(), CallBack);
            }
          });
          return;
        }
        if (message == "user canceled") {
          Answer(CallBack, Code::AUTH_USER_CANCEL, message, data);
        } else if (Platform == Login::Platform::Anonymous) {
          const std::string text = DataText(data);
          SDKAuth::SetAuthAccountInfo(text);
          self.RespondsLoginError(message, text, CallBack);
        } else {
          Answer(CallBack, Code::AUTH_THIRD_CHANNEL_LOGIN_ERROR, message, data);
        }
      },
      false, DataText(Extension));
}

void SDKAuthImplement::RespondsLoginError(const std::string& message, const std::string& data,
                                          const SDKAuth::AuthCallBack& CallBack) {
  Code code = Code::AUTH_UNKNOWN_ERROR;
  const auto& account = SDKAuth::AuthResultInfo();
  if (account && (account->error_code == 9011 || account->error_code == 9006)) {
    code = static_cast<Code>(account->error_code);
  }
  Answer(CallBack, code, message, data);
}

std::string SDKAuthImplement::GetUser(Login::Platform platform) const {
  return Lower(Login::PlatformName(platform)) + ":" + SDKLogin::UserId();
}

std::string SDKAuthImplement::GetPassword(Login::Platform platform) const {
  const std::string& token = SDKLogin::Token();
  if (platform == Login::Platform::Anonymous && token.empty()) return SDKSettings::Current().AnonymousFallbackPassword;
  return token;
}

void SDKAuthImplement::PrivateAuthorize(Login::Platform platform, SDKAuth::AuthLoginCallBack callBack) {
  std::string url = Names::SharedInstance().GetServerUrl("auth2") + "/authorize_mq";
  url += (url.find('?') != std::string::npos ? "&client_id=" : "?client_id=") + ClientID();
  const auto* param = InitParameters(platform);
  const auto& info = V3SDKManager::Manager().appInfo();
  Http2::Fields fields;
  fields.Set("game_id", info ? info->GameId : std::string());
  fields.Set("client_id", ClientID());
  fields.Set("user", GetUser(platform));
  fields.Set("password", GetPassword(platform));
  fields.Set("scope", Scope());
  fields.Set("device_id", platform::SystemInfo::DeviceUniqueIdentifier());
  fields.Set("udid", param ? param->Udid : std::string());
  fields.Set("iso_country_code", param ? param->IsoCountryCode : std::string());
  fields.Set("session", SDKLogin::Token());
  platform::Console::Info("[SDKAuth] authorize user = " + GetUser(platform) + ", udid = " +
                          (param ? param->Udid : std::string()) + ", url = " + url);
  Http2::Post(url, fields, [platform, callBack](bool ok, const std::string&, const std::optional<std::string>& content) {
    if (!ok) {
      if (callBack) callBack(false, Login::PlatformName(platform) + " Authorize error.", std::any());
      return;
    }
    const std::string text = content.value_or("");
    const bool result = SharedManager().SetAuth2Info(text);
    if (callBack) callBack(result, "", text);
  });
}

bool SDKAuthImplement::SetAuth2Info(const std::string& content) {
  auto& manager = V3SDKManager::Manager();
  manager.AuthResultInfo().SetAuth2Info(std::optional<std::string>(content));
  SDKAuth::SetAuthAccountInfo(content);
  return manager.AccountToken().size() > 1;
}

void SDKAuthImplement::PublicAuthorize(const std::string& clientId, const std::string& User,
                                       const std::string& Password, const std::string& UDID, Login::Platform platform,
                                       SDKAuth::AuthLoginCallBack callBack, const std::optional<std::string>& scope) {
  std::string url = Names::SharedInstance().GetServerUrl("auth2") +
                    (platform == Login::Platform::Anonymous ? "/authorize/anonymous" : "/authorize");
  url += (url.find('?') != std::string::npos ? "&client_id=" : "?client_id=") + clientId;
  Http2::Fields fields;
  fields.Set("client_id", clientId);
  fields.Set("user", Lower(Login::PlatformName(platform)) + ":" + User);
  fields.Set("password", Password);
  fields.Set("scope", scope.value_or(Scope()));
  fields.Set("device_id", platform::SystemInfo::DeviceUniqueIdentifier());
  fields.Set("udid", UDID);
  Http2::Post(url, fields, [platform, callBack](bool ok, const std::string&, const std::optional<std::string>& content) {
    if (!callBack) return;
    if (ok) {
      callBack(true, "success", content.value_or(""));
    } else {
      callBack(false, Login::PlatformName(platform) + " Authorize error.", content ? std::any(*content) : std::any());
    }
  });
}

void SDKAuthImplement::CheckTheAccountHasCharacter(const std::string& AccountID, SDKAuth::AuthCallBack CallBack) {
  SDKGateway::CharacterList(AccountID, [CallBack](bool ok, const std::string& message,
                                                  const std::optional<std::string>& content) {
    const std::any data = content ? std::any(*content) : std::any();
    if (!ok) {
      Answer(CallBack, Code::AUTH_UNKNOWN_ERROR, message, data);
      return;
    }
    const auto parsed = ParseObject(content.value_or(""));
    if (!parsed) {
      Answer(CallBack, Code::AUTH_UNKNOWN_ERROR, "CheckTheAccountHasCharacter json error!", data);
      return;
    }
    const Json* characters = Find(*parsed, "characters");
    if (characters == nullptr) {
      Answer(CallBack, Code::AUTH_UNKNOWN_ERROR, "Get Character list error!", data);
    } else if (!characters->is_array()) {
      Answer(CallBack, Code::AUTH_UNKNOWN_ERROR, "CheckTheAccountHasCharacter json error!", data);
    } else if (characters->empty()) {
      Answer(CallBack, Code::AUTH_EMPTY_CHARACTER, "Character list is empty!", data);
    } else {
      Answer(CallBack, Code::AUTH_SUCCESS, "Has character!", data);
    }
  });
}

void SDKAuthImplement::ClearShared() { V3SDKManager::Manager().Logout(); }

void SDKAuthImplement::LogOutV3(SDKAuth::AuthCallBack CallBack) {
  ClearShared();
  SDKAuth::AuthResultInfo().reset();
  for (const auto& [platform, proxy] : Login::Proxy::Proxies()) SDKLogin::Logout(platform, nullptr);
  Answer(CallBack, Code::AUTH_SUCCESS, "success", std::string());
}

void SDKAuthImplement::LogOutV3(SDKAuth::AuthCallBack CallBack, const std::any&) {
  ClearShared();
  for (const auto& [platform, proxy] : Login::Proxy::Proxies()) SDKLogin::Logout(platform, nullptr);
  Answer(CallBack, Code::AUTH_SUCCESS, "success", std::string());
}

void SDKAuthImplement::LogOutV3(Login::Platform Platform, SDKAuth::AuthCallBack CallBack, const std::any&) {
  ClearShared();
  if (Platform != CurrentPlatform) return;
  SDKLogin::Logout(Platform, [CallBack](Login::ResultCode code, const std::string& message, const std::any& data) {
    Answer(CallBack, code == Login::ResultCode::OK ? Code::AUTH_SUCCESS : Code::AUTH_UNKNOWN_ERROR, message, data);
  });
}

bool SDKAuthImplement::LogOut(Login::Platform platform) {
  ClearShared();
  SDKAuth::AuthResultInfo().reset();
  if (platform == CurrentPlatform) SDKLogin::Logout(platform, nullptr);
  for (const auto& [each, proxy] : Login::Proxy::Proxies()) SDKLogin::Logout(each, nullptr);
  return false;
}

void SDKAuthImplement::GetUserInfoWithThirdChannel(Login::Platform Platform, SDKAuth::AuthCallBack Callback,
                                                   const std::any& Extension) {
  SDKLogin::GetUserInfoWithThirdChannel(
      Platform,
      [Callback](Login::ResultCode code, const std::string& message, const std::any& data) {
        Answer(Callback, code == Login::ResultCode::Error ? Code::AUTH_UNKNOWN_ERROR : Code::AUTH_SUCCESS, message,
               data);
      },
      Extension);
}

void SDKAuthImplement::PrivateInit(Login::Platform platform, SDKLogin::LoginCallBack callBack, const std::any& arg0) {
  SDKLogin::Init(platform, callBack, arg0);
}

void SDKAuthImplement::Init_V3(Login::Platform platform, SDKAuth::AuthLoginCallBack callBack,
                               const std::any& extension) {
  const std::string name = Login::PlatformName(platform);
  PrivateInit(
      platform,
      [platform, callBack, name](Login::ResultCode code, const std::string&, const std::any& data) {
        if (code != Login::ResultCode::OK) {
          if (callBack) callBack(false, "请添加登录实现: " + name, data);
          return;
        }
        SDKLogin::RefreshAccessToken(platform, [platform, callBack, name](Login::ResultCode refreshed, const std::string&,
                                                                          const std::any&) {
          if (refreshed == Login::ResultCode::OK) {
            SharedManager().PrivateAuthorize(platform, callBack);
            return;
          }
          SDKLogin::Login(platform, [platform, callBack, name](Login::ResultCode logged, const std::string& message,
                                                               const std::any& data) {
            if (logged == Login::ResultCode::OK) {
              SharedManager().PrivateAuthorize(platform, callBack);
            } else if (callBack) {
              callBack(false, name + " login error : \n message -> " + message + " \n data -> " + DataText(data), data);
            }
          });
        });
      },
      std::any(DataText(extension)));
}

}  // namespace VSP
