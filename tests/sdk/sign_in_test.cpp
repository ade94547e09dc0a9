// Signing in against the local account services: the anonymous account, the account login with its refresh-first
// road and ban answers, the character check and the character token, the hourly refresh, and logout.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "log_capture.h"
#include "platform/io/credential_store.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "sdk/auth/am_login_proxy.h"
#include "sdk/auth/refresh_manager.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/auth/sdk_gateway.h"
#include "sdk_services_test.h"

namespace VSP {
namespace {

using hrx::test::LogCapture;
using Code = SDKAuth::AuthV3CallbackCode;

// What a callback delivered. `code` starts at a value no expectation here asks for, so an answer
// that did not arrive cannot pass for an expected one; `calls` tells none, one and repeated
// answers apart.
struct Result {
  int calls = 0;
  Code code = Code::AUTH_HAS_CHARACTER;
  std::string message;
  std::string data;
};

// The callback writes through a reference, so `result` has to outlive it. A second answer
// overwrites the first and shows only in `calls`.
SDKAuth::AuthCallBack Into(Result& result) {
  return [&result](Code code, const std::string& message, const std::any& data) {
    ++result.calls, result.code = code, result.message = message, result.data = DataText(data);
  };
}

class SignInTest : public hrx::test::SdkServicesTest {
 protected:
  // An init that answers with ok false leaves `located` unset, so the wait runs out and the
  // assertion fails. ASSERT_TRUE returns from this helper alone, which is why it returns void.
  void Located(std::vector<std::string> args) {
    StartServices(std::move(args));
    AMLoginProxy::BootstrapInit();
    bool located = false;
    V3SDKManager::Manager().Init(App(), [&](bool ok, const std::string&, const std::string&) { located = ok; });
    ASSERT_TRUE(PumpUntil([&] { return located; }));
  }
  // Drives one operation to its answer, given at once or later, and then pumps 20 ms more so that
  // a late second answer is counted too. The callback points at the local `result`, so an
  // operation must be finished with it by the time this returns.
  Result Run(const std::function<void(SDKAuth::AuthCallBack)>& operation) {
    Result result;
    operation(Into(result));
    EXPECT_TRUE(PumpUntil([&] { return result.calls > 0; }));
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(result.calls, 1) << "one answer";
    return result;
  }
  // Runs both steps, init and login, and returns the login's answer. A failed init is recorded as
  // a test failure but does not stop the login, so callers judge only the second step. The device
  // id is the same in every call, which lets a later run count as the same device.
  Result SignInAnonymous(const std::string& user = "player1", const std::string& password = "pw-1") {
    const Result init = Run([&](auto cb) {
      SDKAuth::InitV3(Login::Platform::Anonymous, cb, "", "", {}, user, password, std::string("udid-1"));
    });
    EXPECT_EQ(init.code, Code::AUTH_SUCCESS);
    return Run([](auto cb) { SDKAuth::LoginV3(Login::Platform::Anonymous, cb); });
  }
  Result SetCharacter(const std::string& id) {
    SDKCharacterInfo info;
    info.CharacterId = id;
    return Run([&](auto cb) { SDKAuth::SetCharacterInfo(info, cb); });
  }
};

TEST_F(SignInTest, AnonymousAccountIsKeptSoTheNextRunSignsInSilently) {
  // Two calls of the account service per sign-in at most; a third one would be refused.
  const std::string accounts = (DataFolder() / "accounts.txt").string();
  Located({"--auth-script", "ok,ok,ok,refuse", "--accounts-file", accounts});
  LogCapture log;
  const Result first = SignInAnonymous();
  EXPECT_EQ(first.code, Code::AUTH_SUCCESS);
  const std::string accountToken = V3SDKManager::Manager().AccountToken();
  EXPECT_GT(accountToken.size(), 20u);
  EXPECT_EQ(SDKAuthImplement::SharedManager().CurrentPlatform, Login::Platform::Anonymous);
  EXPECT_EQ(platform::CredentialStore::Get(AMLoginProxy::kUserKey), "player1");
  // The user name goes to the credential store, while the token key must not turn up in the plain
  // preferences.
  EXPECT_FALSE(platform::Preferences::HasKey(AMLoginProxy::kTokenKey));
  struct stat info {};
  ASSERT_EQ(::stat(platform::CredentialStore::File().c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; what is left must be read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  // The next run meets services restarted over their accounts file; a call of the anonymous endpoint would take the
  // one good answer, and the authorisation after it would be refused.
  RestartClient();
  services_.reset();
  Located({"--auth-script", "ok,refuse", "--accounts-file", accounts});
  const Result second = SignInAnonymous();
  EXPECT_EQ(second.code, Code::AUTH_SUCCESS) << second.message;
  // `log` was opened before the first sign-in and is still capturing, so these checks cover both
  // runs.
  EXPECT_FALSE(log.Has(accountToken));
  EXPECT_FALSE(log.Has("pw-1"));
  EXPECT_EQ(platform::ReadFileText(accounts).value_or("").find("pw-1"), std::string::npos);
}

TEST_F(SignInTest, BansPassThroughAndOtherFailuresAreUnknown) {
  Located({"--auth-script", "ok,ban9011"});
  const Result banned = SignInAnonymous();
  // Nothing is kept, so the login step runs: the anonymous call succeeds and the authorisation answers the ban.
  EXPECT_EQ(banned.code, Code::AUTH_ACCOUNT_BANNED_ERROR);
  // The ban stays readable through these static getters after the callback has returned. A
  // permanent ban reports 0 as its time.
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedType(), SDKAuth::AccountBannedType::AccountBannedTypePermanent);
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedTime(), 0);
  EXPECT_EQ(V3SDKManager::Manager().AccountToken(), "");
}

TEST_F(SignInTest, DeviceBanOnTheAnonymousEndpointGivesItsCode) {
  // The script's first answer goes to the anonymous endpoint, so this ban ends the sign-in before
  // any authorisation.
  Located({"--auth-script", "ban9006"});
  const Result banned = SignInAnonymous();
  EXPECT_EQ(banned.code, Code::AUTH_DEVICE_BANNED_ERROR);
  EXPECT_EQ(banned.message, "VSP Request error");
  // Unlike the permanent ban above, this type comes with a time, which must be passed on
  // unchanged.
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedType(), SDKAuth::AccountBannedType::AccountBannedTypeTime);
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedTime(), 1999999999);
}

