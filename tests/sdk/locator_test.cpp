// The service locator and the request helpers against the local account services.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "log_capture.h"
#include "platform/core/error.h"
#include "sdk/core/names.h"
#include "sdk_services_test.h"

namespace VSP {
namespace {

using hrx::test::LogCapture;

// Drives the service locator, the request helpers and the main-thread queue through their shared
// managers, and compares what the callbacks report. Two kinds of time meet here: the services
// answer in real time, which the pump waits out, while timeouts and the 30 second repeat follow a
// test clock that moves only when a test advances it. Callbacks arrive while the queue is pumped,
// except for refusals, which some tests expect before any pumping. Settings must be configured
// before a lookup starts, and tests that need no answer leave the services out.
class LocatorTest : public hrx::test::SdkServicesTest {};

// One call of the Init callback. The reports are kept in order, so index n belongs to attempt n +
// 1.
struct InitReport {
  bool success;
  std::string message;
  std::string data;
};

TEST_F(LocatorTest, RepeatsEvery30SecondsUntilTheLocatorAnswers) {
  // Each locate request uses up one word of the script, so the four attempts below meet these four
  // answers in turn.
  StartServices({"--locate-script", "refuse,garbage,noservers,ok"});
  std::vector<InitReport> reports;
  V3SDKManager::Manager().Init(App(), [&](bool ok, const std::string& message, const std::string& data) {
    reports.push_back({ok, message, data});
  });
  for (std::size_t attempt = 1; attempt <= 4; ++attempt) {
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == attempt; })) << attempt;
    // The fourth answer is the good one: it sets isInit and needs no further step of the clock.
    if (attempt == 4) break;
    EXPECT_FALSE(reports.back().success);
    EXPECT_FALSE(V3SDKManager::Manager().isInit());
    // 29.9 s and the 0.1 s below make exactly one interval of 30 s. The real 50 ms between them
    // give a repeat that starts too early the time to be answered and counted.
    Clock().AdvanceSeconds(29.9);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(reports.size(), attempt) << "no repeat before 30 s";
    Clock().AdvanceSeconds(0.1);
  }
  EXPECT_EQ(reports[0].message, "");  // a failed request: the report is its error text, no JSON
  EXPECT_EQ(reports[1].message, "success");  // answered, but no JSON object
  EXPECT_EQ(reports[1].data, "<html>not json");
  // A JSON object without a server list is still a failed Init, and its raw text is handed on as
  // data.
  EXPECT_EQ(reports[2].data, R"({"error_code":0})");
  EXPECT_TRUE(reports[3].success);
  EXPECT_TRUE(V3SDKManager::Manager().isInit());
  const std::string base = services_->Url();
  EXPECT_EQ(Names::SharedInstance().GetServerUrl("auth2"), base);
  // A name the answer does not list falls back to the locator's own address, which is the same
  // service here.
  EXPECT_EQ(Names::SharedInstance().GetServerUrl("nothere"), base);
  // Two full intervals, so a repeat timer left running would show itself.
  Clock().AdvanceSeconds(60);
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(reports.size(), 4u) << "a good answer ends the repeats";
}

TEST_F(LocatorTest, AStalledLocatorTimesOutOnTheRunsClockAndIsAskedAgain) {
  StartServices({"--locate-script", "stall,ok"});
  std::vector<bool> reports;
  Names::SharedInstance().Init("qel", "1.0.0", Names::Env::dev, "", [&](bool ok, const std::string&) {
    reports.push_back(ok);
  });
  // Real time passes but the test clock stands still, so the stalled request may not time out yet.
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(reports.empty());
  // This is enough to pass the request's timeout but far less than the repeat interval, so exactly
  // one failure is awaited before the clock moves on.
  Clock().AdvanceSeconds(5.5);
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 1; }));
  Clock().AdvanceSeconds(30);
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST_F(LocatorTest, ALookupWhoseRequestCannotStartReportsAndIsRepeated) {
  // A locator address that is no web address: the request is refused as it starts, and the lookup still hears a
  // failure each time and asks again 30 s later.
  SDKSettings settings;
  // There is no scheme in front of the host, which is what makes the start of the request fail.
  settings.goldLocatorUrl = "locator.invalid";
  SDKSettings::Configure(settings);
  LogCapture log;
  std::vector<bool> reports;
  Names::SharedInstance().Init("qel", "1.0.0", Names::Env::gold, "", [&](bool ok, const std::string&) {
    reports.push_back(ok);
  });
  // Nothing has been pumped yet, so this failure was reported from inside Init itself.
  EXPECT_EQ(reports, std::vector<bool>{false});
  EXPECT_TRUE(log.Has("[Http2 Post1 Expection]: "));
  Clock().AdvanceSeconds(30);
  ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports, (std::vector<bool>{false, false}));
}

