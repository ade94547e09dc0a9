// The login proxy of the anonymous account: an account name and password that the game supplies in the anonymous
// init parameters. Its login checks the pair at the account service's anonymous endpoint, then presents the name as
// the channel user id and the password as the channel token. The last successful pair is kept in the platform's
// credential store, so the next start signs in silently; a pair that an earlier version left in the preference store
// is still read, and moved out of it at the next successful login. Main thread.
#pragma once

#include <memory>
#include <optional>

#include "sdk/auth/login_proxy.h"

namespace VSP {

class AMLoginProxy final : public Login::Proxy {
 public:
  static constexpr const char* kUserKey = "login_last_key_user";
  static constexpr const char* kTokenKey = "login_last_key_token";

  AMLoginProxy() : Login::Proxy(Login::Platform::Anonymous) {}

  // Makes and registers the proxy once a run; call before the first scene.
  static void BootstrapInit();

  void Init(const SDKLogin::LoginCallBack& cb, const std::any& arg0, const std::any& arg1,
            bool debugMode = false) override;
  void Login(const SDKLogin::LoginCallBack& cb, bool force, const std::string& pers) override;
  void Logout(const SDKLogin::LoginCallBack& cb) override;
  void RefreshAccessToken(const SDKLogin::LoginCallBack& cb, bool force) override;

  std::optional<SDKAuthChannelUserInfo> UserInfo;
};

}  // namespace VSP
