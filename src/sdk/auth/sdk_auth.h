// Account and character sign-in. A login proxy signs the player in to a channel (SDKLogin); the account service
// ("auth2") then exchanges the channel credentials for the account's tokens, which land in V3SDKManager and in the
// account record here. For every platform but the anonymous one the gateway is then asked whether the account has a
// character. SDKAuth is the game's static facade; SDKAuthImplement::SharedManager() does the work. Token values never
// reach a log line or a callback message. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/auth/account_binding.h"
#include "sdk/auth/login_proxy.h"
#include "sdk/core/sdk_records.h"

namespace VSP {

struct SDKAuthInitparameter {
  Login::Platform Platform = Login::Platform::Unknown;
  std::string Account;
  std::string Password;
  std::string Udid;
  std::string AppId;
  std::string AppKey;
  std::string IsoCountryCode;
  std::string Permissions;
  bool InitSuccess = false;
};

// The account service's answer as the account SDK keeps it, with the ban fields.
struct AuthAccountInfo {
  std::string access_token;
  std::string jwt;
  std::string account_id_str;
  std::int64_t account_id = 0;
  std::string account_name;
  std::optional<std::vector<std::string>> allowed_scopes = std::vector<std::string>{};
  std::int64_t expire_at = 0;
  std::string ext_info;
  std::string forbid_type;
  std::int64_t forbid_until = 0;
  std::int32_t error_code = 0;
  std::string error_msg;

  // A record read from the answer text; a bad value stops the reading there (logged).
  static AuthAccountInfo SetAuthAccountInfo(const std::string& content);
  std::string ToString() const;
};

// A plain record the game fills for its own reports.
struct SDKActiveInfo {
  std::string id, method;
  bool isSuccess = false;
  std::string name, lv, productType, num, pay, currency, price, type;
  bool isVirtual = false;
  std::string virtualName, cost, des;
};

class SDKAuth {
 public:
  enum class AuthV3CallbackCode : std::int32_t {
    AUTH_SUCCESS = 0,
    AUTH_UNKNOWN_ERROR = 1,
    AUTH_MISSING_PARAMTERS = 2,
    AUTH_EMPTY_CHARACTER = 3,
    AUTH_HAS_CHARACTER = 4,
    AUTH_USER_CANCEL = 5,
    AUTH_SET_CHARACTER_SUCCESS = 6,
    AUTH_SET_CHARACTER_ERROR = 7,
    AUTH_THIRD_CHANNEL_LOGIN_ERROR = 8,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_INIT_ERROR = 100,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_LOGIN_ERROR = 101,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_PARAMETER_ERROR = 102,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERROR = 103,
    AUTHBIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_JSON_ERROR = 104,
    AUTHBIND_ACCOUNT_THIRD_CHANNEL_JWT_ERROR = 105,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR = 106,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_HAS_CHARACTERS = 107,
    AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR = 108,
    AUTH_DEVICE_BANNED_ERROR = 9006,
    AUTH_ACCOUNT_BANNED_ERROR = 9011
  };
  enum class AccountBannedType : std::int32_t {
    AccountBannedTypeNone = -1,
    AccountBannedTypeTime = 0,
    AccountBannedTypePermanent = 1
  };
  using AuthCallBack = std::function<void(AuthV3CallbackCode code, const std::string& message, const std::any& data)>;
  using AuthLoginCallBack = std::function<void(bool success, const std::string& message, const std::any& data)>;
  using AuthBindCallBack = AuthLoginCallBack;
  using D = SDKAuthD;

  static void InitV3(Login::Platform Platform, AuthCallBack Callback, const std::string& clientID,
                     const std::string& clientKey, const std::any& Extension = {},
                     const std::optional<std::string>& user = std::nullopt,
                     const std::optional<std::string>& password = std::nullopt,
                     const std::optional<std::string>& udid = std::nullopt);
  static void InitV3(const SDKAuthInitparameter& Param, AuthCallBack CallBack);
  // Silent refresh first; the login step when that does not succeed.
  static void LoginV3(Login::Platform Platform, AuthCallBack CallBack);
  // The login step alone.
  static void LoginV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension);
  static void InitAndLoginV3(const SDKAuthInitparameter& Param, AuthCallBack CallBack);
  static void RefreshTokenV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension = {});
  // Both forms log out of everything: the shared results, the account record and every proxy.
  static void LogOutV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension);
  static void LogOutV3(AuthCallBack CallBack);
  static bool LogOut(Login::Platform platform);
  static void Login(Login::Platform platform, AuthLoginCallBack callBack, const std::string& clientID,
                    const std::string& clientKey, const std::string& user, const std::string& password,
                    const std::string& udid, const std::any& extension);
  static void GetChannelUserInfo(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension = {});

  static std::string AccessToken() { return {}; }
  static const std::string& Token() { return SDKLogin::Token(); }
  static const std::string& IdToken() { return SDKLogin::IdToken(); }
  static const std::string& ServerAuthCode() { return SDKLogin::ServerAuthCode(); }
  static const std::string& ExpiresTime() { return SDKLogin::ExpiresTime(); }
  static const std::string& RefreshToken() { return SDKLogin::RefreshToken(); }
  static const std::optional<std::string>& AppLinkUrl() { return SDKLogin::AppLinkUrl(); }
  static const std::string& Email() { return SDKLogin::Email(); }
  static const std::string& UserName() { return SDKLogin::UserName(); }
  static const std::string& UserId() { return SDKLogin::UserId(); }
  static const std::string& AvatarURL() { return SDKLogin::AvatarURL(); }
  static const std::string& UserSex() { return SDKLogin::UserSex(); }
  static const std::string& UserProfile() { return SDKLogin::UserProfile(); }

  static std::vector<std::string> DefaultScope();
  static void SetDefaultScope(std::vector<std::string> scope);
  // The account record; absent before the first answer and after a logout.
  static std::optional<AuthAccountInfo>& AuthResultInfo();
  static void SetAuthAccountInfo(const std::string& content);
  static AccountBannedType GetCurrentAccountBannedType();
  static std::int64_t GetCurrentAccountBannedTime();

  // The character token of `CharacterID` with the default scope; true when a token came.
  static void GetJWTToken(const std::string& CharacterID, AuthBindCallBack CallBack);
  // Makes `info` the current character and fetches its token; restarts the hourly refresh on success.
  static void SetCharacterInfo(const SDKCharacterInfo& info, AuthCallBack callBack);

  // Binds a further channel to the signed-in account: the channel's proxy is initialised (with `Extension` as its
  // first argument, or with the init parameters), signs out and in again, the channel's own account is authorised
  // and must have no characters, then the channel is linked. One answer: AUTH_SUCCESS or a code of 100 to 108
  // (100 at once for a platform without a proxy).
  static void BindAccount(Login::Platform platform, AuthCallBack Callback, const std::any& Extension = {});
  static void BindAccountV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension = {});
  static void BindAccountV3(const SDKAuthInitparameter& Param, AuthCallBack CallBack);
  // The channels linked to the current account; data is a std::vector<ChannelAccount>.
  static void AccountFind(AuthCallBack CallBack);
  // Certifies the account by a person's name and ID-card number; data is an AntiAddictionInfo on success, and the
  // state lands in the shared account result.
  static void makeCertification(const std::string& name, const std::string& IDcard, AuthCallBack CallBack);
  static AntiAddictionInfo GetCertificationInfo();
};