TEST_F(SignInTest, RefusedOrGarbledAccountServiceIsAnUnknownError) {
  // A refused call and an unreadable answer must end in the same code. Each pass gets its own
  // client and services, since a script belongs to the services it was started with.
  for (const char* script : {"refuse", "garbage"}) {
    Located({"--auth-script", script});
    const Result failed = SignInAnonymous();
    EXPECT_EQ(failed.code, Code::AUTH_UNKNOWN_ERROR) << script;
    RestartClient();
    services_.reset();
  }
}

TEST_F(SignInTest, MissingArgumentsAndParametersAreRefusedBeforeAnyRequest) {
  Located({});
  LogCapture log;
  // The udid is checked even when user and password are present, and the message names the
  // argument that is absent.
  EXPECT_EQ(Run([](auto cb) { SDKAuth::InitV3(Login::Platform::Anonymous, cb, "", "", {}, "u", "p", std::nullopt); })
                .message,
            "missing paramter : udid");
  EXPECT_EQ(Run([](auto cb) {
              SDKAuth::InitV3(Login::Platform::Anonymous, cb, "", "", {}, std::nullopt, "p", std::string("d"));
            }).message,
            "missing paramter : user");
  // The form taking a parameter struct has its own check: with Udid left unset it answers a fixed
  // message, and only the log says which field was empty.
  SDKAuthInitparameter param;
  param.Platform = Login::Platform::Anonymous;
  param.Account = "u";
  param.Password = "p";
  const Result noUdid = Run([&](auto cb) { SDKAuth::InitV3(param, cb); });
  EXPECT_EQ(noUdid.code, Code::AUTH_UNKNOWN_ERROR);
  EXPECT_EQ(noUdid.message, "AUTH_MISSING_PARAMTERS");
  EXPECT_TRUE(log.Has("匿名登录: Udid 不能为空"));
  // Still zero after three refused inits, so none of them got as far as a request.
  EXPECT_EQ(Http2::PendingCount(), 0u);

  // A platform without a proxy: logout answers, login never does.
  Result logout;
  // The answer arrives inside the call, as nothing is pumped before the check below. The cast only
  // stores the code in a Result; the message is what is compared.
  SDKLogin::Logout(Login::Platform::Facebook, [&](Login::ResultCode code, const std::string& message, const std::any&) {
    ++logout.calls, logout.message = message, logout.code = static_cast<Code>(code);
  });
  EXPECT_EQ(logout.message, "success");
  Result login;
  // Called directly because Run would report a failure when no answer comes, and here silence is
  // the expected outcome.
  SDKAuth::LoginV3(Login::Platform::Facebook, Into(login), std::any());
  PumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(login.calls, 0);
  EXPECT_TRUE(log.Has("Cann not find proxy with mode=Facebook"));
  EXPECT_FALSE(SDKAuth::AppLinkUrl());
  EXPECT_EQ(SDKAuth::Token(), "");
}