TEST_F(LocatorTest, ServiceListAndUrls) {
  auto& names = Names::SharedInstance();
  names.SetServersList({"gateway2", "extra"});
  const auto list = names.ServersList();
  // The two given names come first, then nine built-in ones beginning with auth2. The count below
  // makes sure that merging does not list gateway2 twice.
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0], "gateway2");
  EXPECT_EQ(list[1], "extra");
  EXPECT_EQ(list[2], "auth2");
  EXPECT_EQ(std::count(list.begin(), list.end(), "gateway2"), 1);

  SDKSettings settings;
  settings.goldLocatorUrl = "http://locator.test";
  settings.defaultChatHost = "chat.test";
  SDKSettings::Configure(settings);
  // No server list has been read in this test, so the chat server is built from the default host
  // in the settings, with a fixed port and schema.
  const auto chat = names.GetChatServer();
  ASSERT_TRUE(chat);
  EXPECT_EQ((*chat)["https_port"], "7666");
  EXPECT_EQ((*chat)["schema"], "tcp");
  EXPECT_EQ((*chat)["host"], "chat.test");

  // An answer without "servers" is refused, and the caller learns it from the return value.
  EXPECT_FALSE(names.ParsingInitCallback(R"({"other":1})"));
  ASSERT_TRUE(names.ParsingInitCallback(R"({"servers":{
      "a":{"schema":"https","host":"h","https_port":"443","path":"/p"},
      "b":{"schema":"https","host":"h","https_port":"8443","path":"/p"},
      "c":{"host":"abc"},
      "d":{"host":null},
      "e":[1],
      "chatserver":"no object"}})"));
  // Port 443 is left out of an https address, while 8443 in the next case is kept.
  EXPECT_EQ(names.GetServerUrl("a"), "https://h/p");
  EXPECT_EQ(names.GetServerUrl("b"), "https://h:8443/p");
  EXPECT_EQ(names.GetServerUrl("c"), "abchttp://locator.test");
  // A null host, an entry that is no object and an unknown name all give the locator's address
  // instead of raising.
  EXPECT_EQ(names.GetServerUrl("d"), "http://locator.test");
  EXPECT_EQ(names.GetServerUrl("e"), "http://locator.test");
  EXPECT_EQ(names.GetServerUrl("z"), "http://locator.test");
  // Once a list has been read, the default chat server no longer steps in: an entry that is no
  // object gives none.
  EXPECT_FALSE(names.GetChatServer());
  names.SetIntervalTime(5000);
  // The shorter value does not take effect; 30000 ms is the 30 s the repeat tests count on.
  EXPECT_EQ(names.IntervalTime(), 30000);
}