using AuthV3CallbackCode = SDKAuth::AuthV3CallbackCode;

class SDKAuthImplement {
 public:
  static SDKAuthImplement& SharedManager();

  std::any Extension;
  std::string Udid;
  std::vector<std::string> DefaultScope{"auth", "pay", "message"};
  Login::Platform CurrentPlatform = Login::Platform::Unknown;
  std::optional<std::map<Login::Platform, SDKAuthInitparameter>> mInitializeed;

  std::string ClientID() const;
  std::string ClientKey() const;
  std::string AnonymousUserID() const;
  std::string AnonymousPassword() const;
  std::string CurrentAccessToken() const;
  std::string CurrentAccountID() const;
  std::string Scope() const;
  // The init parameters of a platform, or null.
  const SDKAuthInitparameter* InitParameters(Login::Platform platform) const;

  void InitV3(SDKAuthInitparameter param, SDKAuth::AuthCallBack callBack);
  // The proxy's init alone.
  void InitV3(Login::Platform platform, SDKAuth::AuthCallBack callBack, const std::any& extension);
  void LoginV3(Login::Platform Platform, SDKAuth::AuthCallBack CallBack, const std::any& Extension);
  void RefreshTokenV3(Login::Platform Platform, SDKAuth::AuthCallBack CallBack, const std::any& Extension);
  void LogOutV3(SDKAuth::AuthCallBack CallBack);
  void LogOutV3(SDKAuth::AuthCallBack CallBack, const std::any& Extension);
  void LogOutV3(Login::Platform Platform, SDKAuth::AuthCallBack CallBack, const std::any& Extension);
  bool LogOut(Login::Platform platform);
  void GetUserInfoWithThirdChannel(Login::Platform Platform, SDKAuth::AuthCallBack Callback, const std::any& Extension);
  void PublicAuthorize(const std::string& ClientID, const std::string& User, const std::string& Password,
                       const std::string& UDID, Login::Platform platform, SDKAuth::AuthLoginCallBack callBack,
                       const std::optional<std::string>& Scope = std::nullopt);
  void CheckTheAccountHasCharacter(const std::string& AccountID, SDKAuth::AuthCallBack CallBack);
  // The bind step alone: the channel user's own account at the account service. Answers (true, "success", answer
  // text) when the answer names an account.
  void BindAuthorize(const std::string& ClientID, const std::string& User, const std::string& Password,
                     const std::string& UDID, Login::Platform platform, SDKAuth::AuthLoginCallBack callBack,
                     const std::optional<std::string>& Scope = std::nullopt);

  // The binding in progress: the channel user and token being bound, the id and JWT of that channel's own account,
  // and its platform. BindProcess grows a line per step and goes into the messages of most binding failures; no
  // token is written into it.
  std::string _bindUser;
  std::string _bindPassword;
  std::string _bindAccountId;
  std::string _bindAccountJWTToken;
  Login::Platform _bindPlatform = Login::Platform::Unknown;
  std::string BindProcess;
  // Fills the shared account result and the account record from the answer; true when an account token came.
  bool SetAuth2Info(const std::string& content);
  static std::string SafeGetString(const Json* map, std::string_view key) { return VSP::SafeGetString(map, key); }
  void Init_V3(Login::Platform platform, SDKAuth::AuthLoginCallBack callBack, const std::any& extension);
  void PrivateInit(Login::Platform platform, SDKLogin::LoginCallBack callBack, const std::any& arg0);

 private:
  void PrivateAuthorize(Login::Platform platform, SDKAuth::AuthLoginCallBack callBack);
  void RespondsLoginError(const std::string& message, const std::string& data, const SDKAuth::AuthCallBack& CallBack);
  std::string GetUser(Login::Platform platform) const;
  std::string GetPassword(Login::Platform platform) const;
  void ClearShared();
};

}  // namespace VSP
