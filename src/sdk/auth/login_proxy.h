// The login proxies of the service SDKs and their facade. Each platform a player can sign in with is served by one
// proxy, a subclass of Login::Proxy registered under its platform; SDKLogin forwards init, login, logout, silent
// refresh and channel-user requests to it. A proxy leaves the signed-in channel user in the shared fields below,
// which the account login reads as the channel credentials. These are the account SDK's own platforms and proxies,
// apart from the framework's module of the same name. Main thread.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/core/json_read.h"

namespace VSP {

namespace Login {

enum class Platform : std::int32_t {
  Facebook = 1,
  Apple = 2,
  GooglePlusV3 = 3,
  HuaweiHms = 4,
  OpenWeixin = 5,
  Anonymous = 7,
  Channel = 8,
  Unknown = 9
};
enum class ResultCode : std::int32_t { OK = 1, Error = 2 };

// The enumerator's name ("GooglePlusV3").
std::string PlatformName(Platform platform);

class Proxy;

}  // namespace Login

// The account SDK's debug trace: lines prefixed "[SDKAuth] : ", written only while isDebug is set.
struct SDKAuthD {
  static std::atomic<bool> isDebug;
  static void Log(const std::string& line);
};

// The signed-in channel user as a proxy hands it to the game.
struct SDKAuthChannelUserInfo {
  std::optional<std::string> Token, UserId, IdToken, ServerAuthCode, ExpiresTime, RefreshToken, AppLinkUrl, Email,
      UserName, FirstName, LastName, NickName, AvatarURL, UserSex, UserProfile, JsonString;
};

class SDKLogin {
 public:
  using LoginCallBack = std::function<void(Login::ResultCode code, const std::string& msg, const std::any& data)>;

  static void Init(Login::Platform platform, const LoginCallBack& cb, const std::any& arg0 = {},
                   const std::any& arg1 = {});
  static void Login(Login::Platform platform, const LoginCallBack& cb, bool force = false, const std::string& pers = "");
  static void Logout(Login::Platform platform, const LoginCallBack& cb = nullptr, const std::any& Extension = {});
  static void RefreshAccessToken(Login::Platform platform, const LoginCallBack& cb, bool force = false,
                                 const std::any& extension = {});
  static void GetUserInfoWithThirdChannel(Login::Platform platform, const LoginCallBack& cb,
                                          const std::any& Extension = {});
  static void SetProxy(Login::Platform platform);
  static std::shared_ptr<Login::Proxy> GetProxy();

  static const std::string& UserId();
  static const std::string& Token();
  static const std::string& IdToken();
  static const std::string& ServerAuthCode();
  static const std::string& ExpiresTime();
  static const std::string& RefreshToken();
  static const std::optional<std::string>& AppLinkUrl();
  static const std::string& Email();
  static const std::string& UserName();
  static const std::string& AvatarURL();
  static const std::string& UserSex();
  static const std::string& UserProfile();
};

namespace Login {

class Proxy : public std::enable_shared_from_this<Proxy> {
 public:
  explicit Proxy(Platform mode) : mode(mode) {}
  virtual ~Proxy() = default;

  virtual void Init(const SDKLogin::LoginCallBack& cb, const std::any& arg0, const std::any& arg1,
                    bool debugMode = false) {}
  virtual void Login(const SDKLogin::LoginCallBack& cb, bool force, const std::string& pers) {}
  virtual void Logout(const SDKLogin::LoginCallBack& cb) {}
  virtual void RefreshAccessToken(const SDKLogin::LoginCallBack& cb, bool force) {}
  virtual void GetUserInfoWithThirdChannel(const SDKLogin::LoginCallBack& cb, const std::any& Extension = {}) {}

  // Adds `proxy` to the registry under its platform, replacing an earlier one.
  static void Register(std::shared_ptr<Proxy> proxy);
  // The registered proxy, or null after logging "Cann not find proxy with mode=" and the platform's name.
  static std::shared_ptr<Proxy> P(Platform platform);
  static std::map<Platform, std::shared_ptr<Proxy>> Proxies();
  static std::string SafeGetString(const Json* map, std::string_view key) { return VSP::SafeGetString(map, key); }

  Platform mode;
  const std::string& AccountID() const { return mAccountID; }
  const std::string& GameId() const { return mGameId; }
  const std::string& ChannelId() const { return mChannelId; }
  const std::string& PackageId() const { return mPackageId; }
  const std::string& DeviceType() const { return mDeviceType; }
  const std::string& PlatformToken() const { return mPlatformToken; }
  const std::string& ServerUrl() const { return mServerUrl; }

  // The channel user of the last sign-in, shared by all proxies; only proxies write it.
  struct Channel {
    std::string mToken, mIdToken, mServerAuthCode, mExpiresTime, mRefreshToken;
    std::optional<std::string> mAppLinkUrl;
    std::string mEmail, mUserName, mUserId, mAvatarURL, mUserSex, mUserProfile;
  };
  static Channel& Shared();

 protected:
  std::string mServerUrl, mAccountID, mGameId, mChannelId, mPackageId, mDeviceType, mPlatformToken;
};

}  // namespace Login

// The text of a callback's data: a text unchanged, anything else empty.
std::string DataText(const std::any& data);

}  // namespace VSP