TEST_F(SignInTest, CharacterCheckCodes) {
  // The switch reads as account, character id and name: player1 owns c-1, called Aldra.
  Located({"--character", "player1=c-1:Aldra"});
  ASSERT_EQ(SignInAnonymous().code, Code::AUTH_SUCCESS);
  auto& implement = SDKAuthImplement::SharedManager();
  const Result has = Run([&](auto cb) { implement.CheckTheAccountHasCharacter(implement.CurrentAccountID(), cb); });
  EXPECT_EQ(has.code, Code::AUTH_SUCCESS);
  EXPECT_EQ(has.message, "Has character!");
  // An account id other than the signed-in one makes the list request itself fail, which is told
  // apart from a list that arrives empty.
  const Result other = Run([&](auto cb) { implement.CheckTheAccountHasCharacter("999", cb); });
  EXPECT_EQ(other.code, Code::AUTH_UNKNOWN_ERROR);
  EXPECT_EQ(other.message, "Get Character list error!");

  RestartClient();
  services_.reset();
  Located({});
  ASSERT_EQ(SignInAnonymous("lonely", "pw-2").code, Code::AUTH_SUCCESS);
  // The manager is asked for again after the restart, so nothing below relies on the `implement`
  // reference from before it.
  auto& again = SDKAuthImplement::SharedManager();
  const Result empty = Run([&](auto cb) { again.CheckTheAccountHasCharacter(again.CurrentAccountID(), cb); });
  EXPECT_EQ(empty.code, Code::AUTH_EMPTY_CHARACTER);
  EXPECT_EQ(empty.message, "Character list is empty!");

  bool answered = false;
  // An empty account name is refused inside the call, without pumping. `answered` turns true only
  // for a failure whose message mentions AccountName, so a success or another error fails the
  // check.
  SDKGateway::CharacterList("", [&](bool ok, const std::string& message, const auto&) {
    answered = !ok && message.find("AccountName") != std::string::npos;
  });
  EXPECT_TRUE(answered);
}

