#include "sdk/auth/am_login_proxy.h"

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "platform/io/credential_store.h"
#include "platform/io/preferences.h"
#include "platform/render/system_info.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/core/json_read.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

namespace {
constexpr const char* kNoParameters = "匿名登录: 账号登录参数没有配置";

void Refuse(const SDKLogin::LoginCallBack& cb, const char* logged) {
  if (cb) cb(Login::ResultCode::Error, "AUTH_MISSING_PARAMTERS", std::string());
  platform::Console::Error(logged);
}

// The kept value: the credential store's, else one an earlier version left in the preference store.
std::string Kept(const char* key) {
  if (auto value = platform::CredentialStore::Get(key)) return *value;
  if (platform::Preferences::HasKey(key)) return platform::Preferences::GetString(key);
  return {};
}

void Keep(const std::string& user, const std::string& token) {
  platform::CredentialStore::Set(AMLoginProxy::kUserKey, user);
  platform::CredentialStore::Set(AMLoginProxy::kTokenKey, token);
  platform::CredentialStore::Save();
  // The pair no longer lies in the clear in the preference store.
  if (platform::Preferences::HasKey(AMLoginProxy::kUserKey) || platform::Preferences::HasKey(AMLoginProxy::kTokenKey)) {
    platform::Preferences::DeleteKey(AMLoginProxy::kUserKey);
    platform::Preferences::DeleteKey(AMLoginProxy::kTokenKey);
    platform::Preferences::Save();
  }
}

SDKAuthChannelUserInfo Pair(const std::string& user, const std::string& token) {
  SDKAuthChannelUserInfo info;
  info.UserId = user;
  info.Token = token;
  return info;
}
}  // namespace

void AMLoginProxy::BootstrapInit() {
  const auto proxies = Login::Proxy::Proxies();
  if (proxies.contains(Login::Platform::Anonymous)) return;
  Register(std::make_shared<AMLoginProxy>());
}

void AMLoginProxy::Init(const SDKLogin::LoginCallBack& cb, const std::any&, const std::any&, bool) {
  platform::Console::Info("[AMLoginProxy] : init");
  const auto* param = SDKAuthImplement::SharedManager().InitParameters(Login::Platform::Anonymous);
  const auto& info = V3SDKManager::Manager().appInfo();
  const char* failed = nullptr;
  if (param == nullptr) {
    failed = kNoParameters;
  } else if (param->Account.empty()) {
    failed = "匿名登录: 账号不能为空";
  } else if (param->Password.empty()) {
    failed = "匿名登录: 密码不能为空";
  } else if (!info || info->GameId.empty()) {
    failed = "匿名登录: GameId 不能为空, 请先初始化 V3SDKManager";
  } else if (info->GameVersion.empty()) {
    failed = "匿名登录: GameVersion 不能为空, 请先初始化 V3SDKManager";
  } else if (info->ClientKey.empty()) {
    failed = "匿名登录: ClientKey 不能为空";
  } else if (param->Udid.empty()) {
    failed = "匿名登录: Udid 不能为空";
  }
  if (failed != nullptr) {
    Refuse(cb, failed);
    return;
  }
  if (cb) cb(Login::ResultCode::OK, "", std::string());
}

void AMLoginProxy::RefreshAccessToken(const SDKLogin::LoginCallBack& cb, bool) {
  auto& shared = Shared();
  shared.mUserId = Kept(kUserKey);
  shared.mToken = Kept(kTokenKey);
  const auto* param = SDKAuthImplement::SharedManager().InitParameters(Login::Platform::Anonymous);
  if (param == nullptr) {
    Refuse(cb, kNoParameters);
    return;
  }
  if (shared.mUserId == param->Account && shared.mToken == param->Password) {
    UserInfo = Pair(shared.mUserId, shared.mToken);
    if (cb) cb(Login::ResultCode::OK, "", std::string());
    return;
  }
  if (cb) cb(Login::ResultCode::Error, "", std::string());
}

void AMLoginProxy::Login(const SDKLogin::LoginCallBack& cb, bool, const std::string&) {
  const auto* param = SDKAuthImplement::SharedManager().InitParameters(Login::Platform::Anonymous);
  if (param == nullptr) {
    Refuse(cb, kNoParameters);
    return;
  }
  if (!param->InitSuccess) {
    Refuse(cb, "匿名登录: 没有初始化");
    return;
  }
  const auto& info = V3SDKManager::Manager().appInfo();
  const std::string gameId = info ? info->GameId : std::string();
  const std::string clientId = info ? gameId + ":" + info->GameVersion : std::string();
  platform::Console::Info("[sdkauth] " + clientId);
  const std::string url = Names::SharedInstance().GetServerUrl("auth2") + "/authorize_anonymous?client_id=" + clientId;
  Http2::Fields fields;
  fields.Set("game_id", gameId);
  fields.Set("client_id", clientId);
  fields.Set("client_key", info ? info->ClientKey : std::string());
  fields.Set("device_id", platform::SystemInfo::DeviceUniqueIdentifier());
  fields.Set("user", param->Account);
  fields.Set("password", param->Password);
  fields.Set("scope", "auth,pay,message");
  fields.Set("udid", param->Udid);
  const std::string account = param->Account;
  const std::string password = param->Password;
  // The proxy lives in the registry for the run; the callback holds it in case it is replaced meanwhile.
  auto self = std::static_pointer_cast<AMLoginProxy>(shared_from_this());
  Http2::Post(url, fields, [self, cb, account, password](bool ok, const std::string&,
                                                         const std::optional<std::string>& content) {
    if (!ok) {
      if (cb) cb(Login::ResultCode::Error, "HTTP Error", std::any());
      return;
    }
    const std::string text = content.value_or("");
    std::string accessToken;
    if (const auto answer = ParseObject(text)) {
      try {
        accessToken = SafeGetString(&*answer, "access_token");
      } catch (const std::exception&) {
        accessToken.clear();
      }
    }
    if (accessToken.empty()) {
      if (cb) cb(Login::ResultCode::Error, "VSP Request error", text);
      return;
    }
    auto& shared = Shared();
    shared.mUserId = account;
    shared.mToken = password;
    self->UserInfo = Pair(account, password);
    Keep(account, password);
    if (cb) cb(Login::ResultCode::OK, "success", text);
  });
}

void AMLoginProxy::Logout(const SDKLogin::LoginCallBack& cb) {
  auto& shared = Shared();
  shared.mUserId.clear();
  shared.mToken.clear();
  UserInfo.reset();
  platform::CredentialStore::Set(kUserKey, "");
  platform::CredentialStore::Set(kTokenKey, "");
  platform::CredentialStore::Save();
  if (cb) cb(Login::ResultCode::OK, "", std::any());
}

}  // namespace VSP
