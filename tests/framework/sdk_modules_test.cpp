// The SDK module facades over recording proxies, the SDK settings asset, and the partner bridge's free calls.
#include <gtest/gtest.h>

#include "framework/sdk/mq_sdk.h"
#include "framework/sdk/sdk_analytics.h"
#include "framework/sdk/sdk_debug.h"
#include "framework/sdk/sdk_macro_settings.h"
#include "framework/sdk/sdk_mgr.h"
#include "platform/android/java_class.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace HRX {
namespace {

using platform::JavaClass;
using platform::Value;
using platform::ValueList;
using Log = std::vector<std::string>;

// The first word of each line, "L", "S" or "map", tells which TraceEvent overload was chosen,
// which the parameters alone might not show.
class Recorder : public Analytics::Proxy {
 public:
  Recorder(SDKAnalytics::Mode mode, Log& log) : Proxy(mode), log_(log) {}
  void TraceEvent(const std::string& name, const std::string& parameter, std::int64_t value) override {
    log_.push_back("L " + name + " " + parameter + "=" + std::to_string(value));
  }
  void TraceEvent(const std::string& name, const std::string& parameter, const std::string& value) override {
    log_.push_back("S " + name + " " + parameter + "=" + value);
  }
  void TraceEvent(const std::string& name, const std::optional<SDKAnalytics::ParameterMap>& map) override {
    // An absent map is logged as size 0, the same as an empty one.
    log_.push_back("map " + name + " " + std::to_string(map ? map->size() : 0));
  }
  void SetUserId(const std::string& id) override { log_.push_back("user " + id); }
  void SetSessionTimeoutDuration(SDKAnalytics::TimeSpan span) override {
    // The count is in the unit of TimeSpan, which is milliseconds: the 30 seconds passed below
    // appear as 30000.
    log_.push_back("timeout " + std::to_string(span.count()));
  }
  // The mode's number becomes part of the text, so "adid-5" shows that the Adjust proxy answered
  // and not the Firebase one, whose number is 1.
  std::string GetADID() override { return "adid-" + std::to_string(static_cast<int>(mode())); }
  void Update() override { log_.push_back("update " + std::to_string(static_cast<int>(mode()))); }
  void OnAppPauseChange(bool pause) override {
    log_.push_back("pause " + std::to_string(static_cast<int>(mode())) + (pause ? "+" : "-"));
  }

