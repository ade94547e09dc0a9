// The shared SDK state: records and their readers, the event tables and the notification listeners.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "log_capture.h"
#include "platform/core/error.h"
#include "sdk/core/json_read.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/core/v3_sdk_manager.h"
#include "support/client_test.h"

namespace VSP {
namespace {

using hrx::test::LogCapture;

// Checks the state the SDK manager shares between its users, without any service running: answer
// texts are read into records, and events and notifications are fired at listeners that only count
// or note their calls. The manager is one shared object, so within a test each step builds on what
// earlier steps stored or registered. Readers report bad input through the console log, which is
// why many checks search a log capture that has to exist before the call it observes.
class SdkStateTest : public hrx::test::ClientTest {
 protected:
  V3SDKManager& M() { return V3SDKManager::Manager(); }
};

TEST_F(SdkStateTest, SafeGetStringGivesTheTextFormOrEmpty) {
  const Json map = Json::parse(R"({"s":"x","i":42,"n":-7,"t":true,"f":false,"z":null})");
  EXPECT_EQ(SafeGetString(&map, "s"), "x");
  EXPECT_EQ(SafeGetString(&map, "i"), "42");
  EXPECT_EQ(SafeGetString(&map, "n"), "-7");
  EXPECT_EQ(SafeGetString(&map, "t"), "True");
  EXPECT_EQ(SafeGetString(&map, "f"), "False");
  // A missing key and a missing map both read as empty text, but a key that is present with null
  // raises, so callers have to tell the two apart.
  EXPECT_EQ(SafeGetString(&map, "missing"), "");
  EXPECT_EQ(SafeGetString(nullptr, "s"), "");
  EXPECT_THROW(SafeGetString(&map, "z"), platform::Error);
}

TEST_F(SdkStateTest, TokensReadEmptyBeforeLoginAndAfterLogout) {
  EXPECT_EQ(M().AccountToken(), "");
  EXPECT_EQ(M().CharacterToken(), "");
  EXPECT_EQ(M().AccountId(), "");
  M().Init(SDKAppInfo{"g", "1.0", "k", Names::Env::dev, ""}, nullptr);
  M().AuthResultInfo().SetAuthInfo("secret-token");
  M().GateWayResultInfo().access_token = "character-token";
  M().CharacterInfo().CharacterId = "c1";
  int fired = 0;
  // The last argument is the owner under which the listener can be unregistered later. It is
  // registered before Logout to show that the event tables survive it.
  M().RegisterEvent(V3EventType::RefreshMail, [&](const auto&) { ++fired; }, this);
  M().Logout();
  EXPECT_EQ(M().AccountToken(), "");
  EXPECT_EQ(M().CharacterToken(), "");
  EXPECT_EQ(M().CharacterInfo().CharacterId, "");
  // Logout clears the account, the tokens and the character but keeps the app's identity, so a new
  // login needs no second Init.
  ASSERT_TRUE(M().appInfo());
  EXPECT_EQ(M().appInfo()->GameId, "g");
  M().FireEvent(V3EventType::RefreshMail, {});
  EXPECT_EQ(fired, 1);
}

TEST_F(SdkStateTest, AccountReaderFillsFieldsAndKeepsWhatItReadBeforeAnError) {
  SDKAuthResultInfo info;
  // The answer mixes types on purpose: account_id is a number that fills both the numeric and the
  // text field, expire_at is a number inside a string, and is_cn_player is a word whose case does
  // not matter.
  info.SetAuth2Info(std::optional<std::string>(R"({"jwt":"j","access_token":"a","account_id":42,
      "allowed_scopes":["auth"],"expire_at":"1700000000.5","is_cn_player":"TRUE","session_id":"s"})"));
  EXPECT_EQ(info.jwt, "j");
  EXPECT_EQ(info.account_id, 42);
  EXPECT_EQ(info.account_id_str, "42");
  ASSERT_TRUE(info.allowed_scopes);
  EXPECT_EQ(info.allowed_scopes->size(), 1u);
  EXPECT_EQ(info.expire_at, 1700000000);  // half to even
  EXPECT_TRUE(info.is_cn_player);
  EXPECT_EQ(info.anti_session_id, "s");

  LogCapture log;
  // A marker: the next answer has no fail_count, so finding 5 afterwards proves that the field was
  // not touched.
  info.anti_fail_count = 5;
  // The reader goes through the fields in its own order and stores each one at once. It stops at
  // the missing fail_count, so the values before it are new while is_holiday, which comes later,
  // is never read although the answer holds 1.
  info.SetAuth2Info(std::optional<std::string>(R"({"jwt":"j2","anti_addiction_info":{"status":1,"is_adult":true,
      "play_left_seconds":10,"play_end_at":20,"is_holiday":1,"status_latest":2}})"));
  EXPECT_EQ(info.jwt, "j2");
  EXPECT_EQ(info.anti_status, 1);
  EXPECT_TRUE(info.anti_is_adult);
  EXPECT_EQ(info.anti_play_left_seconds, 10);
  EXPECT_EQ(info.anti_play_end_at, 20);
  EXPECT_EQ(info.anti_fail_count, 5);
  EXPECT_EQ(info.anti_is_holiday, 0);
  // The log line names the field at which reading stopped.
  EXPECT_TRUE(log.Has("fail_count"));
}

TEST_F(SdkStateTest, ReadersRefuseBadAnswersWithoutCrashing) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // The first two texts are no JSON object and share one message. The others are objects with one
  // unfit value each: 1e300, for example, is a number but too large for an integer id, and the 7
  // fails as soon as status is looked up in it.
  const Case cases[] = {
      {"[1,2]", "SetAuth2Info is null"},
      {"not json", "SetAuth2Info is null"},
      {R"({"jwt":null})", "null"},
      {R"({"account_id":"x"})", "account_id"},
      {R"({"account_id":1e300})", "account_id"},
      {R"({"expire_at":{"a":1}})", "expire_at"},
      {R"({"is_cn_player":3})", "is_cn_player"},
      {R"({"anti_addiction_info":7})", "status"},
  };
  for (const auto& c : cases) {
    // A capture for each case, so that a line logged for an earlier text cannot satisfy this
    // check.
    LogCapture log;
    SDKAuthResultInfo account;
    account.jwt = "old";
    account.SetAuth2Info(std::optional<std::string>(c.text));
    EXPECT_TRUE(log.Has(c.logged)) << c.text;
    SDKGateWayResultInfo gateway;
    // The same texts go through the gateway reader, where the only demand is that nothing is
    // raised.
    gateway.SetGateway2Info(std::optional<std::string>(c.text));
  }
  SDKAuthResultInfo none;
  LogCapture log;
  none.SetAuth2Info(std::nullopt);
  EXPECT_TRUE(log.Has("SetAuth2Info is null"));
}

