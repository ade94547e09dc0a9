#include "sdk/auth/google_login_proxy.h"

#include <nlohmann/json.hpp>

#include "platform/android/android.h"
#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/core/json_read.h"
#include "sdk/core/sdk_core.h"

namespace VSP {

namespace {
struct State {
  std::shared_ptr<SDKAuthGoogle> instance;
};
platform::RunLocal<State> g_state;

std::atomic<std::uint64_t> g_listenerSerial{0};

std::string Arg(const platform::ValueList& args, std::size_t index) {
  return index < args.size() && args[index].Is<std::string>() ? args[index].As<std::string>() : std::string();
}
bool Flag(const platform::ValueList& args, std::size_t index) {
  return index < args.size() && args[index].Is<bool>() && args[index].As<bool>();
}

// The text of `key` in a JSON object; empty when missing or without a text form.
std::string Field(const Json& object, std::string_view key) {
  try {
    return SafeGetString(&object, key);
  } catch (const std::exception&) {
    return {};
  }
}

std::string Digits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

Login::ResultCode Result(bool success) { return success ? Login::ResultCode::OK : Login::ResultCode::Error; }
}  // namespace

// ---- the listener

VSPGLoginListener::VSPGLoginListener(std::weak_ptr<SDKAuthGoogle> proxy)
    : proxy_(std::move(proxy)), name_(std::string(kInterface) + "$" + std::to_string(++g_listenerSerial)) {
  using platform::JavaClass;
  using platform::Value;
  using platform::ValueList;
  // The installed methods hold the proxy weakly, never this listener.
  const std::weak_ptr<SDKAuthGoogle> weak = proxy_;
  JavaClass::Install(name_, "onInitResult", [weak](const ValueList& args) {
    if (auto proxy = weak.lock()) proxy->mListener->onInitResult(Flag(args, 0), Arg(args, 1), Arg(args, 2));
    return Value();
  });
  JavaClass::Install(name_, "onLoginResult", [weak](const ValueList& args) {
    if (auto proxy = weak.lock()) {
      proxy->mListener->onLoginResult(Flag(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3), Arg(args, 4));
    }
    return Value();
  });
  JavaClass::Install(name_, "onLogoutResult", [weak](const ValueList& args) {
    if (auto proxy = weak.lock()) proxy->mListener->onLogoutResult(Flag(args, 0), Arg(args, 1));
    return Value();
  });
}

VSPGLoginListener::~VSPGLoginListener() { platform::JavaClass::Uninstall(name_); }

void VSPGLoginListener::onInitResult(bool success, const std::string& message, const std::string& data) {
  auto proxy = proxy_.lock();
  if (!proxy) return;
  proxy->isInit = success;
  std::weak_ptr<SDKAuthGoogle> weak = proxy;
  ThreadManager::RunInMainThread([weak, success, message, data] {
    if (auto p = weak.lock()) p->InitAnswered(success, message, data);
  });
}

void VSPGLoginListener::onLoginResult(bool success, const std::string& id, const std::string& idToken,
                                      const std::string& Email, const std::string& Extension) {
  std::weak_ptr<SDKAuthGoogle> weak = proxy_;
  ThreadManager::RunInMainThread([weak, success, id, idToken, Email, Extension] {
    if (auto p = weak.lock()) p->LoginAnswered(success, id, idToken, Email, Extension);
  });
}

void VSPGLoginListener::onLogoutResult(bool success, const std::string& data) {
  std::weak_ptr<SDKAuthGoogle> weak = proxy_;
  ThreadManager::RunInMainThread([weak, success, data] {
    if (auto p = weak.lock()) p->LogoutAnswered(success, data);
  });
}

// ---- the proxy

SDKAuthGoogle::SDKAuthGoogle() : Login::Proxy(Login::Platform::GooglePlusV3) {}

SDKAuthGoogle::~SDKAuthGoogle() = default;

void SDKAuthGoogle::BootstrapInit() {
  auto& state = *g_state;
  if (state.instance) return;
  auto proxy = std::make_shared<SDKAuthGoogle>();
  proxy->mListener = std::make_unique<VSPGLoginListener>(proxy);
  state.instance = proxy;
  Register(std::move(proxy));
}

std::shared_ptr<SDKAuthGoogle> SDKAuthGoogle::_inst() { return g_state.Exists() ? g_state->instance : nullptr; }

platform::android::Activity* SDKAuthGoogle::CurrentActivity() {
  if (activity_ == nullptr) {
    auto* player = platform::android::PlayerClass::Find(platform::android::PlayerClass::kName);
    activity_ = player ? player->currentActivity() : nullptr;
    if (activity_ == nullptr) platform::Console::Error("Google Auth cannot fetch the current activity!");
  }
  return activity_;
}

void SDKAuthGoogle::Init(const SDKLogin::LoginCallBack& cb, const std::any& arg0, const std::any&, bool) {
  _initCallback = cb;
  std::string clientId = DataText(arg0);
  if (clientId.empty()) clientId = DataText(SDKAuthImplement::SharedManager().Extension);
  _clienId = clientId;
  platform::android::Activity* activity = CurrentActivity();
  if (activity == nullptr) return;
  try {
    // The activity crosses the bridge as its package name.
    platform::JavaClass::CallStatic(kInterfaceClass, "Initialize",
                                    {activity->GetPackageName(), _clienId, mListener->Name()});
  } catch (const std::exception&) {
    platform::Console::Error("Google Auth NativeInit error!");
  }
}

void SDKAuthGoogle::Login(const SDKLogin::LoginCallBack& cb, bool, const std::string&) {
  _loginCallback = cb;
  try {
    platform::JavaClass::CallStatic(kInterfaceClass, "Login");
  } catch (const std::exception&) {
    platform::Console::Error("Google Auth NativeLogin error!");
  }
}

void SDKAuthGoogle::Logout(const SDKLogin::LoginCallBack& cb) {
  if (!isInit) {
    if (cb) cb(Login::ResultCode::OK, "success", std::any());
    return;
  }
  _logoutCallback = cb;
  auto& shared = Shared();
  shared.mUserId.clear();
  shared.mToken.clear();
  try {
    platform::JavaClass::CallStatic(kInterfaceClass, "Logout");
  } catch (const std::exception&) {
    // The channel user is forgotten already; the library's answer will not come, so the caller hears it now.
    SDKLogin::LoginCallBack callback = std::move(_logoutCallback);
    _logoutCallback = nullptr;
    if (callback) callback(Login::ResultCode::Error, "", std::string());
  }
}

void SDKAuthGoogle::RefreshAccessToken(const SDKLogin::LoginCallBack& cb, bool) {
  if (cb) cb(Login::ResultCode::Error, "", std::any());
}

void SDKAuthGoogle::GetUserInfoWithThirdChannel(const SDKLogin::LoginCallBack& cb, const std::any&) {
  if (cb) cb(Login::ResultCode::OK, "success", UserInfo);
}

void SDKAuthGoogle::InitAnswered(bool success, const std::string& message, const std::string& data) {
  if (_initCallback) _initCallback(Result(success), message, data);
}

void SDKAuthGoogle::LoginAnswered(bool success, const std::string& id, const std::string& idToken,
                                  const std::string& email, const std::string& extension) {
  std::string message = extension;
  if (success) {
    auto& shared = Shared();
    shared.mUserId = id + "@" + _clienId;
    shared.mToken = idToken;
    shared.mEmail = email;
    SDKAuthChannelUserInfo info;
    info.UserId = shared.mUserId;
    info.Token = shared.mToken;
    info.Email = shared.mEmail;
    info.JsonString = extension;
    const Json parsed = Json::parse(extension, nullptr, false);
    const Json object = parsed.is_object() ? parsed : Json::object();
    shared.mUserName = Field(object, "displayName");
    info.UserName = shared.mUserName;
    info.FirstName = Field(object, "givenName");
    info.LastName = Field(object, "familyName");
    info.AvatarURL = Field(object, "photoUrl");
    info.ServerAuthCode = Field(object, "phoserverAuthCodetoUrl");
    UserInfo = std::move(info);
  } else {
    const std::string status = Digits(extension);
    if (status == "12501") {
      message = "user canceled";
    } else if (status == "12500") {
      platform::Console::Error("GooglePlusV3 Login Config error!");
    }
  }
  // Cleared before the call, so the callback may start the next sign-in.
  SDKLogin::LoginCallBack callback = std::move(_loginCallback);
  _loginCallback = nullptr;
  if (callback) callback(Result(success), message, std::string());
}

void SDKAuthGoogle::LogoutAnswered(bool success, const std::string& data) {
  if (_logoutCallback) _logoutCallback(Result(success), data, std::string());
}

}  // namespace VSP