TEST_F(SignInTest, SetCharacterInfoFetchesTheTokenAndRunsTheHourlyRefresh) {
  Located({"--character", "player1=c-1:Aldra"});
  LogCapture log;
  ASSERT_EQ(SignInAnonymous().code, Code::AUTH_SUCCESS);

  // An empty id is rejected before the timer is touched: the refresh was not running and must not
  // be started by it.
  const Result empty = SetCharacter("");
  EXPECT_EQ(empty.code, Code::AUTH_SET_CHARACTER_ERROR);
  EXPECT_EQ(empty.message, "VSP SDK Error: SetCharacterInfo character is empty!");
  EXPECT_FALSE(SDKAuthRefreshManager::Manager().Running());

  const Result set = SetCharacter("c-1");
  EXPECT_EQ(set.code, Code::AUTH_SET_CHARACTER_SUCCESS);
  const std::string firstCharacter = V3SDKManager::Manager().CharacterToken();
  const std::string firstAccount = V3SDKManager::Manager().AccountToken();
  EXPECT_GT(firstCharacter.size(), 20u);
  EXPECT_TRUE(SDKAuthRefreshManager::Manager().Running());
  EXPECT_EQ(V3SDKManager::Manager().CharacterInfo().CharacterId, "c-1");

  // A character of another account: the token request fails, the refresh stays stopped, the character is set.
  const Result foreign = SetCharacter("c-9");
  EXPECT_EQ(foreign.code, Code::AUTH_SET_CHARACTER_ERROR);
  // The timer was running after c-1, so setting a character stops it, and only a successful token
  // fetch starts it again.
  EXPECT_FALSE(SDKAuthRefreshManager::Manager().Running());
  EXPECT_EQ(V3SDKManager::Manager().CharacterInfo().CharacterId, "c-9");

  // This success starts a new hour at the current manual time. At 3599 s nothing may have
  // happened; the one second added further down makes 3600 and brings the tick.
  ASSERT_EQ(SetCharacter("c-1").code, Code::AUTH_SET_CHARACTER_SUCCESS);
  const std::string secondCharacter = V3SDKManager::Manager().CharacterToken();
  Clock().AdvanceSeconds(3599);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(V3SDKManager::Manager().AccountToken(), firstAccount);
  // The tick comes from another thread, so the wait below only polls the counter. Pumping there
  // would drain the queue and send the request before the checks that none is pending.
  Clock().AdvanceSeconds(1);
  // The tick only posts the refresh: nothing is read or sent off the main thread, so until the SDK queue is drained
  // no request is under way and the tokens are as they were.
  hrx::test::PollUntil([] { return SDKAuthRefreshManager::Manager().TickCount() > 0; });
  ASSERT_EQ(SDKAuthRefreshManager::Manager().TickCount(), 1u);
  EXPECT_EQ(Http2::PendingCount(), 0u);
  EXPECT_EQ(V3SDKManager::Manager().AccountToken(), firstAccount);
  // Drains the queue once on this thread, which runs the posted refresh and so starts its request.
  ThreadManager::Update();
  EXPECT_EQ(Http2::PendingCount(), 1u) << "the refresh request starts on the main thread";
  // One refresh has to renew both tokens, so the wait ends only when neither is the old one.
  ASSERT_TRUE(PumpUntil([&] {
    return V3SDKManager::Manager().AccountToken() != firstAccount &&
           V3SDKManager::Manager().CharacterToken() != secondCharacter;
  }));
  EXPECT_EQ(SDKAuthRefreshManager::Manager().TickCount(), 1u);

  // The quit event stops the timer.
  SDKAuthRefreshManager::enableLog = true;
  V3SDKManager::Manager().FireEvent("OnApplicationQuit", {});
  // The flag is static and would outlive this test, so it is on just long enough to catch the
  // OnDestroy line.
  SDKAuthRefreshManager::enableLog = false;
  EXPECT_FALSE(SDKAuthRefreshManager::Manager().Running());
  EXPECT_TRUE(log.Has("[SDKAuthRefreshManager] : OnDestroy"));

  // Covers tokens from before and after the refresh, since either could be logged at the moment it
  // is replaced.
  for (const auto& token : {firstCharacter, firstAccount, secondCharacter, V3SDKManager::Manager().AccountToken(),
                            V3SDKManager::Manager().CharacterToken(),
                            V3SDKManager::Manager().AuthResultInfo().access_token}) {
    // An empty string is found in any text, so the length is checked before the searches, which
    // would otherwise say nothing about a real token.
    ASSERT_GT(token.size(), 20u);
    // Takes what follows the first dot: "ab.cd" gives "cd". Without a dot, npos + 1 wraps to 0 and
    // the whole token is searched for.
    const std::string signature = token.substr(token.find('.') + 1);
    EXPECT_FALSE(log.Has(token)) << "a token reached the log";
    EXPECT_FALSE(log.Has(signature)) << "a token's signature reached the log";
    EXPECT_EQ(set.message.find(signature), std::string::npos);  // the data is the gateway's answer, token and all
  }
}