TEST_F(LocatorTest, RequestsRefusedOrFailedReportOnceAndLogNoSecrets) {
  StartServices({});
  LogCapture log;
  // ok starts as true, so a failure is only seen if the callback really wrote it.
  struct Heard {
    int calls = 0;
    bool ok = true;
    std::string message;
  };
  Heard account, character, broken, ftp, unauthorised;
  // The callback keeps a reference, so each Heard must outlive its request.
  auto hear = [](Heard& h) {
    return [&h](bool ok, const std::string& message, const std::optional<std::string>&) {
      ++h.calls, h.ok = ok, h.message = message;
    };
  };
  SDKCore::VSPAccountRequest("gateway", "/characters", SDKCore::Method::Post, std::nullopt, hear(account));
  SDKCore::VSPCharacterRequest("gateway", "/characters", SDKCore::Method::Post, std::nullopt, hear(character));
  // Without a token both calls are refused before any request is made, so there is nothing to pump
  // for.
  EXPECT_EQ(Http2::PendingCount(), 0u);
  EXPECT_EQ(account.message, "error : Authorization V3SDKManager.Manager.AccountToken is null!");
  EXPECT_EQ(character.message, "error : Authorization V3SDKManager.Manager.CharacterToken is null! ");
  EXPECT_TRUE(log.Has("error : Authorization V3SDKManager.Manager.CharacterToken is null!"));

  // A start that raises still reports, once.
  Http2::Get(services_->Url("/a b"), hear(broken));
  EXPECT_EQ(broken.calls, 1);
  EXPECT_FALSE(broken.ok);
  EXPECT_TRUE(log.Has("[Http2 Get1 Expection]: "));
  // Only the web is asked: a locator address that is no URL is never read as a file.
  Heard local;
  Http2::Post("/etc/hostname", Http2::Fields{}, hear(local));
  EXPECT_EQ(local.calls, 1);
  EXPECT_FALSE(local.ok);
  EXPECT_EQ(Http2::PendingCount(), 0u);
  Http2::GetWithDownloadData("ftp://host/file", [&](bool ok, const std::string& message, const auto& data) {
    ++ftp.calls, ftp.ok = ok, ftp.message = message;
    EXPECT_FALSE(data);
  });
  EXPECT_EQ(ftp.message, "error : url error -> url = ftp://host/file");

  // A bearer the services refuse: the failure line names the URL without its query.
  V3SDKManager::Manager().Init(App(), nullptr);
  // Any token passes the local check that refused the first calls; this one gets as far as the
  // services, which turn it down.
  V3SDKManager::Manager().AuthResultInfo().SetAuthInfo("forged-token-value");
  SDKCore::Values params;
  // On a Get the parameters become the query, which is the part the log must not show.
  params.Set("account_id", "1");
  SDKCore::VSPAccountRequest("gateway", "/characters", SDKCore::Method::Get, params, hear(unauthorised));
  ASSERT_TRUE(PumpUntil([&] { return unauthorised.calls == 1; }));
  EXPECT_FALSE(unauthorised.ok);
  EXPECT_TRUE(log.Has("[VSPResuest Error]: " + services_->Url("/characters") + "->"));
  EXPECT_FALSE(log.Has("forged-token-value"));
  EXPECT_FALSE(log.Has("account_id=1"));

  SDKCore::Values absent;
  // A parameter without a value is a caller's mistake and raises at once, instead of being
  // reported through the callback.
  absent.Set("uid", std::nullopt);
  EXPECT_THROW(SDKCore::VSPResuest("gateway", "/x", SDKCore::Method::Get, absent, nullptr), std::invalid_argument);
  SDKCore::Values header;
  // The helper supplies this header from the account token, so a caller's own one is refused by
  // raising.
  header.Set("Authorization", "mine");
  EXPECT_THROW(SDKCore::VSPAccountRequest("gateway", "/x", SDKCore::Method::Get, std::nullopt, nullptr, header),
               platform::Error);
}

TEST_F(LocatorTest, ActionsQueuedByActionsRunInTheSameUpdate) {
  std::vector<int> order;
  ThreadManager::RunInMainThread([&] {
    order.push_back(1);
    // Queued while the first action runs, this lands behind the second one, yet the same Update
    // still reaches it.
    ThreadManager::RunInMainThread([&] { order.push_back(3); });
  });
  ThreadManager::RunInMainThread([&] { order.push_back(2); });
  ThreadManager::Update();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  ThreadManager::RunInMainThread([] { throw std::runtime_error("boom"); });
  ThreadManager::RunInMainThread([&] { order.push_back(4); });
  // The exception leaves Update with action 4 still queued. The failed action is already gone, so
  // the next Update goes on with 4 and does not raise again.
  EXPECT_THROW(ThreadManager::Update(), std::runtime_error);
  ThreadManager::Update();
  EXPECT_EQ(order.back(), 4);
}

}  // namespace
}  // namespace VSP