 private:
  Log& log_;
};

using SdkModulesTest = hrx::test::ClientTest;

TEST_F(SdkModulesTest, AnalyticsForwardsToTheModesProxyOnceBootstrapped) {
  Log log;
  auto firebase = std::make_shared<Recorder>(SDKAnalytics::Mode::Firebase, log);
  Analytics::Proxy::Register(firebase);
  Analytics::Proxy::Register(std::make_shared<Recorder>(SDKAnalytics::Mode::Adjust, log));
  SDKAnalytics::SetUserId(SDKAnalytics::Mode::Firebase, "early");  // before Bootstrap: nothing
  // Before Bootstrap the id is an empty string; after it, a mode without a proxy gives nullopt
  // instead. Callers can tell the two apart.
  EXPECT_EQ(SDKAnalytics::GetADID(SDKAnalytics::Mode::Firebase), "");
  bool answered = false;
  SDKAnalytics::Init(SDKAnalytics::Mode::Adjust, [&](auto, const auto&, const auto&) { answered = true; });
  // An Init before Bootstrap is dropped together with its callback, so a caller must not wait for
  // the answer.
  EXPECT_FALSE(answered);

  SDKAnalytics::Bootstrap();
  // From here on the calls reach the proxy. The log is still empty, which shows that the early
  // SetUserId was dropped and not kept for later.
  SDKAnalytics::TraceEventL(SDKAnalytics::Mode::Firebase, "level", "n", 9);
  SDKAnalytics::TraceEventS(SDKAnalytics::Mode::Firebase, "shop", "item", "sword");
  SDKAnalytics::TraceEventDic(SDKAnalytics::Mode::Firebase, "bag", SDKAnalytics::ParameterMap{{"a", 1}, {"b", 2}});
  SDKAnalytics::SetUserId(SDKAnalytics::Mode::Firebase, "p-1");
  SDKAnalytics::SetSessionTimeoutDuration(SDKAnalytics::Mode::Firebase, std::chrono::seconds(30));
  SDKAnalytics::SetUserId(SDKAnalytics::Mode::TD, "nobody");  // no proxy: nothing
  EXPECT_EQ(log, (Log{"L level n=9", "S shop item=sword", "map bag 2", "user p-1", "timeout 30000"}));
  EXPECT_EQ(SDKAnalytics::GetADID(SDKAnalytics::Mode::Adjust), "adid-5");
  EXPECT_EQ(SDKAnalytics::GetADID(SDKAnalytics::Mode::TD), std::nullopt);

  // The registry's frame tick and pause change reach every proxy in mode order.
  log.clear();
  // These calls go to the registry, not to SDKAnalytics: Bootstrap registered a module there, and
  // it passes them on to the proxies, 1 before 5.
  SDKMgr::Update();
  SDKMgr::AppPauseChange(true);
  EXPECT_EQ(log, (Log{"update 1", "update 5", "pause 1+", "pause 5+"}));

  SDKMgr::SetInEditor(true);
  // In the editor the missing proxy no longer matters, and the id is an empty string rather than
  // nullopt.
  EXPECT_EQ(SDKAnalytics::GetADID(SDKAnalytics::Mode::TD), "");
  SDKAnalytics::Init(SDKAnalytics::Mode::TD, [&](SDKAnalytics::ResultCode code, const auto&, const auto&) {
    // The flag is still false from the start of the test, so it turns true only if the callback is
    // called and with OK.
    answered = code == SDKAnalytics::ResultCode::OK;
  });
  EXPECT_TRUE(answered);
}

// Each report becomes one line with its parts joined, so swapped arguments would show up in the
// comparison.
class DebugRecorder : public SDebug::Proxy {
 public:
  explicit DebugRecorder(Log& log) : log_(log) {}
  void Init(const std::string& appid, bool debugMode) override {
    log_.push_back("init " + appid + (debugMode ? "+" : ""));
  }
  void ReportException(const std::string& name, const std::string& message, const std::string& stack) override {
    log_.push_back(name + "|" + message + "|" + stack);
  }
  void ReportSystemException(const std::exception& e, const std::string& extra) override {
    log_.push_back(std::string("system ") + e.what() + " " + extra);
  }

