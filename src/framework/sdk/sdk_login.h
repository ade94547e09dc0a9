// SDKLogin is the client's entry point for signing in with an outside identity platform. It signs in nobody itself:
// each request goes to the login proxy that the account SDK registered for the platform, which reports through the
// callback. In the development editor, and for the initialisation of anonymous play, it answers by itself. A request
// with no proxy for its platform is never answered, so callers register a proxy for every platform they use. The
// account data a proxy obtains sits in Login::Proxy's statics. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/sdk/sdk_base.h"

namespace HRX {

namespace Login {

enum class Platform : std::int32_t {
  Facebook = 1,
  GooglePlay = 2,
  GooglePlus = 3,
  WeiXin = 4,
  QQ = 5,
  WeiBo = 6,
  Anonymous = 7
};
enum class ResultCode : std::int32_t { OK = 1, Error = 2 };

std::string_view PlatformName(Platform platform);

}  // namespace Login

using LoginCallBack = std::function<void(Login::ResultCode code, const std::string& msg, const std::any& data)>;

namespace Login {

class Proxy {
 public:
  virtual ~Proxy() = default;
  virtual void Init(const LoginCallBack& cb, const std::string& arg0, const std::string& arg1, bool debugMode) {}
  virtual void Login(const LoginCallBack& cb, bool force, const std::string& pers) {}
  virtual void Logout(const LoginCallBack& cb) {}
  virtual void RefreshAccessToken(const LoginCallBack& cb, bool force) {}

  // The registered proxy of a platform, or null. Shared, so that a proxy replaced or dropped while one of its calls
  // runs (a callback that registers another proxy) lives until that call returns.
  static std::shared_ptr<Proxy> P(Platform mode);

  // The proxies fill these; AppLinkUrl alone starts absent.
  struct Account {
    bool sDebugModeProxy = true;
    std::map<Platform, std::shared_ptr<Proxy>> Proxies;
    std::string mToken;
    std::string mIdToken;
    std::string mServerAuthCode;
    std::string mExpiresTime;
    std::string mRefreshToken;
    std::optional<std::string> mAppLinkUrl;
    std::string mEmail;
    std::string mUserName;
    std::string mUserId;
    std::string mAvatarURL;
    std::string mUserSex;
    std::string mUserProfile;
  };
  // The statics of this run.
  static Account& State();

  static const std::string& Token() { return State().mToken; }
  static const std::string& IdToken() { return State().mIdToken; }
  static const std::string& ServerAuthCode() { return State().mServerAuthCode; }
  static const std::string& ExpiresTime() { return State().mExpiresTime; }
  static const std::string& RefreshToken() { return State().mRefreshToken; }
  static const std::optional<std::string>& AppLinkUrl() { return State().mAppLinkUrl; }
  static const std::string& Email() { return State().mEmail; }
  static const std::string& UserName() { return State().mUserName; }
  static const std::string& UserId() { return State().mUserId; }
  static const std::string& AvatarURL() { return State().mAvatarURL; }
  static const std::string& UserSex() { return State().mUserSex; }
  static const std::string& UserProfile() { return State().mUserProfile; }
};

}  // namespace Login

class SDKLogin : public SDKBase {
 public:
  SDKLogin() {
    _Order = 1;
    _IdentifyID = "SDKLogin";
  }

  // Makes the module and registers it; a failure logs the warning "SDKLogin Bootstrap Faild!" instead.
  static void Bootstrap();
  // Whether the module exists; logs the error "SDKLogin Not Support!" when it does not.
  static bool CheckInst();
  // Forgets the module (a new run of the host logic bootstraps again).
  static void ResetInstance();

  static void Init(Login::Platform platform, const LoginCallBack& cb, const std::string& arg0, const std::string& arg1,
                   bool debugMode);
  static void Login(Login::Platform platform, const LoginCallBack& cb, bool force, const std::string& pers);
  static void Logout(Login::Platform platform, const LoginCallBack& cb);
  static void RefreshAccessToken(Login::Platform platform, const LoginCallBack& cb, bool force);

  static void Ok(const LoginCallBack& cb, const std::string& msg);
  static void Error(const LoginCallBack& cb, const std::string& msg);

  // Whether the client runs inside the development editor, where every request is answered at once. Off on devices.
  static bool InEditor();
  static void SetInEditor(bool inEditor);

  static const std::string& Token() { return Login::Proxy::Token(); }
  static const std::string& IdToken() { return Login::Proxy::IdToken(); }
  static const std::string& ServerAuthCode() { return Login::Proxy::ServerAuthCode(); }
  static const std::string& ExpiresTime() { return Login::Proxy::ExpiresTime(); }
  static const std::string& RefreshToken() { return Login::Proxy::RefreshToken(); }
  static const std::optional<std::string>& AppLinkUrl() { return Login::Proxy::AppLinkUrl(); }
  static const std::string& Email() { return Login::Proxy::Email(); }
  static const std::string& UserName() { return Login::Proxy::UserName(); }
  static const std::string& UserId() { return Login::Proxy::UserId(); }
  static const std::string& AvatarURL() { return Login::Proxy::AvatarURL(); }
  static const std::string& UserSex() { return Login::Proxy::UserSex(); }
  static const std::string& UserProfile() { return Login::Proxy::UserProfile(); }
};

}  // namespace HRX
