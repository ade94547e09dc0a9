#include "sdk/auth/login_proxy.h"

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace VSP {

namespace {
struct LoginProxyState {
  std::map<Login::Platform, std::shared_ptr<Login::Proxy>> proxies;
  Login::Proxy::Channel channel;
  std::shared_ptr<Login::Proxy> msProxy;  // the proxy chosen with SetProxy
};
platform::RunLocal<LoginProxyState> g_login_proxy_state;

void Trace(const char* what, Login::Platform platform) {
  SDKAuthD::Log(std::string("SDKLogin(VSP) ") + what + ", platform = " + Login::PlatformName(platform));
}
}  // namespace

std::atomic<bool> SDKAuthD::isDebug{false};

void SDKAuthD::Log(const std::string& line) {
  if (isDebug) platform::Console::Info("[SDKAuth] : " + line);
}

std::string DataText(const std::any& data) {
  if (const auto* text = std::any_cast<std::string>(&data)) return *text;
  if (const auto* optional = std::any_cast<std::optional<std::string>>(&data)) return optional->value_or("");
  return {};
}

namespace Login {

std::string PlatformName(Platform platform) {
  switch (platform) {
    case Platform::Facebook: return "Facebook";
    case Platform::Apple: return "Apple";
    case Platform::GooglePlusV3: return "GooglePlusV3";
    case Platform::HuaweiHms: return "HuaweiHms";
    case Platform::OpenWeixin: return "OpenWeixin";
    case Platform::Anonymous: return "Anonymous";
    case Platform::Channel: return "Channel";
    case Platform::Unknown: return "Unknown";
  }
  return std::to_string(static_cast<std::int32_t>(platform));
}

void Proxy::Register(std::shared_ptr<Proxy> proxy) {
  const Platform mode = proxy->mode;
  g_login_proxy_state->proxies[mode] = std::move(proxy);
}

std::shared_ptr<Proxy> Proxy::P(Platform platform) {
  const auto& proxies = g_login_proxy_state->proxies;
  const auto found = proxies.find(platform);
  if (found == proxies.end()) {
    platform::Console::Error("Cann not find proxy with mode=" + PlatformName(platform));
    return nullptr;
  }
  return found->second;
}

std::map<Platform, std::shared_ptr<Proxy>> Proxy::Proxies() { return g_login_proxy_state->proxies; }

Proxy::Channel& Proxy::Shared() { return g_login_proxy_state->channel; }

}  // namespace Login

// Each forward holds the proxy for the length of the call, so a proxy replaced meanwhile stays valid.
void SDKLogin::Init(Login::Platform platform, const LoginCallBack& cb, const std::any& arg0, const std::any& arg1) {
  if (auto proxy = Login::Proxy::P(platform)) {
    Trace("init", platform);
    proxy->Init(cb, arg0, arg1, false);
  }
}

void SDKLogin::Login(Login::Platform platform, const LoginCallBack& cb, bool force, const std::string& pers) {
  if (auto proxy = Login::Proxy::P(platform)) {
    Trace("Login", platform);
    proxy->Login(cb, force, pers);
  }
}

void SDKLogin::Logout(Login::Platform platform, const LoginCallBack& cb, const std::any&) {
  if (auto proxy = Login::Proxy::P(platform)) {
    Trace("Logout", platform);
    proxy->Logout(cb);
    return;
  }
  if (cb) cb(Login::ResultCode::OK, "success", std::any());
}

void SDKLogin::RefreshAccessToken(Login::Platform platform, const LoginCallBack& cb, bool force, const std::any&) {
  if (auto proxy = Login::Proxy::P(platform)) {
    Trace("RefreshAccessToken", platform);
    proxy->RefreshAccessToken(cb, force);
  }
}

void SDKLogin::GetUserInfoWithThirdChannel(Login::Platform platform, const LoginCallBack& cb,
                                           const std::any& Extension) {
  if (auto proxy = Login::Proxy::P(platform)) {
    Trace("GetUserInfoWithThirdChannel", platform);
    proxy->GetUserInfoWithThirdChannel(cb, Extension);
  }
}

void SDKLogin::SetProxy(Login::Platform platform) {
  g_login_proxy_state->msProxy = Login::Proxy::P(platform);
  platform::Console::Info("Proxy mode = " + Login::PlatformName(platform));
}

std::shared_ptr<Login::Proxy> SDKLogin::GetProxy() { return g_login_proxy_state->msProxy; }

const std::string& SDKLogin::UserId() { return Login::Proxy::Shared().mUserId; }
const std::string& SDKLogin::Token() { return Login::Proxy::Shared().mToken; }
const std::string& SDKLogin::IdToken() { return Login::Proxy::Shared().mIdToken; }
const std::string& SDKLogin::ServerAuthCode() { return Login::Proxy::Shared().mServerAuthCode; }
const std::string& SDKLogin::ExpiresTime() { return Login::Proxy::Shared().mExpiresTime; }
const std::string& SDKLogin::RefreshToken() { return Login::Proxy::Shared().mRefreshToken; }
const std::optional<std::string>& SDKLogin::AppLinkUrl() { return Login::Proxy::Shared().mAppLinkUrl; }
const std::string& SDKLogin::Email() { return Login::Proxy::Shared().mEmail; }
const std::string& SDKLogin::UserName() { return Login::Proxy::Shared().mUserName; }
const std::string& SDKLogin::AvatarURL() { return Login::Proxy::Shared().mAvatarURL; }
const std::string& SDKLogin::UserSex() { return Login::Proxy::Shared().mUserSex; }
const std::string& SDKLogin::UserProfile() { return Login::Proxy::Shared().mUserProfile; }

}  // namespace VSP