TEST_F(SignInTest, LogoutClearsTokensAndTheNextTickOnlyLogs) {
  Located({"--character", "player1=c-1:Aldra"});
  // Both facade forms log out of everything, whatever platform the first one names.
  const std::function<void(SDKAuth::AuthCallBack)> logouts[] = {
      [](SDKAuth::AuthCallBack cb) { SDKAuth::LogOutV3(std::move(cb)); },
      [](SDKAuth::AuthCallBack cb) { SDKAuth::LogOutV3(Login::Platform::Facebook, std::move(cb), {}); },
  };
  // The second pass signs in again from scratch, which also shows that a logout leaves the client
  // able to start over.
  for (const auto& logout : logouts) {
    ASSERT_EQ(SignInAnonymous().code, Code::AUTH_SUCCESS);
    ASSERT_EQ(SetCharacter("c-1").code, Code::AUTH_SET_CHARACTER_SUCCESS);
    const Result out = Run(logout);
    EXPECT_EQ(out.code, Code::AUTH_SUCCESS);
    EXPECT_EQ(out.message, "success");
    EXPECT_EQ(V3SDKManager::Manager().AccountToken(), "");
    EXPECT_EQ(V3SDKManager::Manager().CharacterToken(), "");
    EXPECT_FALSE(SDKAuth::AuthResultInfo());
    // The stored user has to go as well, or the next sign-in could take the silent road with the
    // account just logged out.
    EXPECT_EQ(platform::CredentialStore::Get(AMLoginProxy::kUserKey), "");
    EXPECT_EQ(SDKAuth::UserId(), "");
  }
  // With nothing signed in any more, this form returns false.
  EXPECT_FALSE(SDKAuth::LogOut(Login::Platform::Anonymous));
  LogCapture log;
  // Logout leaves the timer started by the last SetCharacter running, so an hour later it still
  // ticks. Finding no account token, it logs the line below and sends nothing.
  Clock().AdvanceSeconds(3600);
  ASSERT_TRUE(PumpUntil([&] { return log.Has("VSPERROR : AccountToken is empty"); }));
  EXPECT_EQ(Http2::PendingCount(), 0u);
}

TEST_F(SignInTest, AccountRecordAndBanState) {
  const auto record = AuthAccountInfo::SetAuthAccountInfo(
      R"({"jwt":"j","account_id":"12","forbid_type":"1","forbid_until":"0","error_code":"9011","error_msg":"m"})");
  // Numbers may arrive as JSON strings: "12" is read as 12 and "9011" as 9011.
  EXPECT_EQ(record.account_id, 12);
  EXPECT_EQ(record.error_code, 9011);
  SDKAuth::SetAuthAccountInfo(R"({"forbid_type":"1","forbid_until":0})");
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedType(), SDKAuth::AccountBannedType::AccountBannedTypePermanent);
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedTime(), 0);
  SDKAuth::SetAuthAccountInfo(R"({"forbid_type":"1","forbid_until":"5"})");
  // For type 1 only an end time of 0 is passed on; any other value, here 5, is reported as -1.
  // Type 0 below gives its time as it stands, 77.
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedTime(), -1);
  SDKAuth::SetAuthAccountInfo(R"({"forbid_type":"0","forbid_until":"77"})");
  EXPECT_EQ(SDKAuth::GetCurrentAccountBannedTime(), 77);
  // The last record had no error_code, and an absent one reads as -1, which keeps it distinct from
  // a real 0.
  EXPECT_EQ(SDKAuth::AuthResultInfo()->error_code, -1);
  LogCapture log;
  const auto bad = AuthAccountInfo::SetAuthAccountInfo(R"({"account_id":7,"error_code":"x","error_msg":"m"})");
  // "x" does not convert to a number. The account_id is kept, error_msg stays empty although the
  // text has "m", and the log names the field at fault instead of an exception reaching the
  // caller.
  EXPECT_EQ(bad.account_id, 7);
  EXPECT_EQ(bad.error_msg, "");
  EXPECT_TRUE(log.Has("error_code"));
  // `record` has the jwt "j", so a line of the printed form ending in that value would mean the
  // token is being written out.
  EXPECT_EQ(record.ToString().find("j\n"), std::string::npos);
}

}  // namespace
}  // namespace VSP

