// The boot object's analytics start and its wait for the advertising id.
#include <gtest/gtest.h>

#include "boot/launch/logo.h"
#include "framework/sdk/foundation.h"
#include "framework/sdk/mq_sdk.h"
#include "framework/sdk/sdk_analytics.h"
#include "platform/android/java_class.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "support/client_test.h"
#include "platform/scene/frame_loop.h"

namespace {

using HRX::SDKAnalytics;
using Launch::Logo;

// An analytics backend that records what it is given and answers with a fixed result code. The
// answer is delivered inside Init, before it returns.
class Proxy : public HRX::Analytics::Proxy {
 public:
  Proxy(SDKAnalytics::Mode mode, SDKAnalytics::ResultCode answer) : HRX::Analytics::Proxy(mode), answer_(answer) {}
  void Init(const SDKAnalytics::InitCallBack& cb, const std::string& arg1, const std::string& arg2,
            const std::string& arg3, bool debugMode, const std::optional<std::vector<std::string>>& extra) override {
    ++inits;
    args = {arg1, arg2, arg3};
    debug = debugMode;
    extraArgs = extra;
    cb(answer_, {}, {});
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { collecting = enabled; }

  int inits = 0;
  std::vector<std::string> args;
  // Starts as true, and collecting as false, the opposite of what a successful start should leave,
  // so the expected values can only come from real calls.
  bool debug = true;
  std::optional<std::vector<std::string>> extraArgs;
  bool collecting = false;

 private:
  SDKAnalytics::ResultCode answer_;
};

class LogoSdkTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::JavaClass::Install(HRX::MQSDK::BridgeClass(), "CountReportEvent",
                                 [](const platform::ValueList&) { return platform::Value(); });
    // No frame is stepped here, so a test decides itself when InitSDK is called and when the frame
    // ends.
    logo_ = &platform::SceneObject::Create("Logo").AddComponent<Logo>();
  }
  // Installs the availability check with a fixed answer: 0 makes the boot object wait for the id,
  // 1 leaves it nothing to wait for. A later call replaces the earlier answer.
  void PlayServices(std::int64_t status) {
    const std::string_view api = HRX::Foundation::kGoogleApiAvailabilityClass;
    platform::JavaClass::Install(api, "getInstance", [](const platform::ValueList&) { return platform::Value(); });
    platform::JavaClass::Install(api, "isGooglePlayServicesAvailable",
                                 [status](const platform::ValueList&) { return platform::Value(status); });
  }
  Logo* logo_ = nullptr;
};

TEST_F(LogoSdkTest, AnalyticsStartOnceAtTheEndOfTheFrameAndCollectWhereTheyAnsweredOk) {
  // The same five texts, in the same order, as the settings file written below. They must arrive
  // as the extra arguments.
  const std::vector<std::string> secret = {"1", "123456789", "1234567890", "987654321", "9876543210"};
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::ReadOnlyData() / "app_settings.json",
                                        std::string_view(R"({"attribution_app_token":"abc123def456",
                                          "attribution_init_args":["1","123456789","1234567890","987654321","9876543210"]})")));
  auto adjust = std::make_shared<Proxy>(SDKAnalytics::Mode::Adjust, SDKAnalytics::ResultCode::OK);
  auto facebook = std::make_shared<Proxy>(SDKAnalytics::Mode::Facebook, SDKAnalytics::ResultCode::Error);
  auto firebase = std::make_shared<Proxy>(SDKAnalytics::Mode::Firebase, SDKAnalytics::ResultCode::OK);
  for (const auto& p : {adjust, facebook, firebase}) HRX::Analytics::Proxy::Register(p);
  // Called after the registrations, so all three proxies are known when it runs.
  SDKAnalytics::Bootstrap();

  // The flag is set by the call itself, while the proxies start only when the frame ends.
  logo_->InitSDK();
  EXPECT_TRUE(logo_->IsInitSDK());
  EXPECT_EQ(adjust->inits, 0);  // not before the end of the frame
  StepFrame();
  // A second call in a later frame must not start the proxies again, so each count stays at 1.
  logo_->InitSDK();
  StepFrame();
  EXPECT_EQ(adjust->inits, 1);
  // The token from the settings file arrives as the first argument and the other two stay empty.
  // The proxies of the other modes get three empty texts.
  EXPECT_EQ(adjust->args, (std::vector<std::string>{"abc123def456", "", ""}));
  EXPECT_FALSE(adjust->debug);
  EXPECT_EQ(adjust->extraArgs, secret);
  EXPECT_TRUE(adjust->collecting);
  EXPECT_EQ(facebook->inits, 1);
  EXPECT_EQ(facebook->args, (std::vector<std::string>{"", "", ""}));
  // No extra arguments at all, which is not the same as an empty list.
  EXPECT_FALSE(facebook->extraArgs);
  EXPECT_FALSE(facebook->collecting);  // it answered Error
  EXPECT_EQ(firebase->inits, 1);
  EXPECT_TRUE(firebase->collecting);
}

TEST_F(LogoSdkTest, AdvertisingIdWaitEndsWithTheIdOrAfterThreeSeconds) {
  PlayServices(0);
  auto waitId = Logo::WaitForUDIDInit();
  // One second of steps with no id stored is well inside the three second limit, so the wait has
  // to be still running.
  StepFrames(10, 0.1);
  EXPECT_FALSE(waitId.IsDone());
  // The stored preference is what ends the wait, and one frame is enough to notice it.
  platform::Preferences::SetString(Logo::kAdvertisingIdKey, "ad-1");
  StepFrame();
  EXPECT_TRUE(waitId.IsDone());

  // Without this the second wait would find the id of the first and end early instead of running
  // out.
  platform::Preferences::DeleteKey(Logo::kAdvertisingIdKey);
  auto timeOut = Logo::WaitForUDIDInit();
  // Frames pace to the frame rate on top of the steps, so the real time is read rather than counted.
  const double start = platform::Time::RealSinceStartup();
  while (platform::Time::RealSinceStartup() - start < 2.7) StepFrame(0.1);
  EXPECT_FALSE(timeOut.IsDone());
  // The loop leaves at 2.7 seconds or just past it, and three more steps of 0.1 carry the wait
  // over the limit.
  StepFrames(3, 0.1);
  EXPECT_TRUE(timeOut.IsDone());

  PlayServices(1);  // not available: nothing to wait for
  // Done on return, without a single frame.
  EXPECT_TRUE(Logo::WaitForUDIDInit().IsDone());
}

}  // namespace