TEST_F(SdkStateTest, TextFormsNameTokenFieldsWithoutTheirValues) {
  SDKAuthResultInfo account;
  // All the token values share the prefix tok-, so one search over the joined texts covers the
  // three records.
  account.SetAuthInfo("tok-account");
  SDKGateWayResultInfo gateway;
  gateway.access_token = "tok-character";
  SDKCharacterInfo character;
  character.JWTToken = "tok-jwt";
  character.NickName = "Nick";
  const std::string text = account.ToString() + gateway.ToString() + character.ToString();
  EXPECT_EQ(text.find("tok-"), std::string::npos);
  // The field's name stays in the text with an empty value, while an ordinary field such as
  // NickName is shown in full.
  EXPECT_NE(text.find("jwt = \n"), std::string::npos);
  EXPECT_NE(text.find("NickName = Nick\n"), std::string::npos);
}

TEST_F(SdkStateTest, EventTablesByTypeAndByName) {
  std::vector<std::string> calls;
  // Only the addresses of these variables matter: they serve as owners.
  int a = 0, b = 0, c = 0;
  M().RegisterEvent(V3EventType::RefreshMail, [&](const auto&) { calls.push_back("A"); }, &a);
  // The same owner and type again: this listener replaces the first, so A is never called.
  M().RegisterEvent(V3EventType::RefreshMail, [&](const auto&) { calls.push_back("B"); }, &a);
  // A listener that unregisters itself while the type fires does not disturb the others.
  M().RegisterEvent(V3EventType::RefreshMail, [&](const auto&) {
    calls.push_back("C");
    M().UnregisterEvent(V3EventType::RefreshMail, &b);
  }, &b);
  M().RegisterEvent(V3EventType::RefreshMail, [&](const auto& args) {
    // The cast raises unless the argument is exactly a std::string, which is why the events are
    // fired with std::string and not with a literal.
    calls.push_back("D" + std::any_cast<std::string>(args.at(0)));
  }, &c);
  M().FireEvent(V3EventType::RefreshMail, {std::string("x")});
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "C", "Dx"}));

  M().RegisterEvent("ChatHandlerOnLogin", [&](const auto&) { calls.push_back("N"); }, &a);
  // B goes here and C has already removed itself, so only D is left for the type. The listener
  // registered by name has the same owner but stays.
  M().UnregisterEvent(&a);  // type tables only
  calls.clear();
  M().FireEvent(V3EventType::RefreshMail, {std::string("y")});
  M().FireEvent("ChatHandlerOnLogin", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"Dy", "N"}));
  EXPECT_EQ(M().GetEventNames(), std::vector<std::string>{"ChatHandlerOnLogin"});
}