namespace VSP {
namespace {

// A channel proxy for a platform this build has none for: it signs in as the user it is given.
class FakeChannel final : public Login::Proxy {
 public:
  FakeChannel() : Login::Proxy(Login::Platform::Facebook) {}
  // Counts Init calls, so a test can tell a repeated init answered by the SDK from one passed on
  // to the channel.
  int inits = 0;
  std::string loginMessage;  // empty: the sign-in succeeds
  void Init(const SDKLogin::LoginCallBack& cb, const std::any&, const std::any&, bool) override {
    ++inits;
    cb(Login::ResultCode::OK, "", std::any());
  }
  void Login(const SDKLogin::LoginCallBack& cb, bool, const std::string&) override {
    if (!loginMessage.empty()) {
      cb(Login::ResultCode::Error, loginMessage, std::any());
      return;
    }
    // User and token are stored before the callback, because the sign-in that continues from it
    // needs them. They have to match the pair given to the services with --account.
    Shared().mUserId = "fbuser";
    Shared().mToken = "fb-channel-token";
    cb(Login::ResultCode::OK, "", std::any());
  }
  // Failing here sends the refresh-first login on to Login, so the tests reach that step.
  void RefreshAccessToken(const SDKLogin::LoginCallBack& cb, bool) override {
    cb(Login::ResultCode::Error, "nothing kept", std::any());
  }
};

// GoogleTest builds a new fixture for each test, so `inits` and `loginMessage` start fresh every
// time.
class ChannelSignInTest : public SignInTest {
 protected:
  std::shared_ptr<FakeChannel> channel = std::make_shared<FakeChannel>();
};

TEST_F(ChannelSignInTest, ChannelLoginEndsWithTheCharacterCheck) {
  Located({"--account", "fbuser=fb-channel-token", "--character", "fbuser=c-5:Nick"});
  Login::Proxy::Register(channel);
  ASSERT_EQ(Run([](auto cb) { SDKAuth::InitV3(Login::Platform::Facebook, cb, "", "", {}, {}, {}, std::string("d")); })
                .code,
            Code::AUTH_SUCCESS);
  EXPECT_EQ(Run([](auto cb) { SDKAuth::InitV3(Login::Platform::Facebook, cb, "", "", {}, {}, {}, std::string("d")); })
                .message,
            "success");
  EXPECT_EQ(channel->inits, 1) << "an initialised channel is not initialised again";

  // The silent refresh fails, so the login step runs; its answer is the only one.
  const Result signedIn = Run([](auto cb) { SDKAuth::LoginV3(Login::Platform::Facebook, cb); });
  // The message is the character check's, not the channel's empty one: fbuser owns c-5, so the
  // login as a whole succeeds.
  EXPECT_EQ(signedIn.code, Code::AUTH_SUCCESS);
  EXPECT_EQ(signedIn.message, "Has character!");

  // The channel reports the same ResultCode::Error in both cases below; the message text alone
  // decides between a cancel and a channel failure.
  channel->loginMessage = "user canceled";
  EXPECT_EQ(Run([](auto cb) { SDKAuth::LoginV3(Login::Platform::Facebook, cb); }).code, Code::AUTH_USER_CANCEL);
  channel->loginMessage = "no network";
  EXPECT_EQ(Run([](auto cb) { SDKAuth::LoginV3(Login::Platform::Facebook, cb); }).code,
            Code::AUTH_THIRD_CHANNEL_LOGIN_ERROR);
}

TEST_F(ChannelSignInTest, TheHourlyRefreshKeepsItsScheduleWhenStartedAgain) {
  SDKAuthRefreshManager::Stop();  // before any start: nothing happens
  EXPECT_FALSE(SDKAuthRefreshManager::Manager().Running());
  LogCapture log;
  // Started at 0 and again at 1800, the timer must tick at 3600. Had the second start reset it,
  // the first tick would come at 5400.
  SDKAuthRefreshManager::Start();
  Clock().AdvanceSeconds(1800);
  SDKAuthRefreshManager::Start();  // running: unchanged
  Clock().AdvanceSeconds(1800);
  ASSERT_TRUE(PumpUntil([&] { return SDKAuthRefreshManager::Manager().TickCount() == 1; }));
  PumpFor(std::chrono::milliseconds(20));
  // Nobody has signed in, so the tick's posted work ends at the missing account token.
  EXPECT_TRUE(log.Has("VSPERROR : AccountToken is empty"));
  SDKAuthRefreshManager::Stop();
  Clock().AdvanceSeconds(1800);
  // This start is at 5400, so the second tick is due at 9000; the old schedule would have given
  // 7200. The count carries on across the stop, from 1 to 2.
  SDKAuthRefreshManager::Start();  // a stopped timer ticks one full hour after this start
  Clock().AdvanceSeconds(3599);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(SDKAuthRefreshManager::Manager().TickCount(), 1u);
  Clock().AdvanceSeconds(1);
  ASSERT_TRUE(PumpUntil([&] { return SDKAuthRefreshManager::Manager().TickCount() == 2; }));
}

}  // namespace
}  // namespace VSP