 private:
  Log& log_;
};

TEST_F(SdkModulesTest, CrashReportsGoToTheBuglyProxyAndTheModulesRegisterByOrder) {
  Log log;
  SDebug::Proxy::Proxies()[SDKDebug::Mode::Bugly] = std::make_shared<DebugRecorder>(log);
  // A report made before Bootstrap is lost, not stored: "early" is missing from the log expected
  // below.
  SDKDebug::ReportException(SDKDebug::Mode::Bugly, "early", "", "");
  SDKShare::Bootstrap();
  SDKDebug::Bootstrap();
  SDKHelper::Bootstrap();
  SDKAnalytics::Bootstrap();
  SDKDebug::Init(SDKDebug::Mode::Bugly, "app-9", true);
  SDKDebug::ReportException(SDKDebug::Mode::Bugly, "Null", "no city", "at Map");
  SDKDebug::ReportSystemException(SDKDebug::Mode::Bugly, std::runtime_error("boom"), "tap");
  EXPECT_EQ(log, (Log{"init app-9+", "Null|no city|at Map", "system boom tap"}));
  // Each of the four Bootstrap calls added one module to the registry.
  EXPECT_EQ(SDKMgr::Count(), 4u);
  EXPECT_TRUE(SDKHelper::CheckInst());
  EXPECT_TRUE(SDKShare::CheckInst());
  // A freshly made object already carries its order and identifier, so temporaries are enough to
  // read them.
  EXPECT_EQ(SDKDebug().Order(), 1);
  EXPECT_EQ(SDKHelper().Order(), 4);
  EXPECT_EQ(SDKShare().IdentifyID(), "SDKShare");
}

TEST_F(SdkModulesTest, SettingsLoadFromTheBuiltInAssetAndNotifyOncePerChange) {
  const auto data = DataFolder() / "data";
  // The asset has to be on disk before the data path is pointed at it and the settings are first
  // asked for.
  ASSERT_TRUE(platform::WriteFileAtomic(data / "Resources" / "SDKSettings.txt", std::string_view(R"({
    "mApplyMacroAfterChange": false,
    "mMacroNodeList": [{"show": true, "identifier": "SDKAnalytics", "macroRoots": [
      {"show": true, "title": "Analytics", "macros": [
        {"value": true, "label": "Firebase", "macro": "HRX_SDK_FIREBASE", "subMacros": [{"value": true, "macro": "HRX_SDK_FIREBASE_CRASH"}]}]}]}]})")));
  platform::Paths::SetReadOnlyData(data);
  ASSERT_NE(SDKSettings::NullableInstance(), nullptr);
  ASSERT_EQ(SDKSettings::MacroNodeList().size(), 1u);
  // This refers into the settings' own list, so it is read only here, before the setters below
  // replace that list.
  const SDKMacro& firebase = SDKSettings::MacroNodeList()[0].macroRoots.at(0).macros.at(0);
  EXPECT_TRUE(firebase.value);
  EXPECT_EQ(firebase.macro, "HRX_SDK_FIREBASE");
  EXPECT_EQ(firebase.subMacros.at(0).macro, "HRX_SDK_FIREBASE_CRASH");
  // The asset has no "tips" entry, and a missing field reads as empty.
  EXPECT_EQ(firebase.tips, "");

  int calls = 0;
  // The callback is kept as a named object because unregistering needs the same one again to find
  // its registration.
  const SDKSettings::OnSettingsChangeCallback nested([&] {
    ++calls;
    EXPECT_TRUE(SDKSettings::NotifyPending());
    // Each call changes the setting from inside a notification. If that notified again, the
    // listener would call itself without end.
    SDKSettings::SetApplyMacroAfterChange(!SDKSettings::ApplyMacroAfterChange());  // no nested notification
  });
  SDKSettings::RegisterChangeEventCallback(nested);
  // A second registration of the same callback is kept, so one change calls it twice.
  SDKSettings::RegisterChangeEventCallback(nested);
  // The asset sets this to false, so true is a real change and notifies.
  SDKSettings::SetApplyMacroAfterChange(true);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(SDKSettings::ApplyMacroAfterChange());            // set true, then flipped once by each listener, unheard
  SDKSettings::SetMacroNodeList(SDKSettings::MacroNodeList());  // the same list: nobody hears
  EXPECT_EQ(calls, 2);
  // This takes away one of the two registrations, so the next change raises the count from 2 to 3
  // and not to 4.
  SDKSettings::UnregisterChangeEventCallback(nested);
  SDKSettings::SetMacroNodeList({});
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(SDKSettings::NotifyPending());
}

TEST_F(SdkModulesTest, WithoutTheAssetSettingsAreEmptyAndAFailingListenerStopsTheRest) {
  // Nothing creates this folder, so there is no asset to load. The list is then empty, and the
  // setters below still work.
  platform::Paths::SetReadOnlyData(DataFolder() / "none");
  EXPECT_EQ(SDKSettings::NullableInstance(), nullptr);
  EXPECT_TRUE(SDKSettings::MacroNodeList().empty());
  int after = 0;
  // The failing listener is registered first; listeners run in that order, so the counting one
  // behind it is never reached.
  SDKSettings::RegisterChangeEventCallback(
      SDKSettings::OnSettingsChangeCallback([] { throw std::runtime_error("listener"); }));
  SDKSettings::RegisterChangeEventCallback(SDKSettings::OnSettingsChangeCallback([&] { ++after; }));
  EXPECT_THROW(SDKSettings::SetApplyMacroAfterChange(true), std::runtime_error);
  EXPECT_EQ(after, 0);
  // The pending flag is cleared even when a listener throws and the notification ends early.
  EXPECT_FALSE(SDKSettings::NotifyPending());
  SDKSettings::ClearAllEventCallback();
  SDKSettings::SetApplyMacroAfterChange(false);
  // With the listeners cleared, the setter neither throws nor counts.
  EXPECT_EQ(after, 0);
}

TEST_F(SdkModulesTest, BridgeCallsReadTheDeviceIdAndSwallowOnlySdkCallFailures) {
  Log calls;
  JavaClass::Install(MQSDK::BridgeClass(), "GetDeviceId", [&](const ValueList&) {
    calls.push_back("GetDeviceId");
    return Value("partner-1");
  });
  JavaClass::Install(MQSDK::BridgeClass(), "Test1", [&](const ValueList&) {
    // GetDeviceID also calls this method and discards its result, so "ignored" must not show up in
    // the returned id.
    calls.push_back("Test1");
    return Value("ignored");
  });
  EXPECT_EQ(MQSDK::GetDeviceID(), "partner-1");
  EXPECT_EQ(calls, (Log{"GetDeviceId", "Test1"}));

  Log errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    // Only errors are collected, so other console output cannot upset the count below.
    if (e.type == platform::LogType::kError) errors.push_back(e.message);
  });
  EXPECT_NO_THROW(MQSDK::CallSdk("share", "a", "b"));  // no "SdkCall" on the bridge
  platform::Console::Unsubscribe(id);
  ASSERT_EQ(errors.size(), 1u);
  // The prefix joins the three arguments without separators, "share", "a" and "b" giving
  // "shareab", and the Java error follows. Only the beginning is compared, through rfind at
  // position 0.
  EXPECT_EQ(errors[0].rfind("CallSdk:shareab java.lang.NoSuchMethodError", 0), 0u) << errors[0];
  JavaClass::Uninstall(MQSDK::BridgeClass());
  // Unlike CallSdk, this call does not catch the failure, so a missing bridge class reaches the
  // caller as a JavaException.
  EXPECT_THROW(MQSDK::CountReportEvent("x", "{}"), platform::JavaException);
}

