// Push registration, translation requests and the build report against the local services, and the sample of the
// SDK manager's events.
#include <gtest/gtest.h>

#include "boot/test_certificate.h"
#include "framework/sdk/sdk_mgr.h"
#include "log_capture.h"
#include "periphery_fixture.h"
#include "platform/http/web_request.h"
#include "platform/scene/scene_object.h"
#include "sdk/services/build_config_warder.h"
#include "sdk/services/sdk_push.h"
#include "sdk/services/translation_manager.h"

namespace VSP {
namespace {

using hrx::test::LogCapture;

// A push service of the test's own: init answers at once, and the token it hands out goes to its handlers.
class TestPushProxy : public Push::Proxy {
 public:
  void Init(SDKPush::InitCallBack cb, const std::optional<std::string>&, const std::optional<std::string>&,
            bool) override {
    // Counted before the answer, so a callback already sees the new number. The callback itself
    // may be empty.
    ++inits;
    if (cb) cb(SDKPush::ResultCode::OK, "", {});
  }
  void AddTokenReceived(const SDKPush::OnTokenReceived& handler) override { handlers.push_back(handler); }
  // Removes every handler equal to the given one, so a handler added twice goes completely.
  void RemoveTokenReceived(const SDKPush::OnTokenReceived& handler) override { std::erase(handlers, handler); }
  void HandOut(const std::string& token) {
    // Runs over a copy of the list, because a handler may add or remove handlers while it is
    // called and would otherwise break the loop.
    for (const auto& handler : std::vector(handlers)) handler(std::any(), PushTokenReceivedEventArgs{token});
  }