namespace VSP {
namespace {

TEST_F(SignInTest, IssuedTokensExpireAndTheSigningKeyIsTheUsersAlone) {
  // Tokens live one second by the services' clock. Advancing the manual clock would not expire
  // them, hence the real sleep below, which is longer than that lifetime even when times are cut
  // to whole seconds.
  Located({"--token-seconds", "1", "--character", "player1=c-1:Aldra"});
  ASSERT_EQ(SignInAnonymous().code, Code::AUTH_SUCCESS);
  struct stat info {};
  ASSERT_EQ(::stat((DataFolder() / "signing.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the services' own clock is the system's
  const Result late = SetCharacter("c-1");
  // The account token from the sign-in has expired by now, so the character request made with it
  // is turned down and no character token is kept.
  EXPECT_EQ(late.code, Code::AUTH_SET_CHARACTER_ERROR);
  EXPECT_EQ(V3SDKManager::Manager().CharacterToken(), "");
}

}  // namespace
}  // namespace VSP

namespace VSP {
namespace {

TEST_F(SignInTest, AOneCharacterTokenIsNoTokenAndARefreshWithoutExpiryKeepsTheOldOne) {
  // The gateway's first token is too short to count and its second is good; the refresh answer
  // carries no expiry.
  Located({"--character", "player1=c-1:Aldra", "--gateway-script", "short,ok", "--refresh-script", "noexpire"});
  ASSERT_EQ(SignInAnonymous().code, Code::AUTH_SUCCESS);
  EXPECT_EQ(SetCharacter("c-1").code, Code::AUTH_SET_CHARACTER_ERROR);
  // A rejected token must not start the hourly timer, just as a failed request does not.
  EXPECT_FALSE(SDKAuthRefreshManager::Manager().Running());
  ASSERT_EQ(SetCharacter("c-1").code, Code::AUTH_SET_CHARACTER_SUCCESS);
  auto& account = V3SDKManager::Manager().AuthResultInfo();
  // These are copies on purpose: `account` refers to the manager's own record, which the refresh
  // changes.
  const std::int64_t expireAt = account.expire_at;
  const std::string jwt = account.jwt;
  const std::string character = V3SDKManager::Manager().CharacterToken();
  Clock().AdvanceSeconds(3600);
  ASSERT_TRUE(PumpUntil([&] {
    return V3SDKManager::Manager().AccountToken() != jwt && V3SDKManager::Manager().CharacterToken() != character;
  }));
  // The token is new by now, yet the expiry is still the one from sign-in, since the answer had
  // none to replace it.
  EXPECT_EQ(V3SDKManager::Manager().AuthResultInfo().expire_at, expireAt);
}

}  // namespace
}  // namespace VSP
