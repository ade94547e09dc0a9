// Google sign-in through the host's companion library, binding a further channel to the signed-in account, the
// lookup of the account's channels and the ID-card certification, against the local account services.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "periphery_fixture.h"
#include "platform/android/java_class.h"

namespace VSP {
namespace {

using hrx::test::LogCapture;
using Outcome = hrx::app::GoogleSignInScript::Outcome;

// Both helpers go through Run, which hands a callback to the SDK call and returns what that
// callback received as one AuthResult. A test installs the host library first, then calls Init,
// then Login; each later step relies on the state the earlier one left in the Google proxy.
class GoogleSignInTest : public PeripheryTest {
 protected:
  // The client id travels as an init parameter, so Login needs none. The two parameters given as
  // nullopt are left out, and the last one is the device id sent along with the sign-in.
  AuthResult Init() {
    return Run([](auto cb) {
      SDKAuth::InitV3(Login::Platform::GooglePlusV3, cb, "", "", std::string(kGoogleClient), std::nullopt, std::nullopt,
                      std::string("udid-g"));
    });
  }
  AuthResult Login() { return Run([](auto cb) { SDKAuth::LoginV3(Login::Platform::GooglePlusV3, cb); }); }
};

// Located brings up the account service with one known Google account whose token matches the one
// the scripted library hands out, so a successful login shows that the token made the whole trip.
// The character given here is what later turns the success message into "Has character!".
TEST_F(GoogleSignInTest, TheScriptedAccountSignsInAtTheAccountServiceWithTheClientIdFromTheInitParameters) {
  Located({"--google-account", "g-1001=id-token-5f3a", "--default-character", "7:Wren"});
  InstallGoogle();
  LogCapture log;
  ASSERT_EQ(Init().code, Code::AUTH_SUCCESS);
  // Init must leave its outcome on the shared proxy as well as in the callback, because later
  // calls on the proxy look at this flag.
  EXPECT_TRUE(SDKAuthGoogle::_inst()->isInit);
  // The refresh always fails, so the interactive sign-in runs; the account has the default character.
  const AuthResult login = Login();
  EXPECT_EQ(login.code, Code::AUTH_SUCCESS) << login.message;
  EXPECT_EQ(login.message, "Has character!");
  EXPECT_EQ(SDKLogin::UserId(), GoogleUser());
  EXPECT_EQ(SDKLogin::Token(), "id-token-5f3a");
  EXPECT_EQ(SDKLogin::Email(), "wren@example.org");
  EXPECT_EQ(SDKLogin::UserName(), "Captain Wren");
  // The account token comes from the account service and is not the channel's id token. The length
  // tells them apart: the id token has 13 characters, so a mix-up of the two would fail the "more
  // than 20" check.
  EXPECT_GT(V3SDKManager::Manager().AccountToken().size(), 20u);
  // The capture was opened before Init, so this covers the log of both the init and the login.
  EXPECT_FALSE(log.Has("id-token-5f3a"));

  const AuthResult info = Run([](auto cb) { SDKAuth::GetChannelUserInfo(Login::Platform::GooglePlusV3, cb); });
  // The pointer form of any_cast gives null on a wrong type instead of throwing. The payload is
  // itself an optional, so the next line has to check both the type and that a user is present.
  const auto* user = std::any_cast<std::optional<SDKAuthChannelUserInfo>>(&info.data);
  ASSERT_TRUE(user != nullptr && user->has_value());
  EXPECT_EQ((*user)->FirstName, "Wren");
  EXPECT_EQ((*user)->LastName, "Harbour");
  EXPECT_EQ((*user)->AvatarURL, "https://photos.example/wren.png");
  EXPECT_EQ((*user)->ServerAuthCode, "code-77");
}

// Two failures of the interactive sign-in that must stay distinct for the game: a user who backs
// out gets a code of its own and a fixed text, while a faulty setup gets the general channel error
// with the library's own text.
TEST_F(GoogleSignInTest, CancellationAndConfigurationFaultReachTheGameWithTheirCodes) {
  Located({});
  auto script = GoogleAccount();
  script.login = Outcome::kCancelled;
  InstallGoogle(script);
  ASSERT_EQ(Init().code, Code::AUTH_SUCCESS);
  const AuthResult cancelled = Login();
  EXPECT_EQ(cancelled.code, Code::AUTH_USER_CANCEL);
  EXPECT_EQ(cancelled.message, "user canceled");

  script.login = Outcome::kConfigurationFault;
  // The new outcome is set on the library already installed, without a second Init, so the second
  // login runs on the proxy state left by the first, cancelled one.
  google_->SetScript(script);
  LogCapture log;
  const AuthResult fault = Login();
  EXPECT_EQ(fault.code, Code::AUTH_THIRD_CHANNEL_LOGIN_ERROR);
  // Status 12500 is passed on word for word. Status 12501, the cancel status, is the one replaced
  // by "user canceled", as the next test shows.
  EXPECT_EQ(fault.message, "signInResult:failed code=12500 (sign-in failed)");
  EXPECT_TRUE(log.Has("GooglePlusV3 Login Config error!"));
  // Neither failed login may leave a user id behind.
  EXPECT_EQ(SDKLogin::UserId(), "");
}

// Cancellation is recognised from the digits in the failure text. "Status{12501}" holds that
// number alone and becomes "user canceled"; "status 12501 after 3 tries" holds a further 3 and so
// stays as it is.
TEST_F(GoogleSignInTest, AFailureTextWithFurtherDigitsKeepsItsOwnText) {
  // The listener's answer as the library would give it, straight through the bridge.
  SDKAuthGoogle::BootstrapInit();
  auto proxy = SDKAuthGoogle::_inst();
  std::vector<std::string> messages;
  // Login is called for its callback: it leaves a pending answer for the listener call below to
  // complete. If Login answered by itself, the list compared at the end would have more than two
  // entries.
  proxy->Login([&](Login::ResultCode code, const std::string& message, const std::any&) {
    EXPECT_EQ(code, Login::ResultCode::Error);
    messages.push_back(message);
  }, false, "");
  platform::JavaClass::CallStatic(proxy->Listener().Name(), "onLoginResult",
                                  {false, "", "", "", "status 12501 after 3 tries"});
  // Update runs before the second login starts, so the first answer has reached its callback by
  // then and the two texts land in the list in order.
  ThreadManager::Update();
  proxy->Login([&](Login::ResultCode, const std::string& message, const std::any&) { messages.push_back(message); },
               false, "");
  platform::JavaClass::CallStatic(proxy->Listener().Name(), "onLoginResult", {false, "", "", "", "Status{12501}"});
  ThreadManager::Update();
  EXPECT_EQ(messages, (std::vector<std::string>{"status 12501 after 3 tries", "user canceled"}));
}

// One counter is shared by all callbacks, so each check also shows that no earlier callback
// answered late or twice. It goes 0 to 1 with the first logout, stays at 1 through the failed init
// and login, then 2 with the refresh and 3 with the second logout.
TEST_F(GoogleSignInTest, LogoutBeforeInitAnswersAtOnceAndBridgeFailuresLeaveNoAnswer) {
  SDKAuthGoogle::BootstrapInit();
  auto proxy = SDKAuthGoogle::_inst();
  int answers = 0;
  // No library is installed: a call into it would fail.
  proxy->Logout([&](Login::ResultCode code, const std::string& message, const std::any&) {
    ++answers;
    EXPECT_EQ(code, Login::ResultCode::OK);
    EXPECT_EQ(message, "success");
  });
  // Checked before any Update, so the logout must answer inside the call itself.
  EXPECT_EQ(answers, 1);
  LogCapture log;
  proxy->Init([&](auto...) { ++answers; }, std::string(kGoogleClient), {});
  proxy->Login([&](auto...) { ++answers; }, false, "");
  ThreadManager::Update();
  // Update has just run, so an answer queued by Init or Login would have been counted by now.
  // Their failures show up in the log alone.
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(log.Has("Google Auth NativeInit error!"));
  EXPECT_TRUE(log.Has("Google Auth NativeLogin error!"));
  // The comparison adds 1 for Error and 0 for any other code, so the counter moves only on the
  // expected answer. It is checked without an Update in between, so this answer too comes within
  // the call.
  proxy->RefreshAccessToken([&](Login::ResultCode code, auto...) { answers += code == Login::ResultCode::Error; },
                            false);
  EXPECT_EQ(answers, 2);
  // Once the library has reported its init, a logout the bridge refuses still answers, with Error.
  platform::JavaClass::CallStatic(proxy->Listener().Name(), "onInitResult", {true, "success", ""});
  EXPECT_TRUE(proxy->isInit);
  proxy->Logout([&](Login::ResultCode code, auto...) { answers += code == Login::ResultCode::Error; });
  EXPECT_EQ(answers, 3);
}

// Guards re-entry: the proxy must have let go of its current callback before invoking it. If it
// cleared the stored callback afterwards, the inner login's callback would be lost and the wait
// for two codes would time out.
TEST_F(GoogleSignInTest, ALoginCallbackMayStartTheNextLogin) {
  Located({});
  InstallGoogle();
  ASSERT_EQ(Init().code, Code::AUTH_SUCCESS);
  auto proxy = SDKAuthGoogle::_inst();
  std::vector<Login::ResultCode> codes;
  proxy->Login([&](Login::ResultCode code, const std::string&, const std::any&) {
    codes.push_back(code);
    proxy->Login([&](Login::ResultCode again, const std::string&, const std::any&) { codes.push_back(again); }, false,
                 "");
  }, false, "");
  EXPECT_TRUE(PumpUntil([&] { return codes.size() == 2; }));
  // The wait ends as soon as two codes are in; pumping a little longer gives a surplus answer the
  // time to arrive and break the comparison below.
  PumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(codes, (std::vector<Login::ResultCode>{Login::ResultCode::OK, Login::ResultCode::OK}));
}

// ---- binding

class BindingTest : public PeripheryTest {
 protected:
  // Unlike a sign-in, binding needs no Init beforehand: it runs the channel's init, logout and
  // login itself and then talks to the account service, so one call covers the whole road.
  AuthResult Bind() {
    return Run([](auto cb) { SDKAuth::BindAccountV3(Login::Platform::GooglePlusV3, cb, std::string(kGoogleClient)); });
  }
};

// The two scripts give the service's answers in order, one entry for each request of that kind.
// Binds 0 to 4 use up the first five bind entries and fail before linking. Binds 5 to 7 get
// through to the link and take "false", "refuse" and "text" in turn. The bind script is used up
// after bind 5, and the last two binds still authorize.
TEST_F(BindingTest, EachFailureOfTheRoadAnswersItsCodeOnceAndALinkedChannelIsFoundAfterwards) {
  Located({"--bind-script", "refuse,noid,nojwt,wrongid,badjwt,ok", "--link-script", "false,refuse,text"});
  SignInAnonymous();
  // Taken before the first bind and compared after the eighth, to show that binding a further
  // channel leaves the signed-in account's token alone.
  const std::string accountToken = V3SDKManager::Manager().AccountToken();
  InstallGoogle();
  LogCapture log;
  // Where progress text follows the code's name, only the beginning is compared, since the rest
  // depends on how far the bind came. With `whole` set, any added text is a failure.
  struct Case {
    Code code;
    const char* starts;
    bool whole = false;  // the message is that text alone
  };
  // The order of the rows follows the two scripts above; moving, adding or removing a row shifts
  // every later one onto a different answer.
  const Case cases[] = {
      {Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERROR, "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERRORBindProcess2"},
      {Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERROR, "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERRORBindProcess2"},
      {Code::AUTHBIND_ACCOUNT_THIRD_CHANNEL_JWT_ERROR, "AUTHBIND_ACCOUNT_THIRD_CHANNEL_JWT_ERROR BindProcess2"},
      // The gateway's own refusal carries no progress text; a failed request does.
      {Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR,
       "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR", true},
      {Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR,
       "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR BindProcess2"},
      // A link answered with "success": false is no success.
      {Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR, "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR", true},
      {Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR, "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR", true},
      {Code::AUTH_SUCCESS, "BIND_SUCCESS!", true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const AuthResult bound = Bind();
    EXPECT_EQ(bound.code, cases[i].code) << "case " << i << ": " << bound.message;
    if (cases[i].whole) {
      EXPECT_EQ(bound.message, cases[i].starts) << "case " << i;
    } else {
      // rfind with position 0 can match only at the very start, so this is a prefix test.
      EXPECT_EQ(bound.message.rfind(cases[i].starts, 0), 0u) << "case " << i << ": " << bound.message;
    }
  }
  const auto& self = SDKAuthImplement::SharedManager();
  // The progress text holds the last bind alone, so each bind starts it afresh. There is no line
  // break between the logout result and "Login Success"; the literals are joined as they stand.
  EXPECT_EQ(self.BindProcess, "BindProcess2 LogOut Result:OK" "Login Success\n"
                              "BindAuthorize: qel:1.0.0, " + GoogleUser() + ", udid-1, GooglePlusV3\n"
                              "BindAuthorize Success\n"
                              "RespondsBindAccountGetCharacterList : " + self._bindAccountId + "\n");
  // The current account keeps its tokens; the channel's secrets reach neither the log nor the progress text.
  EXPECT_EQ(V3SDKManager::Manager().AccountToken(), accountToken);
  EXPECT_FALSE(log.Has("id-token-5f3a"));
  EXPECT_FALSE(log.Has(self._bindAccountJWTToken));
  EXPECT_EQ(self.BindProcess.find("id-token"), std::string::npos);
  EXPECT_NE(Requests().find("/account_link googleplusv3:" + GoogleUser()), std::string::npos);

  const AuthResult found = Run([](auto cb) { SDKAuth::AccountFind(cb); });
  ASSERT_EQ(found.code, Code::AUTH_SUCCESS) << found.message;
  const auto& list = std::any_cast<const std::vector<ChannelAccount>&>(found.data);
  // Eight binds leave one entry: the two links that failed before the successful one must not have
  // been recorded.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].UserType, Login::Platform::GooglePlusV3);
  EXPECT_EQ(list[0].UserName, GoogleUser());
}

// The Google user already owns a character on an account of its own, so linking would take the
// channel away from that account. The bind has to stop after the character check, pass the
// gateway's answer on in Text(), and send no link request.
TEST_F(BindingTest, AChannelWhoseOwnAccountHasCharactersIsRefusedWithTheGatewaysAnswer) {
  Located({"--character", GoogleUser() + "=9:Old Hand"});
  SignInAnonymous();
  InstallGoogle();
  const AuthResult bound = Bind();
  EXPECT_EQ(bound.code, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_HAS_CHARACTERS);
  EXPECT_EQ(bound.message, "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_HAS_CHARACTERS");
  EXPECT_NE(bound.Text().find("Old Hand"), std::string::npos);
  EXPECT_EQ(Requests().find("/account_link"), std::string::npos);
}

// The three failures come one step later each time: the init, the login, then a login that
// succeeds without an id token. The last is caught from the parameters, which is why no authorize
// request is seen at the end.
TEST_F(BindingTest, ChannelFailuresBeforeTheAccountServiceGiveCodes100To102) {
  Located({});
  SignInAnonymous();
  auto script = GoogleAccount();
  script.initSucceeds = false;
  InstallGoogle(script);
  AuthResult bound = Bind();
  EXPECT_EQ(bound.code, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_INIT_ERROR);
  EXPECT_EQ(bound.message, "GooglePlusV3 init error");

  script.initSucceeds = true;
  script.login = Outcome::kCancelled;
  google_->SetScript(script);
  bound = Bind();
  EXPECT_EQ(bound.code, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_LOGIN_ERROR);
  // The channel is logged out before its login starts, so a cancelled login still reports the
  // logout's result first, with the channel's text directly behind it.
  EXPECT_EQ(bound.message, "BindProcess2 LogOut Result:OKuser canceled\n");

  script.login = Outcome::kAccount;
  script.idToken.clear();
  google_->SetScript(script);
  bound = Bind();
  EXPECT_EQ(bound.code, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_PARAMETER_ERROR);
  EXPECT_EQ(bound.message, "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_PARAMETER_ERROR");
  EXPECT_EQ(Requests().find("/authorize_third"), std::string::npos);
}

// No pumping happens here, so both answers have to come inside the calls. The code starts as
// success so that a missing answer cannot pass for the expected failure.
TEST_F(BindingTest, APlatformWithoutAProxyEndsAtOnceAsAnInitFailure) {
  int answers = 0;
  Code code = Code::AUTH_SUCCESS;
  SDKAuth::BindAccount(Login::Platform::HuaweiHms, [&](Code c, const std::string&, const std::any&) { ++answers, code = c; });
  SDKAuthInitparameter param;
  param.Platform = Login::Platform::OpenWeixin;
  // Counts this answer only if its code equals the one from the first call, so a total of 2 covers
  // both the number of answers and their agreement.
  SDKAuth::BindAccountV3(param, [&](Code c, const std::string&, const std::any&) { answers += c == code; });
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(code, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_INIT_ERROR);
}

TEST_F(BindingTest, AFacebookUserIsLinkedWithThePartBeforeItsFirstColon) {
  // A proxy of the test's own stands in for the Facebook channel.
  struct Facebook : Login::Proxy {
    Facebook() : Login::Proxy(Login::Platform::Facebook) {}
    // Each method of this proxy answers inside the call, so the binding must cope with callbacks
    // that arrive before the call returns.
    void Init(const SDKLogin::LoginCallBack& cb, const std::any&, const std::any&, bool) override {
      cb(Login::ResultCode::OK, "", {});
    }
    void Logout(const SDKLogin::LoginCallBack& cb) override { cb(Login::ResultCode::Error, "", {}); }
    void Login(const SDKLogin::LoginCallBack& cb, bool, const std::string&) override {
      // The user id and token are written before the callback runs, because the binding reads them
      // from the shared login state once the callback reports OK.
      Shared().mUserId = "fb-42:page:7";
      Shared().mToken = "fb-token";
      cb(Login::ResultCode::OK, "", {});
    }
  };
  Located({});
  SignInAnonymous();
  Login::Proxy::Register(std::make_shared<Facebook>());
  const AuthResult bound = Run([](auto cb) { SDKAuth::BindAccount(Login::Platform::Facebook, cb); });
  EXPECT_EQ(bound.code, Code::AUTH_SUCCESS) << bound.message;
  // The logout's failure does not stop the binding.
  EXPECT_EQ(SDKAuthImplement::SharedManager().BindProcess.rfind("BindProcess2 LogOut Result:ErrorLogin Success\n", 0),
            0u);
  EXPECT_NE(Requests().find("/authorize_third facebook:fb-42:page:7"), std::string::npos);
  // Authorization uses the full id, the link just "fb-42". The line break in the searched text
  // matters: without it, a link sent with "fb-42:page:7" would match as well.
  EXPECT_NE(Requests().find("/account_link facebook:fb-42\n"), std::string::npos);
}

// ---- lookup and certification

TEST_F(PeripheryTest, LookupReadsEachChannelsPlatformAndRefusesOnlyRealErrorCodes) {
  // The links cover a plain name, the Google name, a name that is not recognised and a platform
  // given as a number. The find script serves the three lookups made after the sign-in.
  Located({"--link", "player1=facebook:fb-7", "--link", "player1=googleplusv3:g-1", "--link", "player1=huaweihms:h-1",
           "--link", "player1=3:by-number", "--find-script", "ok,error,garbage"});
  // Nobody is signed in yet, so this lookup ends without reaching the service; the script's "ok"
  // is still there for the next one.
  const AuthResult missing = Run([](auto cb) { SDKAuth::AccountFind(cb); });
  EXPECT_EQ(missing.code, Code::AUTH_MISSING_PARAMTERS);
  EXPECT_EQ(missing.message, "Missing AccountId!");
  SignInAnonymous();

  // The answer carries "error_code": 0, a one-character text, which is no error.
  const AuthResult found = Run([](auto cb) { SDKAuth::AccountFind(cb); });
  ASSERT_EQ(found.code, Code::AUTH_SUCCESS) << found.message;
  EXPECT_EQ(found.message, "Success!");
  const auto& list = std::any_cast<const std::vector<ChannelAccount>&>(found.data);
  ASSERT_EQ(list.size(), 4u);
  const Login::Platform expected[] = {Login::Platform::Facebook, Login::Platform::GooglePlusV3,
                                      Login::Platform::Unknown, Login::Platform::GooglePlusV3};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].UserType, expected[i]) << list[i].UserTypeString;
  EXPECT_EQ(list[0].UserTypeString, "facebook");
  EXPECT_EQ(list[0].UserName, "fb-7");
  EXPECT_FALSE(list[0].CreateTime.empty());