  int inits = 0;
  std::vector<SDKPush::OnTokenReceived> handlers;
};

struct PushResult {
  int calls = 0;
  // Starts as Error, so an OK can only come from the callback.
  SDKPush::ResultCode code = SDKPush::ResultCode::Error;
  std::string message;
};

class PushTest : public PeripheryTest {
 protected:
  // Registers once and waits for the answer. The callback writes into a local, which is sound only
  // because the wait keeps this frame alive until it has been called. A missing required field
  // raises before any waiting starts.
  PushResult Register(const DeviceRegisterSNSArgs& args) {
    PushResult result;
    SDKPush::RegistPushTokenToSNS(args, [&](SDKPush::ResultCode code, const std::string& message, const std::any&) {
      ++result.calls, result.code = code, result.message = message;
    });
    EXPECT_TRUE(PumpUntil([&] { return result.calls > 0; }));
    EXPECT_EQ(result.calls, 1);
    return result;
  }
  // All the required fields and none of the optional ones; tests add or remove fields from here.
  // The user is character 7, as in the services' arguments.
  static DeviceRegisterSNSArgs Args(const std::string& token) {
    DeviceRegisterSNSArgs args;
    args.DeviceType = "android";
    args.DeviceToken = token;
    args.Language = "en";
    args.UserID = "7";
    args.UserName = "Wren";
    args.UserAccount = "player1";
    return args;
  }
};

TEST_F(PushTest, TheProxysTokenRegistersForTheCharacterAndEachAnswerShapeGivesItsResult) {
  // Each registration uses up one word of the push script, in this order.
  Located({"--default-character", "7:Wren", "--push-script", "ok,text,false,garbage,refuse"});
  SignInAnonymous();
  // Registering needs the character's token, so signing in and choosing the character have to come
  // first.
  SetCharacter("7");
  auto proxy = std::make_shared<TestPushProxy>();
  // The table hands out one proxy for each mode, so the test's own must be in place before Init
  // looks for it. The test keeps a second reference to drive it.
  Push::Proxy::Proxies()[SDKPush::Mode::FCM] = proxy;
  int inits = 0;
  SDKPush::Init(SDKPush::Mode::FCM, [&](SDKPush::ResultCode code, auto&&...) { inits += code == SDKPush::ResultCode::OK; });
  // Checked without pumping, since this proxy answers inside the call.
  EXPECT_EQ(inits, 1);
  std::string token;
  SDKPush::AddTokenReceived(SDKPush::Mode::FCM, [&](const std::any&, const PushTokenReceivedEventArgs& args) {
    // The token travels as std::any, and the cast raises if it holds anything but a std::string.
    token = std::any_cast<std::string>(args.Token);
  });
  proxy->HandOut("fcm-token-1");
  ASSERT_EQ(token, "fcm-token-1");

  // The rows follow the script, one answer each. A refusal in the service's JSON gives its own
  // text, an unreadable answer gives an error with no text, and a failed request gives the
  // transport's text.
  const std::pair<SDKPush::ResultCode, std::string> expected[] = {
      {SDKPush::ResultCode::OK, "success"},         // "status": true
      {SDKPush::ResultCode::OK, "success"},         // "status": "True"
      {SDKPush::ResultCode::Error, "device refused"},  // the service's "error_msg"
      {SDKPush::ResultCode::Error, ""},             // no JSON
      {SDKPush::ResultCode::Error, "HTTP/1.1 503"},  // the transport's text
  };
  for (const auto& [code, message] : expected) {
    const PushResult result = Register(Args(token));
    EXPECT_EQ(result.code, code) << message;
    EXPECT_EQ(result.message, message);
  }
}

TEST_F(PushTest, OptionalFieldsGoOnlyWhenPresentAndAMissingRequiredOneSendsNothing) {
  Located({"--default-character", "7:Wren"});
  SignInAnonymous();
  SetCharacter("7");
  auto args = Args("tok");
  EXPECT_EQ(Register(args).code, SDKPush::ResultCode::OK);
  args.BundleID = "com.hrx.client";
  args.Location = "harbour";
  EXPECT_EQ(Register(args).code, SDKPush::ResultCode::OK);
  // The services note one line for each request: the path and then the sorted names of its fields,
  // without values. The second line differs by appID, which carries BundleID, and by location.
  EXPECT_EQ(Requests(), "/device/register/aws access_token,client_id,device_token,device_type,for_user,language,"
                        "user_id,user_name\n"
                        "/device/register/aws access_token,appID,client_id,device_token,device_type,for_user,"
                        "language,location,user_id,user_name\n");
  args.UserName.reset();
  // The missing field raises before anything is sent, so the empty callback is never needed.
  EXPECT_THROW(SDKPush::RegistPushTokenToSNS(args, nullptr), std::invalid_argument);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(Http2::PendingCount(), 0u);
}

TEST_F(PushTest, WithoutACharacterTokenTheRefusalComesAtOnce) {
  PushResult result;
  SDKPush::RegistPushTokenToSNS(Args("tok"), [&](SDKPush::ResultCode code, const std::string& message, const std::any&) {
    ++result.calls, result.code = code, result.message = message;
  });
  // Nothing was pumped, so the refusal came from inside the call.
  EXPECT_EQ(result.calls, 1);
  EXPECT_EQ(result.code, SDKPush::ResultCode::Error);
  EXPECT_EQ(result.message, "error : Authorization V3SDKManager.Manager.CharacterToken is null! ");
}

TEST_F(PushTest, InsideTheEditorNothingReachesTheProxyAndTheTraceNeedsDebugMode) {
  // The switch must be set before Init, which decides by it whether the proxy is asked.
  HRX::SDKMgr::SetInEditor(true);
  auto proxy = std::make_shared<TestPushProxy>();
  Push::Proxy::Proxies()[SDKPush::Mode::FCM] = proxy;
  LogCapture log;
  int answers = 0;
  SDKPush::Init(SDKPush::Mode::FCM, [&](auto&&...) { ++answers; });
  SDKPush::AddTokenReceived(SDKPush::Mode::FCM, [](const std::any&, const PushTokenReceivedEventArgs&) {});
  // The caller still hears one answer although the proxy was passed over, so code that waits for
  // Init does not hang in the editor.
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(proxy->inits, 0);
  EXPECT_TRUE(proxy->handlers.empty());
  EXPECT_FALSE(log.Has("SDKPush"));
  // The last argument turns debug mode on. AddTokenReceived takes no such argument, yet it traces
  // afterwards, so the mode is kept from Init.
  SDKPush::Init(SDKPush::Mode::FCM, nullptr, std::nullopt, std::nullopt, true);
  SDKPush::AddTokenReceived(SDKPush::Mode::FCM, [](const std::any&, const PushTokenReceivedEventArgs&) {});
  EXPECT_TRUE(log.Has("SDKPush : SDKPush Init with mode: FCM debugMode: True"));
  EXPECT_TRUE(log.Has("SDKPush : SDKPush AddTokenReceived with mode: FCM"));
  EXPECT_TRUE(proxy->handlers.empty());
}

// ---- translation

struct Translation {
  int calls = 0;
  // Tells whether the request was accepted at all; whether a text was translated stands in each
  // item.
  bool requested = false;
  std::vector<TranslationResponseItem> items;
};

class TranslationTest : public PeripheryTest {
 protected:
  // Sends one request and checks that its callback comes once, however many languages it names.
  // With wait off the answer has to come without the long wait, as refusals do, and the short pump
  // afterwards still catches a second call.
  Translation Translate(const TranslationRequest& request, bool wait = true) {
    Translation result;
    TranslationManager::sharedManager().Request(request, [&](bool requested, const auto& items) {
      ++result.calls, result.requested = requested, result.items = items;
    });
    if (wait) EXPECT_TRUE(PumpUntil([&] { return result.calls > 0; }));
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(result.calls, 1);
    return result;
  }
  // Brings the client to the state a translation needs, which is a located service, an account and
  // a character. A failed assertion inside a helper ends only that helper, so the test itself
  // would run on.
  void SignedIn(std::vector<std::string> args) {
    args.insert(args.end(), {"--default-character", "7:Wren"});
    Located(std::move(args));
    SignInAnonymous();
    SetCharacter("7");
  }
};

TEST_F(TranslationTest, AnswersComeInTheOrderTheyArriveAndEachItemTellsItsOwnOutcome) {
  SignedIn({"--translate-delay", "fr=400"});
  // Three languages make three requests, but the callback comes once, when the last answer is in.
  const Translation t = Translate({"Hello", {"fr", "de", "xx"}});
  EXPECT_TRUE(t.requested);
  ASSERT_EQ(t.items.size(), 3u);
  // The French answer is held back, so it comes last.
  EXPECT_EQ(t.items[2].destinationLanguage, "fr");
  EXPECT_EQ(t.items[2].destinationText, "Bonjour");
  EXPECT_TRUE(t.items[2].suceeded);
  EXPECT_EQ(t.items[2].soureceText, "Hello");
  // The request named no source language, and the item leaves it absent instead of guessing one.
  EXPECT_FALSE(t.items[2].sourceLanguage.has_value());
  std::map<std::string, TranslationResponseItem> byLanguage;
  // The order of de and xx depends on which answer arrives first, so they are looked up by
  // language. The dereference relies on each answered item naming its language.
  for (const auto& item : t.items) byLanguage[*item.destinationLanguage] = item;
  EXPECT_EQ(byLanguage["de"].destinationText, "Hallo");
  // A language the service answers with an empty list.
  EXPECT_EQ(byLanguage["xx"].destinationText, "translattion error!");
  EXPECT_FALSE(byLanguage["xx"].suceeded);
}

TEST_F(TranslationTest, ALanguageTwiceIsAskedTwiceAndTextsAreEncoded) {
  SignedIn({});
  // The text holds an umlaut and an ampersand; sent raw, the ampersand would end the parameter
  // early. The services do not know the phrase, so both items carry the error text.
  const Translation t = Translate({"Viel Glück & more", {"de", "de"}});
  ASSERT_EQ(t.items.size(), 2u);
  for (const auto& item : t.items) EXPECT_EQ(item.destinationText, "translattion error!");
  const Translation known = Translate({"Good luck", {"de"}});
  ASSERT_EQ(known.items.size(), 1u);
  EXPECT_EQ(known.items[0].destinationText, "Viel Glück");
  // Two lines come from the doubled language and one from the later request, so duplicates are not
  // merged.
  EXPECT_EQ(Requests(), "/translate de\n/translate de\n/translate de\n");
}

TEST_F(TranslationTest, RefusalsAnswerAtOnceWithTheFirstReason) {
  // Each request is paired with the start of its expected reason. The empty request lacks both
  // parts and is refused for its languages, so these are checked before the source text. Nobody is
  // signed in, so the last one fails at the character.
  const std::pair<TranslationRequest, std::string> cases[] = {
      {TranslationRequest("Hello", {}), "translation: not specify destination languages"},
      {TranslationRequest(), "translation: not specify destination languages"},
      // The source text is checked before the character token.
      {TranslationRequest("", {"fr"}), "translation: not specify source text"},
      {TranslationRequest("Hello", {"fr"}), "translation: Character"},
  };
  for (const auto& [request, reason] : cases) {
    // No waiting, as a refusal comes before any request is made.
    const Translation t = Translate(request, false);
    EXPECT_FALSE(t.requested);
    ASSERT_EQ(t.items.size(), 1u);
    // A search from the end limited to position 0 finds the reason only at the very start of the
    // message.
    EXPECT_EQ(t.items[0].errorMessage.value_or("").rfind(reason, 0), 0u) << reason;
    // A refusal concerns the whole request, so its single item names no language.
    EXPECT_FALSE(t.items[0].destinationLanguage.has_value());
  }
  EXPECT_EQ(Http2::PendingCount(), 0u);
  LogCapture log;
  // With no callback there is nobody to tell, so the reason goes to the log and nothing is raised.
  TranslationManager::sharedManager().Request(TranslationRequest("Hello", {"fr"}), nullptr);
  EXPECT_TRUE(log.Has("translation: response delegate is null"));
}

// ---- the build report

class BuildReportTest : public PeripheryTest {
 protected:
  // The services over HTTPS with a certificate made for this test; the build report goes to them.
  void SecureServices() {
    files_ = hrx::test::MakeLoopbackCertificate(DataFolder(), "reports");
    ASSERT_FALSE(files_.certificate.empty());
    StartServices({"--tls-cert", files_.certificate.string(), "--tls-key", files_.key.string(), "--requests-file",
                   RequestsFile()});
    // Starting the services has just replaced the settings, so the report host is added
    // afterwards, to a copy of the current ones that keeps the locator addresses. The port is not
    // known before the start either.
    SDKSettings settings = SDKSettings::Current();
    settings.buildReportHost = "127.0.0.1:" + std::to_string(services_->Port());
    SDKSettings::Configure(settings);
  }
  struct Posted {
    int calls = 0;
    bool success = false;
    std::string message;
    // Absent when no answer came, which differs from an empty answer.
    std::optional<std::string> content;
    std::optional<BuildConfigSDKInfo> report;
  };
  // Posts one report and waits for its callback. Refusals made before sending arrive through the
  // same callback, so the tests treat them like answers.
  Posted Post(const std::optional<PostBuildConfig>& config) {
    Posted posted;
    BuildConfigWarder::Instance().PostSDKBuild(config, [&](bool success, const std::string& message,
                                                           const std::optional<std::string>& content,
                                                           const std::optional<BuildConfigSDKInfo>& report) {
      ++posted.calls, posted.success = success, posted.message = message, posted.content = content,
          posted.report = report;
    });
    EXPECT_TRUE(PumpUntil([&] { return posted.calls > 0; }));
    EXPECT_EQ(posted.calls, 1);
    return posted;
  }
  static PostBuildConfig Config() { return {"com.hrx.client", "1.0.0", "udid-1", "device-1"}; }

