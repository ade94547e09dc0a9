// The boot object: the first component of the app's first scene, alive for the whole run. It makes the engine root
// and ticks it every frame, clears stale caches when a new build is installed, shows the loading screen, asks the
// entrance with retries, applies the version and notice rules, sets the four content roots, brings the asset
// bundles up to date (asking the player first above 100 MiB) and hands over to the hot-update loader, after which
// the updatable logic drives the client. Every step is reported to the partner SDK by number. A failure stops the
// chain with a one-letter code on the loading screen: "c" an entrance answer that is not JSON, "w" a failed web
// request or the entrance time-out, "i" anything else; nothing retries by itself.
//
// What the updatable logic reads after the hand-over is kept in public static members. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boot/ab/bundles.h"
#include "identity/entrance/entrance.h"
#include "kernel/engine.h"
#include "kernel/engine_platform.h"
#include "platform/async/task.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"
#include "platform/scene/scene_object.h"

namespace Launch {

// The entrance still had no answer after its last attempt. The text says what happened to that attempt: a time-out,
// or the cause it met instead (a refused connection, an answer that is not HTTP, an error status).
class LoginTimeOutException : public platform::Error {
 public:
  explicit LoginTimeOutException(const std::string& cause = {}, bool timedOut = true)
      : platform::Error(timedOut || cause.empty() ? std::string("The entrance request timed out")
                                                  : "The entrance request failed on every attempt: " + cause) {}
};

// The attribution service's app token and the texts of its extra initialisation list: secrets of each build, never
// logged. Read from the build's "app_settings.json" ("attribution_app_token", "attribution_init_args").
struct AttributionSettings {
  std::string appToken;
  std::vector<std::string> initArgs;
};

class Logo : public platform::Behaviour {
  HRX_OBJECT(Logo, platform::Behaviour, "Launch::Logo")

 public:
  static void Describe(platform::Type<Logo>& type) { type.Field("m_Language", &Logo::m_Language); }

  static constexpr std::int32_t kTargetFrameRate = 60;
  static constexpr std::int32_t kEntranceAttempts = 3;
  static constexpr double kNetworkMarkSeconds = 3;
  static constexpr std::int64_t kConfirmDownloadBytes = 104857600;  // 100 MiB
  static constexpr double kLocalServerTimeoutSeconds = 3;
  static constexpr std::string_view kPartnerSdkClass = "com.w4.sdk.open.SDKOpenApi";
  static constexpr std::string_view kPrivacyBridgeClass = "com.ppqrm.vomb.TalmorCallJava";
  static constexpr std::string_view kAndroidUtilsClass = "com.common.android.AndroidUtils";
  static constexpr std::string_view kAndroidProcessClass = "android.os.Process";
  static constexpr std::string_view kLocalizationBundle = "localization.ab";
  static constexpr double kAdvertisingIdWaitSeconds = 3;
  static constexpr std::string_view kAdvertisingIdKey = "player_adid";

  // Keys and codes of the entrance answer.
  static constexpr std::string_view error_code_key = "error_code";
  static constexpr std::string_view error_msg_key = "error_msg";
  static constexpr std::int32_t NO_ENTRANCE_CODE = -1;
  static constexpr std::int32_t NEED_VER_UPDATE_CODE = 5004;
  static constexpr std::string_view notice_start_time = "mt_start_at_ts";
  static constexpr std::string_view notice_end_time = "mt_end_at_ts";
  static constexpr std::string_view service_curr_time = "server_now_ts_millisecond";
  static constexpr std::string_view notice_desc = "announce";

  Logo() = default;
  ~Logo() override;

  // ---- what the updatable logic reads and calls ----
  static platform::SceneObject* LogoRoot();
  static bool IsShowLoadResFail();
  static bool IsNeedVerUpdate();
  static std::string& errorMsg();
  static bool IsNeedShowNotice();
  static const std::string& NoticeContent();
  static std::int64_t NoticeEndTime();
  // The code of a failed boot as its loading screen shows it ("c", "w", "i"), empty while the boot has not failed,
  // and the error that stopped it.
  static const std::string& FailureCode();
  static const std::string& FailureText();
  // The read-only data folder's "/localcdn.txt": present only in packages made for a local content server.
  static std::string s_LocalCDNPath();

