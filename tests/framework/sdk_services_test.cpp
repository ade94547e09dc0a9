// What the boot uses of the service SDKs: the boot-step reports to the partner bridge, the analytics facade with its
// proxies, and the Play-services check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sdk/foundation.h"
#include "framework/sdk/mq_sdk.h"
#include "framework/sdk/sdk_analytics.h"
#include "framework/sdk/sdk_mgr.h"
#include "platform/android/java_class.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace HRX {
namespace {

using platform::JavaClass;
using platform::Value;
using platform::ValueList;

class SdkServicesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    const std::string bridge = MQSDK::BridgeClass();
    for (const char* method : {"TrackUpdateBegin", "TrackUpdateEnd"}) {
      JavaClass::Install(bridge, method, [this, method](const ValueList&) {
        bridgeCalls_.emplace_back(method);
        return Value();
      });
    }
    JavaClass::Install(bridge, "CountReportEvent", [this](const ValueList& args) {
      bridgeCalls_.push_back(args.at(0).As<std::string>() + " " + args.at(1).As<std::string>());
      return Value();
    });
  }

  // Every call the bridge class received, a count report with its name and body.
  std::vector<std::string> bridgeCalls_;
};

TEST_F(SdkServicesTest, GameStepBracketsTheUpdateAndReportsTheStepWithTheTime) {
  // The manual clock starts at 2024-01-01 00:00:00 UTC.
  const std::string at = "\"time_stamps\":1704067200000}";
  MQSDK::GameStep(EGameStep::AssetUpdate);
  MQSDK::GameStep(EGameStep::AssetUpdateFinish);
  MQSDK::GameStep(EGameStep::CheckPrivacySettiongs_st);
  Clock().AdvanceSeconds(0.0015);
  MQSDK::GameStep(EGameStep::Loading);
  EXPECT_EQ(bridgeCalls_, (std::vector<std::string>{
                              "TrackUpdateBegin",
                              "start_flow {\"start_name\":\"6\",\"error_info\":\"\"," + at,
                              "TrackUpdateEnd",
                              "start_flow {\"start_name\":\"7\",\"error_info\":\"\"," + at,
                              "start_flow {\"start_name\":\"114\",\"error_info\":\"\"," + at,
                              "start_flow {\"start_name\":\"1\",\"error_info\":\"\",\"time_stamps\":1704067200001}",
                          }));

  // Without the bridge class the report fails to the caller.
  JavaClass::Uninstall(MQSDK::BridgeClass());
  EXPECT_THROW(MQSDK::GameStep(EGameStep::Loading), platform::JavaException);
}

// A proxy that answers Init with the code it was made with and records what reached it.
class RecordingAnalyticsProxy : public Analytics::Proxy {
 public:
  RecordingAnalyticsProxy(SDKAnalytics::Mode mode, SDKAnalytics::ResultCode answer) : Proxy(mode), answer_(answer) {}
  void Init(const SDKAnalytics::InitCallBack& cb, const std::string& arg1, const std::string& arg2,
            const std::string& arg3, bool debugMode, const std::optional<std::vector<std::string>>& extra) override {
    inits.push_back(arg1 + "|" + arg2 + "|" + arg3 + "|" + (debugMode ? "debug" : "") + "|" +
                    std::to_string(extra ? extra->size() : 0));
    if (cb) cb(answer_, {}, {});
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { collecting.push_back(enabled); }

  std::vector<std::string> inits;
  std::vector<bool> collecting;

 private:
  SDKAnalytics::ResultCode answer_;
};

TEST_F(SdkServicesTest, AnalyticsActsOnlyOnceBootstrappedAndOnlyThroughAProxy) {
  auto adjust = std::make_shared<RecordingAnalyticsProxy>(SDKAnalytics::Mode::Adjust, SDKAnalytics::ResultCode::OK);
  Analytics::Proxy::Register(adjust);
  int answers = 0;
  const auto count = [&answers](SDKAnalytics::ResultCode, const std::string&, const std::any&) { ++answers; };

  SDKAnalytics::Init(SDKAnalytics::Mode::Adjust, count, "token");
  SDKAnalytics::SetAnalyticsCollectionEnabled(SDKAnalytics::Mode::Adjust, true);
  EXPECT_EQ(answers, 0);  // before Bootstrap nothing is passed on and nobody answers
  EXPECT_TRUE(adjust->inits.empty());
  EXPECT_TRUE(adjust->collecting.empty());

  SDKAnalytics::Bootstrap();
  EXPECT_TRUE(SDKAnalytics::CheckInst());
  EXPECT_EQ(SDKMgr::Count(), 1u);
  SDKAnalytics::Init(SDKAnalytics::Mode::Adjust, count, "token", "", "", true, std::vector<std::string>{"1", "2"});
  SDKAnalytics::SetAnalyticsCollectionEnabled(SDKAnalytics::Mode::Adjust, true);
  EXPECT_EQ(adjust->inits, (std::vector<std::string>{"token|||debug|2"}));
  EXPECT_EQ(adjust->collecting, (std::vector<bool>{true}));
  EXPECT_EQ(answers, 1);
  SDKAnalytics::Init(SDKAnalytics::Mode::Firebase, count);  // no proxy: never answered
  EXPECT_EQ(answers, 1);

  // Inside the editor Init answers OK at once and nothing reaches the proxies.
  SDKMgr::SetInEditor(true);
  SDKAnalytics::ResultCode code = SDKAnalytics::ResultCode::Error;
  SDKAnalytics::Init(SDKAnalytics::Mode::Firebase, [&code](SDKAnalytics::ResultCode c, const std::string&, const std::any&) { code = c; });
  SDKAnalytics::SetAnalyticsCollectionEnabled(SDKAnalytics::Mode::Adjust, false);
  EXPECT_EQ(code, SDKAnalytics::ResultCode::OK);
  EXPECT_EQ(adjust->collecting.size(), 1u);

  EXPECT_THROW(Analytics::Proxy::Register(
                   std::make_shared<RecordingAnalyticsProxy>(SDKAnalytics::Mode::Adjust, SDKAnalytics::ResultCode::OK)),
               platform::DuplicateKey);
  EXPECT_EQ(Analytics::Proxy::P(SDKAnalytics::Mode::Adjust).get(), adjust.get());
}

TEST_F(SdkServicesTest, PlayServicesAreAvailableOnlyWhenAllowedAndReportingSuccess) {
  int calls = 0;
  std::int64_t status = 0;
  JavaClass::Install(Foundation::kGoogleApiAvailabilityClass, "getInstance", [](const ValueList&) { return Value("api"); });
  JavaClass::Install(Foundation::kGoogleApiAvailabilityClass, "isGooglePlayServicesAvailable",
                     [&](const ValueList& args) {
                       ++calls;
                       EXPECT_EQ(args.at(0), Value("api"));
                       return Value(status);
                     });
  EXPECT_TRUE(Foundation::IsPlayServicesAvailable());
  status = 1;  // service missing
  EXPECT_FALSE(Foundation::IsPlayServicesAvailable());
  Foundation::ProhibitGooglePlay(true);
  EXPECT_FALSE(Foundation::IsPlayServicesAvailable());
  EXPECT_EQ(calls, 2);  // switched off: not asked at all

  Foundation::ProhibitGooglePlay(false);
  JavaClass::Uninstall(Foundation::kGoogleApiAvailabilityClass);
  EXPECT_FALSE(Foundation::IsPlayServicesAvailable());  // the Java side cannot be asked: a device fact never fails
}

}  // namespace
}  // namespace HRX