  hrx::test::CertificateFiles files_;
};

TEST_F(BuildReportTest, ReportsOfBetaAndGoldReachTheOneEndpointOverVerifiedTls) {
  SecureServices();
  // Without this the services' own certificate would not be accepted and the posts below would
  // fail.
  platform::WebRequest::SetCaFile(files_.certificate);
  auto& warder = BuildConfigWarder::Instance();
  EXPECT_EQ(Post(Config()).message, "no sdk books");
  // There are still no books here, yet the reason names the configuration, so that is checked
  // first.
  EXPECT_EQ(Post(std::nullopt).message, "postBuildConfig is empty");
  EXPECT_FALSE(warder.PayOut().sdk.has_value());
  // Of the five calls two leave an entry: the first book under a name stays, so auth keeps 2.1.0
  // and not 9.9.9, and an empty name or an absent book is passed over.
  warder.KeepSDK("auth", BuildConfigBook("auth", "2.1.0", 21, 1700000000));
  warder.KeepSDK("auth", BuildConfigBook("auth", "9.9.9", 99, 1800000000));
  warder.KeepSDK("", BuildConfigBook("nameless", "1", 1, 1));
  warder.KeepSDK("push", std::nullopt);
  warder.KeepSDK("chat", BuildConfigBook("chat", "1.4", 14, 1700000001));
  ASSERT_EQ(warder.PayOut().sdk->size(), 2u);
  EXPECT_EQ(warder.SDKBooks()->At("auth").versionName, "2.1.0");

  // The report takes its environment from the manager when it is posted, so changing this field
  // between two posts is enough.
  V3SDKManager::Manager().Env = Names::Env::beta;
  const Posted beta = Post(Config());
  EXPECT_TRUE(beta.success) << beta.message;
  EXPECT_EQ(beta.content, R"({"code":0,"msg":"ok","count":2})");
  // The warder keeps the text of the last answer for later readers.
  EXPECT_EQ(warder.PostSDKResult(), beta.content);
  ASSERT_TRUE(beta.report.has_value());
  // The text is compared exactly, so the order of the fields counts. A book contributes its name
  // and version only; the version code and the time stay out.
  EXPECT_EQ(beta.report->ToJson(), R"({"bundle_id":"com.hrx.client","env":"beta","client_version":"1.0.0",)"
                                   R"("udid":"udid-1","device_id":"device-1","sdk":[{"name":"auth","version":"2.1.0"},)"
                                   R"({"name":"chat","version":"1.4"}]})");
  V3SDKManager::Manager().Env = Names::Env::gold;
  EXPECT_TRUE(Post(Config()).success);
  // Both reports arrive at the same path; gold is told from beta only by the env field.
  EXPECT_EQ(Requests(), "/beta/sdk env=beta sdk=auth:2.1.0;chat:1.4;\n/beta/sdk env=gold sdk=auth:2.1.0;chat:1.4;\n");
}

TEST_F(BuildReportTest, AnUntrustedCertificateFailsTheReportAndKeepsItsRecord) {
  SecureServices();  // the certificate is not among the trusted ones
  BuildConfigWarder::Instance().KeepSDK("auth", BuildConfigBook("auth", "2.1.0", 21, 1700000000));
  const Posted posted = Post(Config());
  EXPECT_FALSE(posted.success);
  EXPECT_FALSE(posted.content.has_value());
  // The record is handed back even though sending failed, so the caller can still see what was to
  // be reported.
  ASSERT_TRUE(posted.report.has_value());
  EXPECT_EQ(posted.report->env, "gold");
  // The connection ended before any request was made, so the services noted nothing.
  EXPECT_EQ(Requests(), "");
}

// ---- the sample

TEST_F(PeripheryTest, TheManagerSampleFiresItsEventAndTheListenersLeftAfterTheRemoval) {
  // The capture must exist before the component is added, or it could miss lines the sample writes
  // early.
  LogCapture log;
  auto& object = platform::SceneObject::Create("SDK sample");
  object.AddComponent<SDKMgrExample>();
  platform::FrameLoop::RunFrame();
  EXPECT_TRUE(log.Has("v3event: test1"));
  EXPECT_TRUE(log.Has("v3Notification: test1"));
  EXPECT_TRUE(log.Has("v3Notification: test2"));
  // This text must be missing while test4 still arrives, which shows that the removal in between
  // did not silence the notifications as a whole.
  EXPECT_FALSE(log.Has("v3Notification: test3"));
  EXPECT_TRUE(log.Has("v3Notification: test4"));
}

}  // namespace
}  // namespace VSP