TEST_F(SdkStateTest, FiringWithoutATableLogsOnce) {
  LogCapture log;
  int a = 0;
  M().RegisterEvent(V3EventType::RefreshMail, [](const auto&) {}, &a);
  // Without an owner the whole table of the type goes, and firing it then logs just as for a name
  // that was never registered.
  M().UnregisterEvent(V3EventType::RefreshMail);
  M().FireEvent(V3EventType::RefreshMail, {});
  EXPECT_TRUE(log.Has("V3SDKError : method FireEvent -> RefreshMailnot exist!"));
  M().FireEvent("ChatHandlerOnLogin", {});
  EXPECT_TRUE(log.Has("V3SDKError : method FireEvent -> ChatHandlerOnLogin not exist!"));
  M().RegisterEvent("Quiet", [](const auto&) {}, &a);
  // Removing the only listener by its owner leaves an empty table behind, so firing this name is
  // silent.
  M().UnregisterEvent("Quiet", &a);
  // A second capture that starts here, since the first one already holds the lines from above.
  LogCapture after;
  M().FireEvent("Quiet", {});
  EXPECT_EQ(after.Text(), "");
}

// Listeners are bound as an object with a member function, because two such bindings of the same
// pair compare equal and a lambda could not be found again that way.
struct Hearer : platform::Lifetime {
  int heard = 0;
  void On(V3NotificationType, const std::any&) { ++heard; }
};

TEST_F(SdkStateTest, NotificationListenersAreKeptOnceAndRemovedByValue) {
  Hearer h;
  M().RegistNotificationListener(platform::Bind(&h, &Hearer::On));
  // An equal listener is not added twice: one push below raises the count by 1, not by 2.
  M().RegistNotificationListener(platform::Bind(&h, &Hearer::On));
  M().PushNotification(V3NotificationType::Level2, {});
  EXPECT_EQ(h.heard, 1);
  // This is a newly built binding, not the registered one, so the removal has to go by value.
  M().RemoveNotification(platform::Bind(&h, &Hearer::On));
  M().PushNotification(V3NotificationType::Level2, {});
  EXPECT_EQ(h.heard, 1);
  M().RegistNotificationListener(platform::Bind(&h, &Hearer::On));
  M().RemoveAllNotification();
  M().PushNotification(V3NotificationType::Level1, {});
  EXPECT_EQ(h.heard, 1);
}

}  // namespace
}  // namespace VSP

namespace VSP {
namespace {

TEST_F(SdkStateTest, SettingsComeFromTheSdkObjectOfTheSettingsFile) {
  const auto file = DataFolder() / "app_settings.json";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(file) << R"({"version":"2.0","sdk":{"gold_locator_url":"http://g","beta_locator_url":"http://b",
      "dev_locator_url":"http://d","default_chat_host":"chat","chat_server_key":"cs","anonymous_fallback_password":"123456",
      "unknown":1}})";
  // Keys outside "sdk" and unknown keys inside it do not make the read fail.
  const auto settings = SDKSettings::ReadFile(file.string());
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->goldLocatorUrl, "http://g");
  EXPECT_EQ(settings->betaLocatorUrl, "http://b");
  EXPECT_EQ(settings->devLocatorUrl, "http://d");
  EXPECT_EQ(settings->defaultChatHost, "chat");
  EXPECT_EQ(settings->chatServerKey, "cs");
  EXPECT_EQ(settings->AnonymousFallbackPassword, "123456");
  // Opening the file again replaces its content with valid JSON that is no object; like a missing
  // file, it gives no settings instead of raising.
  std::ofstream(file) << "[1]";
  LogCapture log;
  EXPECT_FALSE(SDKSettings::ReadFile(file.string()));
  EXPECT_FALSE(log.Has("123456"));
  EXPECT_FALSE(SDKSettings::ReadFile((DataFolder() / "missing.json").string()));
}

}  // namespace
}  // namespace VSP
