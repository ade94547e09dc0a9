/*
 * Screens each sign-in request before passing it on: Screen logs it, refuses it when the module is
 * absent and answers it in the editor, and the request goes on only when Screen returns true. On
 * false the public methods return at once, because the callback has had its answer by then. One
 * per-run state holds the module and the account, and the account also carries the proxy map.
 */
#include "framework/sdk/sdk_login.h"

#include "framework/sdk/sdk_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct LoginState {
  // Kept apart from inst, so ResetInstance leaves the proxies and the account data in place for
  // the next Bootstrap.
  Login::Proxy::Account account;
  std::shared_ptr<SDKLogin> inst;
};

platform::RunLocal<LoginState> g_login;

void Report(const LoginCallBack& cb, Login::ResultCode code, const std::string& msg) {
  // Calling an empty std::function throws, so a request made without a callback just gets no
  // answer. Answers made here carry an empty std::any, so a callback has to check data before
  // casting it.
  if (cb) cb(code, msg, std::any());
}

// The steps every request shares; true when the request is still to be passed to its proxy.
bool Screen(std::string_view what, Login::Platform platform, const LoginCallBack& cb, const char* editorMessage) {
  platform::Console::Info("SDKLogin " + std::string(what) +
                          " with platform: " + std::string(Login::PlatformName(platform)));
  if (!SDKLogin::CheckInst()) {
    // The request ends here: without the module nothing else may answer it.
    Report(cb, Login::ResultCode::Error, "SDKLogin Not Support!");
    return false;
  }
  // Comes after the module check, so an editor request made before Bootstrap is answered with
  // Error, not OK. The proxy is not called on this path, so the account fields stay as they were.
  if (SDKLogin::InEditor()) {
    Report(cb, Login::ResultCode::OK, editorMessage);
    return false;
  }
  return true;
}

}  // namespace

std::string_view Login::PlatformName(Platform platform) {
  switch (platform) {
    case Platform::Facebook:
      return "Facebook";
    case Platform::GooglePlay:
      return "GooglePlay";
    case Platform::GooglePlus:
      return "GooglePlus";
    case Platform::WeiXin:
      return "WeiXin";
    case Platform::QQ:
      return "QQ";
    case Platform::WeiBo:
      return "WeiBo";
    case Platform::Anonymous:
      return "Anonymous";
  }
  // Reached by a number cast to Platform that matches no enumerator, such as 0 or 8.
  return "Unknown";
}

Login::Proxy::Account& Login::Proxy::State() { return g_login->account; }

std::shared_ptr<Login::Proxy> Login::Proxy::P(Platform mode) {
  auto& proxies = State().Proxies;
  auto it = proxies.find(mode);
  return it == proxies.end() ? nullptr : it->second;
}

void SDKLogin::Bootstrap() {
  try {
    auto inst = std::make_shared<SDKLogin>();
    g_login->inst = inst;
    SDKMgr::RegisterSDK(inst);
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("SDKLogin Bootstrap Faild! ") + e.what());
  }
}

bool SDKLogin::CheckInst() {
  if (g_login->inst) return true;
  platform::Console::Error("SDKLogin Not Support!");
  return false;
}

void SDKLogin::ResetInstance() { g_login->inst.reset(); }

void SDKLogin::Init(Login::Platform platform, const LoginCallBack& cb, const std::string& arg0, const std::string& arg1,
                    bool debugMode) {
  if (!Screen("Init", platform, cb, "Init Arrays Ok in Editor!")) return;
  // Only Init has this shortcut: Login, Logout and RefreshAccessToken for Anonymous go through the
  // proxy lookup like those for the other platforms.
  if (platform == Login::Platform::Anonymous) {
    Ok(cb, "Init Anonymous Ok!");
    return;
  }
  if (const auto proxy = Login::Proxy::P(platform)) proxy->Init(cb, arg0, arg1, debugMode);
}

void SDKLogin::Login(Login::Platform platform, const LoginCallBack& cb, bool force, const std::string& pers) {
  if (!Screen("Login", platform, cb, "Login Arrays Ok in Editor!")) return;
  if (const auto proxy = Login::Proxy::P(platform)) proxy->Login(cb, force, pers);
}

void SDKLogin::Logout(Login::Platform platform, const LoginCallBack& cb) {
  if (!Screen("Logout", platform, cb, "Logout Arrays Ok in Editor!")) return;
  if (const auto proxy = Login::Proxy::P(platform)) proxy->Logout(cb);
}

void SDKLogin::RefreshAccessToken(Login::Platform platform, const LoginCallBack& cb, bool force) {
  if (!Screen("RefreshAccessToken", platform, cb, "RefreshAccessToken Success!")) return;
  if (const auto proxy = Login::Proxy::P(platform)) proxy->RefreshAccessToken(cb, force);
}

void SDKLogin::Ok(const LoginCallBack& cb, const std::string& msg) { Report(cb, Login::ResultCode::OK, msg); }
void SDKLogin::Error(const LoginCallBack& cb, const std::string& msg) { Report(cb, Login::ResultCode::Error, msg); }

bool SDKLogin::InEditor() { return SDKMgr::InEditor(); }
void SDKLogin::SetInEditor(bool inEditor) { SDKMgr::SetInEditor(inEditor); }

}  // namespace HRX