  static void QuitGame();
  static void RestartApp(std::string_view ignored = {});
  static void OnClickOKBtn(std::string_view ignored = {});
  // The load-failure box: quit, or restart the app.
  static void ShowLoadResFail();
  // Asks the player to confirm a download of `size` bytes; ends once confirmed (the other button quits).
  static platform::Task<> ShowHotFixMessage(std::int64_t size);
  static void ShowServiceStopNotice();
  // Loads the text asset at `name` and passes its bytes to `action`; logs "Load <name> is null" when it is missing.
  static platform::Task<> Load(std::string name, std::function<void(const platform::Bytes&)> action);
  static std::optional<platform::Bytes> Load(const std::string& name);

  const std::string& Language() const { return m_Language; }
  static std::int32_t LanguageID();
  void SetLanguageID(std::int32_t id);
  // The app's Android version code as text; "0" when the system does not tell.
  static std::string GetVersionCode();
  // GETs `filePath` (3 s); `action` receives the body, a failure does nothing.
  platform::Task<> LoaFileFromDataFolder(std::string filePath, std::function<void(const std::string&)> action);
  // Runs the boot again from the loading screen.
  void RestartBoot();
  // Initialises the analytics services once per boot object, at the end of the frame; each that answers OK has its
  // collection switched on.
  void InitSDK();
  bool IsInitSDK() const { return _isInitSDK; }
  // Ends once the advertising id is stored ("player_adid"), or after 3 s of real time, or at once where Google Play
  // services are not available.
  static platform::Task<> WaitForUDIDInit();

  // ---- the version, notice and content-root rules ----
  void InitVerUpdate();
  void InitNotice();
  void CheckVerUpdate(const HRX::EntranceInfo& dic);
  void CheckNotice(const HRX::EntranceInfo& dic);
  platform::Task<> InitVerRes();
  void ShowVerUpdatePanel();
  void ShowNoEntrancePanel();
  bool IsNoEntrance() const { return m_IsNoEntrance; }
  std::string GetDynamicRootPath();
  std::string GetDynamicConfigCodeRootPath();
  std::string GetDynamicRandomMapUnitRootPath();

  // ---- the boot's steps, each also run alone by tests ----
  platform::Task<> RequestEntrance(std::function<void()> action);
  platform::Task<> LoadRes(std::string rootPath, std::string dynamicRootPath, std::string configCodeDynamicRootPath,
                           std::string dynamicRandomMapRootPath);
  platform::Task<> DownloadRes();
  // The one line on what the update brought: nothing to do, or how many of the changed bundles arrived (and which
  // did not), with their bytes.
  static void ReportDownload(const AB::Bundles::BundleList& changed);
  platform::Task<> OnDownloadOver();
  void OnLoadResFailAction();

  // The routine of the current boot, done once the updatable logic has its entry called or the boot failed.
  const platform::RoutineHandle& BootRoutine() const { return boot_; }

  std::string m_Language = "EN";
  std::string resBuildInfo;
  bool IsNeedVerForceUpdate = false;
  bool skipDownload = false;
  std::string remoteDynamicResVersion;
  std::string remoteDynamicConfigCodeVersion;
  std::string randomMapVersion;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

  void CheckCache();
  platform::Task<> FirstFrameRoutine();
  platform::Task<> GameBoot();
  platform::Task<> Boot();
  platform::Task<> CheckPrivacy();
  bool NeedCheckPrivacySettings();
  platform::Task<> GetVersion();
  platform::Task<> GetLocalVersion();
  void OnDownloadProgress(float done, float total);
  void StartDownloadOver();
  platform::Task<> InitAnalytics();

  // Shared with a running engine frame, which a callback of the frame may end by destroying this object.
  std::shared_ptr<GameEngine::Engine> mEngine;
  std::shared_ptr<GameEngine::EnginePlatform> platform_;
  platform::RoutineHandle boot_;
  bool m_IsNoEntrance = false;
  bool _isInitSDK = false;
};

}  // namespace Launch