TEST_F(SdkModulesTest, ThePackageTypeFollowsTheChannel) {
  struct Case {
    const char* pid;
    PackageType type;
  };
  // The last channel, 2060099, matches none of the others and shows the fallback to America.
  const Case cases[] = {
      {"2060001", PackageType::America},       {"2060002", PackageType::Europe},  {"2060003", PackageType::Asia},
      {"2060006", PackageType::America2},      {"2060007", PackageType::Europe2}, {"2060008", PackageType::Asia2},
      {"2060009", PackageType::Russia_HuaWei}, {"2060010", PackageType::Russia},  {"2060099", PackageType::America}};
  for (const auto& c : cases) {
    // Each channel gets a data folder of its own, so no pass can read the file of the one before.
    const auto data = DataFolder() / c.pid;
    ASSERT_TRUE(platform::WriteFileAtomic(data / "Resources" / "partner_pid.txt", std::string_view(c.pid)));
    // The clock is held across the end of the run and set again afterwards, so the next pass goes
    // on with the same one.
    auto clock = platform::GetClockShared();
    hrx::test::EndTestRun();  // the package id is read once a run
    platform::SetClock(clock);
    // The path is set after the run has been ended and before the package type is asked for, since
    // that first question fixes the id for the run.
    platform::Paths::SetReadOnlyData(data);
    EXPECT_EQ(MQSDK::CurPackageType(), c.type) << c.pid;
  }
}

}  // namespace
}  // namespace HRX

namespace HRX {
namespace {

// The sample package's own settings asset, as the packer writes it from the sample content.
TEST_F(SdkModulesTest, TheSamplePackageCarriesTheSettingsAsset) {
  platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
  ASSERT_NE(SDKSettings::NullableInstance(), nullptr);
  EXPECT_TRUE(SDKSettings::ApplyMacroAfterChange());
  std::vector<std::string> on;
  for (const auto& node : SDKSettings::MacroNodeList()) {
    for (const auto& root : node.macroRoots) {
      for (const auto& macro : root.macros) {
        // Only switched-on macros of the top level are collected, in the order of the asset; their
        // subMacros are not visited.
        if (macro.value) on.push_back(node.identifier + ":" + macro.macro);
      }
    }
  }
  // The list is exact, so switching a macro in the sample asset or reordering it means changing
  // this line too.
  EXPECT_EQ(on, (std::vector<std::string>{"SDKAnalytics:HRX_SDK_FIREBASE", "SDKAnalytics:HRX_SDK_ADJUST",
                                          "SDKDebug:HRX_SDK_BUGLY"}));
}

}  // namespace
}  // namespace HRX
