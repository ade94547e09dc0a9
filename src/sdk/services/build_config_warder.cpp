/*
 * Collects version books by package name and posts them as one JSON report. PostSDKBuild checks
 * its input, the books and the host in that order, fills a report from MatchSDKEachBooks, keeps it
 * in _postSDKReq and sends it; the completion stores the answer and passes both to the caller. The
 * sample at the end walks through registering, firing and removing listeners on V3SDKManager.
 */
#include "sdk/services/build_config_warder.h"

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/sdk_settings.h"

namespace VSP {

namespace {
// Made on first read from any thread; the run-local's own lock makes the one instance.
platform::RunLocal<BuildConfigWarder> g_warder;

const char* EnvName(Names::Env env) {
  switch (env) {
    case Names::Env::gold: return "gold";
    case Names::Env::beta: return "beta";
    case Names::Env::dev: return "dev";
  }
  return "gold";
}
}  // namespace

// Uses ordered_json because the plain json type would sort the keys by name.
std::string BuildConfigSDKInfo::ToJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  if (sdk) {
    for (const auto& each : *sdk) list.push_back({{"name", each.name}, {"version", each.version}});
  }
  const nlohmann::ordered_json body = {{"bundle_id", bundle_id}, {"env", env},           {"client_version", client_version},
                                       {"udid", udid},           {"device_id", device_id}, {"sdk", list}};
  // The replace handler puts a substitute character in place of invalid UTF-8, where the default
  // handler would throw.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

BuildConfigWarder& BuildConfigWarder::Instance() { return *g_warder; }

void BuildConfigWarder::KeepSDK(const std::string& name, const std::optional<BuildConfigBook>& buildConfigBook) {
  if (name.empty() || !buildConfigBook) return;
  if (!_sdkBooks) _sdkBooks.emplace();
  // Tested before Set so that a second book under the same name, say 1.1 after 1.0, leaves 1.0 in
  // the report.
  if (_sdkBooks->Contains(name)) return;
  _sdkBooks->Set(name, *buildConfigBook);
}

BuildConfigSDKInfo BuildConfigWarder::MatchSDKEachBooks() const {
  BuildConfigSDKInfo report;
  // The list is set even without books, whereas PayOut then returns a report whose sdk is unset;
  // ToJson writes both as an empty list.
  report.sdk.emplace();
  if (_sdkBooks) {
    // The reported name is the key given to KeepSDK, not the name inside the book.
    for (const auto& [name, book] : *_sdkBooks) report.sdk->emplace_back(name, book.versionName);
  }
  return report;
}

BuildConfigSDKInfo BuildConfigWarder::PayOut() const {
  if (!_sdkBooks || _sdkBooks->empty()) return {};
  return MatchSDKEachBooks();
}

void BuildConfigWarder::PostSDKBuild(const std::optional<PostBuildConfig>& postBuildConfig,
                                     PostBuildConfigCallBack callBack) {
  if (!postBuildConfig) {
    // Each refusal answers the callback before this method returns, with neither content nor
    // report.
    if (callBack) callBack(false, "postBuildConfig is empty", std::string(), std::nullopt);
    return;
  }
  if (!_sdkBooks || _sdkBooks->empty()) {
    if (callBack) callBack(false, "no sdk books", std::string(), std::nullopt);
    return;
  }
  const std::string& host = SDKSettings::Current().buildReportHost;
  if (host.empty()) {
    platform::Console::Error("The build report has no host to go to");
    if (callBack) callBack(false, "no build report host", std::string(), std::nullopt);
    return;
  }
  BuildConfigSDKInfo report = MatchSDKEachBooks();
  report.bundle_id = postBuildConfig->BundleID;
  report.client_version = postBuildConfig->ClientVersion;
  report.udid = postBuildConfig->Udid;
  report.device_id = postBuildConfig->DeviceID;
  // Env starts as gold; the credentials form of Init overwrites it.
  report.env = EnvName(V3SDKManager::Manager().Env);
  _postSDKReq = report;
  // The warder lives for the run; the completion runs on the main thread within it.
  Http2::Post("https://" + host + kReportPath, report.ToJson(),
              [callBack](bool success, const std::string& message, const std::optional<std::string>& content) {
                auto& self = Instance();
                // The answer is stored before the callback runs, and on failure too, so
                // PostSDKResult already agrees with what the callback hears.
                self._postSDKResult = content;
                if (callBack) callBack(success, message, self._postSDKResult, self._postSDKReq);
              });
}

// ---- the sample

void SDKMgrExample::OnFirstFrame() {
  auto& manager = V3SDKManager::Manager();
  manager.RegisterEvent(
      V3EventType::RefreshMail, [](const V3SDKManager::EventArgs&) { platform::Console::Info("v3event: test1"); },
      this);
  // Comes after RegisterEvent; with no table for the type, FireEvent would log an error and call
  // nobody.
  manager.FireEvent(V3EventType::RefreshMail, {});
  manager.RegistNotificationListener(platform::Bind(this, &SDKMgrExample::Test1));
  manager.RegistNotificationListener(platform::Bind(this, &SDKMgrExample::Test2));
  manager.RegistNotificationListener(platform::Bind(this, &SDKMgrExample::Test3));
  manager.RegistNotificationListener(platform::Bind(this, &SDKMgrExample::Test4));
  // The fresh Bind works because listeners are found by equality, not by address. The push below
  // therefore reaches Test1, Test2 and Test4.
  manager.RemoveNotification(platform::Bind(this, &SDKMgrExample::Test3));
  manager.PushNotification(V3NotificationType::Level1, {});
}

// The callbacks are bound to this object, so they must leave the manager before it is gone. Test3
// was already removed in OnFirstFrame.
void SDKMgrExample::OnDestroy() {
  auto& manager = V3SDKManager::Manager();
  manager.UnregisterEvent(V3EventType::RefreshMail, this);
  manager.RemoveNotification(platform::Bind(this, &SDKMgrExample::Test1));
  manager.RemoveNotification(platform::Bind(this, &SDKMgrExample::Test2));
  manager.RemoveNotification(platform::Bind(this, &SDKMgrExample::Test4));
}

void SDKMgrExample::Test1(V3NotificationType type, const std::any&) {
  if (type == V3NotificationType::Level1) platform::Console::Info("v3Notification: test1");
}
void SDKMgrExample::Test2(V3NotificationType, const std::any&) { platform::Console::Info("v3Notification: test2"); }
void SDKMgrExample::Test3(V3NotificationType, const std::any&) { platform::Console::Info("v3Notification: test3"); }
void SDKMgrExample::Test4(V3NotificationType, const std::any&) { platform::Console::Info("v3Notification: test4"); }

}  // namespace VSP
