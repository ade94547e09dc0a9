// The login proxy of Google sign-in (platform GooglePlusV3). The sign-in itself runs in a companion library on the
// Java side: the proxy calls the static methods "Initialize" (activity, client id, listener), "Login" and "Logout" of
// its interface class, and the library answers through the listener object the proxy hands it, on a thread of its
// own. A successful sign-in leaves the Google account id, qualified with the client id, as the channel user id and
// the ID token as the channel token, which the account login then exchanges at the account service.
//
// The listener reaches the proxy only through a weak reference, and everything but the init flag is handed to the
// main thread (ThreadManager), so the shared channel user is written on the main thread only, and an answer that
// comes after the proxy has gone is dropped.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/auth/login_proxy.h"

namespace platform::android {
class Activity;
}

namespace VSP {

class SDKAuthGoogle;

// The Java listener interface that the companion library answers through. A Java object implemented by native code
// crosses the bridge as the name under which its methods are installed as a Java class (platform::JavaClass): the
// library calls onInitResult, onLoginResult and onLogoutResult on that name, from any thread. Made with the proxy;
// its methods go when it goes.
class VSPGLoginListener {
 public:
  static constexpr std::string_view kInterface = "com.korvex.vidirad.android.googlelogin.VSPGLoginListener";

  explicit VSPGLoginListener(std::weak_ptr<SDKAuthGoogle> proxy);
  ~VSPGLoginListener();
  VSPGLoginListener(const VSPGLoginListener&) = delete;
  VSPGLoginListener& operator=(const VSPGLoginListener&) = delete;

  // The object's name on the Java side.
  const std::string& Name() const { return name_; }

  // Any thread.
  void onInitResult(bool success, const std::string& message, const std::string& data);
  void onLoginResult(bool success, const std::string& id, const std::string& idToken, const std::string& Email,
                     const std::string& Extension);
  void onLogoutResult(bool success, const std::string& data);

 private:
  std::weak_ptr<SDKAuthGoogle> proxy_;
  std::string name_;
};

class SDKAuthGoogle final : public Login::Proxy {
 public:
  static constexpr std::string_view kInterfaceClass = "com.korvex.vidirad.android.googlelogin.VSPGLoginInterface";

  // Makes the proxy of this run with its listener and registers it under GooglePlusV3, once; call before the first
  // scene.
  static void BootstrapInit();
  // The proxy of this run; null before BootstrapInit.
  static std::shared_ptr<SDKAuthGoogle> _inst();

  SDKAuthGoogle();
  ~SDKAuthGoogle() override;

  // arg0 is the client id; when empty, the account SDK's shared Extension (the init parameters' AppKey).
  void Init(const SDKLogin::LoginCallBack& cb, const std::any& arg0, const std::any& arg1,
            bool debugMode = false) override;
  void Login(const SDKLogin::LoginCallBack& cb, bool force, const std::string& pers) override;
  // Before the library reported its init: (OK, "success") at once. After it, the library's answer; a call that the
  // bridge refuses answers Error at once.
  void Logout(const SDKLogin::LoginCallBack& cb) override;
  // Always an error: Google sign-in is interactive.
  void RefreshAccessToken(const SDKLogin::LoginCallBack& cb, bool force) override;
  // Data: the std::optional<SDKAuthChannelUserInfo> of the last sign-in.
  void GetUserInfoWithThirdChannel(const SDKLogin::LoginCallBack& cb, const std::any& Extension = {}) override;

  // Set on the library's thread when it reports its init.
  std::atomic<bool> isInit{false};
  std::optional<SDKAuthChannelUserInfo> UserInfo;
  const std::string& ClientId() const { return _clienId; }
  const VSPGLoginListener& Listener() const { return *mListener; }

 private:
  friend class VSPGLoginListener;
  void InitAnswered(bool success, const std::string& message, const std::string& data);
  void LoginAnswered(bool success, const std::string& id, const std::string& idToken, const std::string& email,
                     const std::string& extension);
  void LogoutAnswered(bool success, const std::string& data);
  platform::android::Activity* CurrentActivity();

  SDKLogin::LoginCallBack _initCallback;
  SDKLogin::LoginCallBack _loginCallback;
  SDKLogin::LoginCallBack _refreshCallback;  // never set: the refresh answers at once
  SDKLogin::LoginCallBack _logoutCallback;
  std::string _clienId;
  platform::android::Activity* activity_ = nullptr;
  std::unique_ptr<VSPGLoginListener> mListener;
};

}  // namespace VSP
