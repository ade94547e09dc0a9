// Tests of the account periphery against the local account services: a client signed in with the anonymous
// account (and, where a test wants one, a character), the host's Google sign-in library with a scripted account,
// and the list of requests the services saw.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/google_sign_in_class.h"
#include "platform/android/android.h"
#include "platform/io/files.h"
#include "sdk/auth/am_login_proxy.h"
#include "sdk/auth/google_login_proxy.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk_services_test.h"

namespace VSP {

using Code = SDKAuth::AuthV3CallbackCode;

struct AuthResult {
  int calls = 0;
  Code code = Code::AUTH_HAS_CHARACTER;
  std::string message;
  std::any data;

  std::string Text() const { return DataText(data); }
};

class PeripheryTest : public hrx::test::SdkServicesTest {
 protected:
  static constexpr const char* kGoogleClient = "4711-hrx.apps.example";

  void SetUp() override {
    SdkServicesTest::SetUp();
    platform::android::PlayerClass::StartActivity("com.hrx.client");
  }
  void TearDown() override {
    google_.reset();  // its thread answers into the SDKs' queue, which the end of the run drops
    SdkServicesTest::TearDown();
  }

  std::string RequestsFile() const { return (DataFolder() / "requests.txt").string(); }
  std::string Requests() const { return platform::ReadFileText(RequestsFile()).value_or(""); }

  // The services with `args` and the periphery's request list, located.
  void Located(std::vector<std::string> args) {
    args.insert(args.end(), {"--requests-file", RequestsFile()});
    StartServices(std::move(args));
    AMLoginProxy::BootstrapInit();
    SDKAuthGoogle::BootstrapInit();
    bool located = false;
    V3SDKManager::Manager().Init(App(), [&](bool ok, const std::string&, const std::string&) { located = ok; });
    ASSERT_TRUE(PumpUntil([&] { return located; }));
  }

  AuthResult Run(const std::function<void(SDKAuth::AuthCallBack)>& operation) {
    AuthResult result;
    operation([&result](Code code, const std::string& message, const std::any& data) {
      ++result.calls, result.code = code, result.message = message, result.data = data;
    });
    EXPECT_TRUE(PumpUntil([&] { return result.calls > 0; }));
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(result.calls, 1) << "one answer";
    return result;
  }

  void SignInAnonymous(const std::string& user = "player1") {
    const AuthResult init = Run([&](auto cb) {
      SDKAuth::InitV3(Login::Platform::Anonymous, cb, "", "", {}, user, std::string("pw-1"), std::string("udid-1"));
    });
    ASSERT_EQ(init.code, Code::AUTH_SUCCESS);
    const AuthResult login = Run([](auto cb) { SDKAuth::LoginV3(Login::Platform::Anonymous, cb); });
    ASSERT_EQ(login.code, Code::AUTH_SUCCESS) << login.message;
  }

  void SetCharacter(const std::string& id) {
    SDKCharacterInfo info;
    info.CharacterId = id;
    const AuthResult set = Run([&](auto cb) { SDKAuth::SetCharacterInfo(info, cb); });
    ASSERT_EQ(set.code, Code::AUTH_SET_CHARACTER_SUCCESS) << set.message;
  }

  // A Google account whose ID token the services know (give ServiceAccount() to them as an --account).
  static hrx::app::GoogleSignInScript GoogleAccount() {
    hrx::app::GoogleSignInScript script;
    script.accountId = "g-1001";
    script.idToken = "id-token-5f3a";
    script.email = "wren@example.org";
    script.displayName = "Captain Wren";
    script.givenName = "Wren";
    script.familyName = "Harbour";
    script.photoUrl = "https://photos.example/wren.png";
    script.serverAuthCode = "code-77";
    return script;
  }
  static std::string GoogleUser() { return std::string("g-1001@") + kGoogleClient; }
  static std::string ServiceAccount() { return GoogleUser() + "=id-token-5f3a"; }

  void InstallGoogle(hrx::app::GoogleSignInScript script = GoogleAccount()) {
    google_ = std::make_unique<hrx::app::GoogleSignInClass>(std::move(script));
  }

  std::unique_ptr<hrx::app::GoogleSignInClass> google_;
};

}  // namespace VSP