  const AuthResult refused = Run([](auto cb) { SDKAuth::AccountFind(cb); });
  EXPECT_EQ(refused.code, Code::AUTH_UNKNOWN_ERROR);
  EXPECT_NE(refused.message.find("\"1003\""), std::string::npos);
  const AuthResult garbled = Run([](auto cb) { SDKAuth::AccountFind(cb); });
  EXPECT_EQ(garbled.code, Code::AUTH_UNKNOWN_ERROR);
  EXPECT_EQ(garbled.message.rfind("Get Account Error!", 0), 0u);
  // Even a failed lookup carries a list of the usual type, so a caller may cast the data without
  // checking the code first.
  EXPECT_TRUE(std::any_cast<const std::vector<ChannelAccount>&>(garbled.data).empty());
}

TEST(ChannelPlatformTest, TitleCaseNamesNumbersAndTheGoogleFallback) {
  // Names are put into title case before they are compared: "FACEBOOK" becomes "Facebook" and
  // matches, while "huaweihms" becomes "Huaweihms", which is not HuaweiHms. The Google name would
  // fail the same way and is accepted by its lower-case spelling, so "GooglePlusV3" itself stays
  // unknown.
  const std::pair<const char*, Login::Platform> cases[] = {
      {"facebook", Login::Platform::Facebook},     {"FACEBOOK", Login::Platform::Facebook},
      {"googleplusv3", Login::Platform::GooglePlusV3}, {"GooglePlusV3", Login::Platform::Unknown},
      {"huaweihms", Login::Platform::Unknown},     {"anonymous", Login::Platform::Anonymous},
      {"7", Login::Platform::Anonymous},           {"", Login::Platform::Unknown},
      {"open weixin", Login::Platform::Unknown},
  };
  for (const auto& [text, platform] : cases) EXPECT_EQ(ChannelPlatform(text), platform) << text;
}

// Answers written out by hand: what the link and the character check make of them.
TEST(BindingAnswersTest, OnlyATrueLinksAndAnyErrorCodeOrUnreadableListRefuses) {
  using namespace BindingAnswers;
  // A link counts when "success" is the boolean true or the text "true" in any case. The number 1,
  // null, a missing field and an answer that is no object all count as not linked.
  const std::pair<const char*, bool> links[] = {
      {R"({"success":true})", true},    {R"({"success":"TRUE"})", true}, {R"({"success":"True"})", true},
      {R"({"success":false})", false},  {R"({"success":"false"})", false}, {R"({"success":"yes"})", false},
      {R"({"success":1})", false},      {R"({"success":null})", false},  {R"({})", false},
      {R"(["success"])", false},        {"success", false},
  };
  for (const auto& [text, linked] : links) EXPECT_EQ(ReadLinked(text), linked) << text;
  // The mere presence of "error_code" refuses here, even with 0 or null, unlike the account
  // lookup, where 0 is no error. A missing, null or non-list "characters" means that there are
  // none.
  const std::pair<const char*, Characters> lists[] = {
      {R"({"characters":[{"character_id":"9"}]})", Characters::kSome},
      {R"({"characters":[]})", Characters::kNone},
      {R"({"characters":null})", Characters::kNone},
      {R"({"characters":"none"})", Characters::kNone},
      {R"({})", Characters::kNone},
      {R"({"error_code":0,"characters":[]})", Characters::kRefused},
      {R"({"error_code":null})", Characters::kRefused},
      {R"(<html>)", Characters::kRefused},
  };
  for (const auto& [text, characters] : lists) EXPECT_EQ(ReadCharacters(text), characters) << text;
  EXPECT_FALSE(ReadBoundAccount("{}").object);
  // A null token reads as empty text, so a caller has one case to test for a token that is absent.
  EXPECT_TRUE(ReadBoundAccount(R"({"jwt":null,"account_id_str":"5"})").jwt.empty());
  EXPECT_EQ(AccountId(R"({"account_id":12})"), "12");
  EXPECT_EQ(AccountId(R"({"account_id":null})"), "");
}

// The four calls share one signed-in account and build on each other: what the second leaves
// behind is what the third is checked against, so their order must stay.
TEST_F(PeripheryTest, CertificationStateLandsInTheAccountResult) {
  Located({"--cert-script", "ok,ok,nolatest,garbage"});
  SignInAnonymous();
  const AuthResult adult = Run([](auto cb) { SDKAuth::makeCertification("Li Lei", "11010519491231002X", cb); });
  ASSERT_EQ(adult.code, Code::AUTH_SUCCESS) << adult.message;
  const auto& info = std::any_cast<const AntiAddictionInfo&>(adult.data);
  EXPECT_EQ(info.Status, CertifiedStatus::Certified);
  EXPECT_EQ(info.StatusLatest, CertifiedStatus::Certified);
  EXPECT_TRUE(info.IsAdult);
  EXPECT_EQ(info.PlayLeftSecond, -1);
  EXPECT_EQ(SDKAuth::GetCertificationInfo().Status, CertifiedStatus::Certified);
  EXPECT_EQ(V3SDKManager::Manager().AuthResultInfo().anti_status, 0);

  // A wrong check character fails and counts.
  const AuthResult failed = Run([](auto cb) { SDKAuth::makeCertification("Li Lei", "110105194912310021", cb); });
  // The code tells whether the service answered, not whether the person was certified. A rejected
  // number is still AUTH_SUCCESS, and the verdict is in the status.
  ASSERT_EQ(failed.code, Code::AUTH_SUCCESS);
  EXPECT_EQ(SDKAuth::GetCertificationInfo().Status, CertifiedStatus::CertifiedFail);
  EXPECT_EQ(SDKAuth::GetCertificationInfo().FailCount, 1);

  // Without "status_latest" the values before it are kept and the last one stays as it was.
  const AuthResult partial = Run([](auto cb) { SDKAuth::makeCertification("Han Mei", "110105201501010017", cb); });
  EXPECT_EQ(partial.code, Code::AUTH_UNKNOWN_ERROR);
  EXPECT_EQ(partial.message.rfind("Make Certification Error!", 0), 0u);
  EXPECT_NE(partial.message.find("status_latest"), std::string::npos);
  const auto& result = V3SDKManager::Manager().AuthResultInfo();
  // The fields are stored one after another as they are read, with "status_latest" last. The first
  // three values are therefore already those of the third answer when the missing field ends the
  // reading, while the 2 below is left from the failed certification before it.
  EXPECT_EQ(result.anti_status, 0);
  EXPECT_FALSE(result.anti_is_adult);
  EXPECT_GT(result.anti_play_end_at, 0);
  EXPECT_EQ(result.anti_status_latest, 2);

  const AuthResult garbled = Run([](auto cb) { SDKAuth::makeCertification("Li Lei", "11010519491231002X", cb); });
  EXPECT_EQ(garbled.code, Code::AUTH_UNKNOWN_ERROR);
  EXPECT_EQ(garbled.message.rfind("Make Certification Error!", 0), 0u);
}

}  // namespace
}  // namespace VSP
