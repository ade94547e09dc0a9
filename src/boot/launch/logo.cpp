/*
 * Runs the client's start as one chain of coroutines, from the first frame to the hand-over to the
 * hot-update loader, with one place that catches whatever any step throws. OnFirstFrame starts
 * FirstFrameRoutine, which awaits GameBoot, which awaits Boot, and through it the privacy gate,
 * the entrance request and the content update. The entrance answer reaches the object through two
 * listeners: they keep the version texts in members and the message and notice data in a run-local
 * state that the static accessors read. The version texts then shape the content roots and decide
 * which content kinds are checked, so the listeners, the entrance request, the roots and the
 * download must keep that order.
 */
#include "boot/launch/logo.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot/hot_update/hot_update_loader.h"
#include "boot/launch/logo_loading.h"
#include "boot/launch/ver_force_update_utils.h"
#include "framework/boot_report/bi_log_info.h"
#include "framework/boot_report/cache_controller.h"
#include "framework/boot_report/process_deep_link_mgr.h"
#include "framework/localization/localization_mgr.h"
#include "framework/resources/load_asset_req.h"
#include "framework/resources/resource_mgr.h"
#include "framework/sdk/foundation.h"
#include "framework/sdk/mq_sdk.h"
#include "framework/sdk/sdk_analytics.h"
#include "identity/app_info/app_info.h"
#include "kernel/log_manager.h"
#include "kernel/pool_util.h"
#include "platform/android/java_class.h"
#include "platform/assets/asset.h"
#include "platform/assets/download_cache.h"
#include "platform/assets/resources.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/actions/ui_action_mgr.h"

namespace Launch {

HRX_REGISTER(Logo);

namespace {

namespace fs = std::filesystem;
using HRX::EGameStep;
using HRX::Entrance;
using HRX::MQSDK;
using HRX::Localization::LocalizationMgr;

constexpr std::string_view kBuildVersionFile = "_build_version.txt";
// Written by CheckCache and OnDownloadOver. Its text doubles as the name of a folder under the
// persistent data folder, which CheckCache deletes when the build changes.
constexpr std::string_view kResVersionFile = "_res_version.txt";
constexpr std::string_view kSizePacketFile = "sizePacket.txt";
constexpr std::string_view kLocalizationFolder = "Res/i18n/";

// The state behind the static accessors. It is held apart from the boot object, so the accessors
// need no Logo instance.
struct LogoState {
  platform::Handle<platform::SceneObject> logoRoot;
  std::optional<AttributionSettings> attribution;
  bool isShowLoadResFail = false;
  std::string failureCode;
  std::string failureText;
  bool isNeedVerUpdate = false;
  std::string errorMsg;
  bool isNeedShowNotice = false;
  std::string noticeContent;
  std::int64_t noticeEndTime = 0;
};

platform::RunLocal<LogoState> g_logo;

fs::path Persistent(std::string_view file) { return platform::Paths::PersistentData() / std::string(file); }

// The error-code overload keeps a file system error from throwing; such a file counts as absent.
bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

// Text that is missing a valid number becomes 0, which matches neither NO_ENTRANCE_CODE nor
// NEED_VER_UPDATE_CODE, so a garbled error code triggers neither rule.
std::int32_t ReadInt32(std::string_view text) { return platform::ParseInt32(text).value_or(0); }
std::int64_t ReadInt64(std::string_view text) { return platform::ParseInt64(text).value_or(0); }

// Nothing is put between base and folder, so a non-empty base must end with a slash. For example,
// base "host/", folder "dynamic" and version "12" give "host/dynamic/", the platform name, then
// "/12/".
std::string ContentRoot(const std::string& base, std::string_view folder, const std::string& version) {
  return base + std::string(folder) + "/" + *AB::Helper::GetPlatformName() + "/" + version + "/";
}

// The packages built with the "small" marker check for content updates only while the flag file exists.
bool ChecksContent() { return !platform::Resources::Exists("small") || Exists(Persistent(kSizePacketFile)); }

// Without a line break find_first_of returns npos and substr keeps the whole text; "12\r\nabc"
// gives "12".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// The values are secrets: a file that cannot be read is named, its content never.
AttributionSettings ReadAttributionSettings() {
  AttributionSettings settings;
  const fs::path file = platform::Paths::ReadOnlyData() / "app_settings.json";
  const auto text = platform::ReadFileText(file);
  if (!text) return settings;
  // Exceptions are turned off for this parse: malformed JSON comes back as a discarded value,
  // which fails the is_object test below and is logged there.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    platform::Console::Error("The app settings file " + file.string() + " is not a JSON object");
    return settings;
  }
  if (auto it = json.find("attribution_app_token"); it != json.end() && it->is_string()) {
    settings.appToken = it->get<std::string>();
  }
  if (auto it = json.find("attribution_init_args"); it != json.end() && it->is_array()) {
    for (const auto& arg : *it) {
      // Entries that are not strings are skipped, and the others keep their order.
      if (arg.is_string()) settings.initArgs.push_back(arg.get<std::string>());
    }
  }
  return settings;
}

const AttributionSettings& Attribution() {
  auto& state = *g_logo;
  // The file is read on first use only. A missing or malformed file is remembered too, as empty
  // settings.
  if (!state.attribution) state.attribution = ReadAttributionSettings();
  return *state.attribution;
}

// Switches collection on for the mode once its service has answered OK.
HRX::SDKAnalytics::InitCallBack EnableOnOk(HRX::SDKAnalytics::Mode mode) {
  return [mode](HRX::SDKAnalytics::ResultCode code, const std::string&, const std::any&) {
    if (code == HRX::SDKAnalytics::ResultCode::OK) HRX::SDKAnalytics::SetAnalyticsCollectionEnabled(mode, true);
  };
}

}  // namespace

Logo::~Logo() = default;

// ---- static state ----

platform::SceneObject* Logo::LogoRoot() { return g_logo->logoRoot.Get(); }
bool Logo::IsShowLoadResFail() { return g_logo->isShowLoadResFail; }
const std::string& Logo::FailureCode() { return g_logo->failureCode; }
const std::string& Logo::FailureText() { return g_logo->failureText; }
bool Logo::IsNeedVerUpdate() { return g_logo->isNeedVerUpdate; }
// Handed out as a mutable reference, so a caller can replace the message that the entrance
// listener or ShowVerUpdatePanel put there.
std::string& Logo::errorMsg() { return g_logo->errorMsg; }
bool Logo::IsNeedShowNotice() { return g_logo->isNeedShowNotice; }
const std::string& Logo::NoticeContent() { return g_logo->noticeContent; }
std::int64_t Logo::NoticeEndTime() { return g_logo->noticeEndTime; }
std::string Logo::s_LocalCDNPath() { return platform::Paths::ReadOnlyData().string() + "/localcdn.txt"; }

// Ends the app's own process by its id, so the ordinary teardown through OnDestroy does not run on
// this path.
void Logo::QuitGame() {
  const auto pid = platform::JavaClass::CallStatic(kAndroidProcessClass, "myPid");
  platform::JavaClass::CallStatic(kAndroidProcessClass, "killProcess", {pid});
}

void Logo::RestartApp(std::string_view) {
  // This runs as a message box callback, so a failing Java call is logged here instead of being
  // thrown into the code that handles the button.
  try {
    platform::JavaClass::CallStatic(kAndroidUtilsClass, "RestartApplicationSelf", {platform::Value()});
  } catch (const std::exception& e) {
    platform::Console::Error(std::string("The app cannot restart itself: ") + e.what());
  }
}

void Logo::OnClickOKBtn(std::string_view) { platform::FrameLoop::Stop(); }

void Logo::ShowLoadResFail() {
  LogoLoading::ShowMessage(
      LocalizationMgr::Get("PLAYER_settings_tips"), LocalizationMgr::Get("Loading_cantload_tips"),
      LocalizationMgr::Get("Update_Dynamic_Btn_Quit"), LocalizationMgr::Get("MENU_ok_cap"), [] { QuitGame(); },
      [] { RestartApp(); });
}

platform::Task<> Logo::ShowHotFixMessage(std::int64_t size) {
  // The wait object of the confirmation: it shows the box when made and holds the routine until confirmed.
  struct HotFixConfirm {
    // Shared with the button callback, which can then set the flag even if this wait object has
    // already been destroyed.
    std::shared_ptr<bool> m_Confirm = std::make_shared<bool>(false);
    explicit HotFixConfirm(std::int64_t bytes) {
      // Sizes under 1024 bytes, negative ones included, count as 1024. The text shows two
      // decimals: 157286400 bytes give "150.00".
      const double mib = static_cast<double>(std::max<std::int64_t>(bytes, 1024)) / 1024 / 1024;
      LogoLoading::ShowMessage(LocalizationMgr::Get("Update_Dynamic_Title"),
                               LocalizationMgr::Format("Update_Dynamic_Desc", platform::Format("{0:F2}", mib)),
                               LocalizationMgr::Get("Update_Dynamic_Btn_Quit"),
                               LocalizationMgr::Get("System_Update_Notice_Button"), [] { QuitGame(); },
                               [confirm = m_Confirm] { *confirm = true; });
    }
    bool keepWaiting() const { return !*m_Confirm; }
  };
  const HotFixConfirm confirm(size);
  // The predicate may hold a reference because confirm lives in the coroutine frame, which stays
  // in place while the routine is suspended.
  co_await platform::WaitWhile([&confirm] { return confirm.keepWaiting(); });
}

void Logo::ShowServiceStopNotice() {
  platform::Console::Error("msg:" + LocalizationMgr::Get("Game_Server_Update_Notice") + "显示停服公告信息");
}

// Both parameters are taken by value: the routine suspends before it uses them again, and a
// reference to a caller's temporary would dangle by then.
platform::Task<> Logo::Load(std::string name, std::function<void(const platform::Bytes&)> action) {
  auto record = HRX::ResourceMgr::LoadResourceAsync<platform::TextAsset>(name, nullptr);
  if (record) co_await platform::WaitUntil([record] { return record->Done(); });
  // A null record, a load that yielded nothing and an asset of another type all end as a null
  // pointer here, so they share the one log line and the action is not called.
  auto* text = record ? dynamic_cast<platform::TextAsset*>(record->LoadedAsset()) : nullptr;
  if (!text) {
    platform::Console::Error("Load " + name + " is null");
    co_return;
  }
  if (action) action(text->bytes);
}

std::optional<platform::Bytes> Logo::Load(const std::string& name) { return HRX::ResourceMgr::LoadTextBytes(name); }

std::int32_t Logo::LanguageID() { return LocalizationMgr::LanguageID(); }

void Logo::SetLanguageID(std::int32_t id) {
  // The argument counts one below the manager's id, so 0 selects 1. The language text is read back
  // afterwards to keep m_Language in step with the manager.
  LocalizationMgr::SetLanguageID(id + 1);
  m_Language = LocalizationMgr::Language();
}

std::string Logo::GetVersionCode() {
  try {
    const platform::Value code = platform::JavaClass::CallStatic(kAndroidUtilsClass, "getVersionCode", {platform::Value()});
    // The Java side may hand the code over as text or as a number; both become text. A value of
    // neither kind that makes the conversion throw ends in "0" like any other failure.
    if (code.Is<std::string>()) return code.As<std::string>();
    return platform::FormatInt(code.As<std::int64_t>());
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("The app's version code is unknown: ") + e.what());
    return "0";
  }
}

platform::Task<> Logo::LoaFileFromDataFolder(std::string filePath, std::function<void(const std::string&)> action) {
  auto request = platform::WebRequest::Get(filePath, kLocalServerTimeoutSeconds);
  co_await request;
  if (request->Succeeded() && action) action(request->Text());
}

void Logo::RestartBoot() {
  // The old routine is stopped before the new one starts, so two boots do not run side by side and
  // boot_ refers to the current one.
  boot_.Stop();
  boot_ = platform::Routines::Start(this, FirstFrameRoutine(), "Boot");
}

void Logo::InitSDK() {
  if (_isInitSDK) return;
  // Set before the routine starts, because InitAnalytics first waits for the end of the frame; a
  // second call within that frame would otherwise start the services twice.
  _isInitSDK = true;
  platform::Routines::Start(this, InitAnalytics(), "InitSDK");
}

platform::Task<> Logo::InitAnalytics() {
  using HRX::SDKAnalytics;
  co_await platform::EndOfFrame();
  const AttributionSettings& attribution = Attribution();
  // Only this mode is given the app token and the extra initialisation texts; the other two start
  // with empty arguments.
  SDKAnalytics::Init(SDKAnalytics::Mode::Adjust, EnableOnOk(SDKAnalytics::Mode::Adjust), attribution.appToken, {}, {},
                     false, attribution.initArgs);
  SDKAnalytics::Init(SDKAnalytics::Mode::Facebook, EnableOnOk(SDKAnalytics::Mode::Facebook), {}, {}, {}, false);
  SDKAnalytics::Init(SDKAnalytics::Mode::Firebase, EnableOnOk(SDKAnalytics::Mode::Firebase), {}, {}, {}, false);
}

platform::Task<> Logo::WaitForUDIDInit() {
  // This platform stands in for Android, where the id comes from Google Play services when they are there.
  if (!HRX::Foundation::IsPlayServicesAvailable()) co_return;
  const double start = platform::Time::RealSinceStartup();
  // The id is tested before the clock, so an id that is already stored ends the wait without
  // costing a frame. The limit uses real time, so it counts seconds, not frames.
  while (platform::Preferences::GetString(kAdvertisingIdKey).empty()) {
    if (platform::Time::RealSinceStartup() - start >= kAdvertisingIdWaitSeconds) co_return;
    co_await platform::NextFrame();
  }
}

// ---- engine callbacks ----

void Logo::OnCreate() {
  MQSDK::GameStep(EGameStep::Loading);
  platform::FrameLoop::SetTargetFrameRate(kTargetFrameRate);
  g_logo->logoRoot = &Owner();
  mEngine = std::make_shared<GameEngine::Engine>();
  platform_ = std::make_shared<GameEngine::EnginePlatform>();
  // The engine is given a plain pointer, so platform_ has to stay alive as long as the engine may
  // use it; that is why OnFrame holds both.
  mEngine->setPlatform(platform_.get());
  GameEngine::LogManager::getSingletonPtr()->setLogDetail(GameEngine::LL_NORMAL);
  auto& pools = *GameEngine::PoolUtil::getSingletonPtr();
  pools.NewObj<HRX::LoadAssetReq>(1);
  pools.NewObj<AB::Asset>(1);
  pools.NewObj<AB::PackageAsset>(1);
  pools.NewObj<AB::PackageAssetAsync>(1);
  HRX::ProcessDeepLinkMgr::Init();
  try {
    CheckCache();
  } catch (const std::exception& e) {
    // The boot goes on with the cache as it is.
    platform::Console::Error(std::string("The cache check against the build failed: ") + e.what());
  }
}

void Logo::CheckCache() {
  const auto stamp = platform::Resources::LoadText("build_version");
  // Without a build stamp in the package there is nothing to compare, and the cache and both
  // version files stay untouched.
  if (!stamp) return;
  const std::string text(stamp->begin(), stamp->end());
  const auto stored = platform::ReadFileText(Persistent(kBuildVersionFile));
  // The stored side is cut at its first line break while the packaged stamp is compared whole, so
  // the stamp must be a single line with no trailing break. A missing stored file counts as a new
  // build.
  if (!stored || FirstLine(*stored) != text) {
    HRX::CacheController::DoClearCache();
    // Written only after the cache has been cleared: if clearing throws, the old stamp remains and
    // the next start tries again.
    platform::WriteFileAtomic(Persistent(kBuildVersionFile), text);
    // The text is read before the file is removed, since it names the folder to delete.
    if (const auto res = platform::ReadFileText(Persistent(kResVersionFile))) {
      std::error_code ec;
      fs::remove(Persistent(kResVersionFile), ec);
      // The code names a folder of the persistent data folder; anything that could name a folder elsewhere
      // (a path, "..") is left alone.
      if (platform::IsPlainFileName(*res)) {
        fs::remove_all(Persistent(*res), ec);
      } else if (!res->empty()) {
        platform::Console::Warning("The resource build code \"" + *res + "\" is not a plain name; no folder is deleted");
      }
    }
  }
  // Reached whether or not the build changed, so the file is created on a first run and again
  // after the removal above. OnDownloadOver updates it only if it can be read, and so relies on
  // this line.
  if (!Exists(Persistent(kResVersionFile))) platform::WriteFileAtomic(Persistent(kResVersionFile), GetVersionCode());
}

void Logo::OnFirstFrame() { boot_ = platform::Routines::Start(this, FirstFrameRoutine(), "Boot"); }

void Logo::OnFrame() {
  // The engine is gone after OnDestroy, so a later frame does nothing.
  if (!mEngine) return;
  // The game logic may destroy this object from inside the engine's frame (a frame listener, a timer event, a
  // reminder): the engine is torn down at once, and it and its adapter go once the frame has returned.
  const std::shared_ptr<GameEngine::Engine> engine = mEngine;
  const std::shared_ptr<GameEngine::EnginePlatform> adapter = platform_;
  engine->update();
}

void Logo::OnDestroy() {
  // destroy() shuts the engine down at once, while the resets only drop this object's shares. When
  // called from inside update(), the copies in OnFrame keep both objects alive until that call
  // returns.
  if (mEngine) mEngine->destroy();
  mEngine.reset();
  platform_.reset();
  // The root is cleared only if it still refers to this object's owner, so a later boot object
  // that has already registered its own root keeps it.
  if (g_logo.Exists() && g_logo->logoRoot.Get() == &Owner()) g_logo->logoRoot.Reset();
}

// ---- the boot ----

platform::Task<> Logo::FirstFrameRoutine() {
  // Cleared first so that a boot started again by RestartBoot does not show the failure of the
  // previous one.
  g_logo->failureCode.clear();
  g_logo->failureText.clear();
  std::string code;
  std::string text;
  // Handlers are tried in order, so the general one must stay last or it would take errors meant
  // for the specific ones. An empty code after the block means that the boot succeeded.
  try {
    co_await GameBoot();
  } catch (const platform::Cancelled& e) {
    text = e.what();
    code = "c";
  } catch (const platform::WebRequestError& e) {
    text = e.what();
    code = "w";
  } catch (const LoginTimeOutException& e) {
    text = e.what();
    code = "w";
  } catch (const std::exception& e) {
    text = e.what();
    code = "i";
  }
  if (code.empty()) co_return;
  platform::Console::Error(text);
  g_logo->failureCode = code;
  g_logo->failureText = text;
  LogoLoading::ToggleNetworkErrorMark(true, code);
}

platform::Task<> Logo::GameBoot() {
  LogoLoading::ShowLoading(0, true, {}, true);
  co_await platform::EndOfFrame();
  platform::Screen::SetKeepAwake(true);
  platform::FrameLoop::SetTargetFrameRate(kTargetFrameRate);
  // Both listeners must be attached before Boot asks the entrance; otherwise the answer would pass
  // without its version texts and notice being stored.
  InitVerUpdate();
  InitNotice();
  HRX::UI::UIActionMgr::Init();
  co_await Boot();
  // Set before Initialize so that the loader has its way to fetch files from the start, and after
  // Boot so that the content roots have been dealt with. The inner lambda owns the receiver, since
  // the load finishes later.
  HotUpdateLoader::SetLoadAsync([](std::string name, HotUpdateLoader::Receive receive) {
    return Load(std::move(name), [receive = std::move(receive)](const platform::Bytes& bytes) { receive(bytes); });
  });
  co_await HotUpdateLoader::Initialize();
}

platform::Task<> Logo::Boot() {
  HRX::BILogInfo::UpdateFTEStageParameter("loading_0");
  co_await CheckPrivacy();
  MQSDK::GameStep(EGameStep::Entrance_st);
  // This throws when no answer arrives, which skips InitVerRes and ends the boot in
  // FirstFrameRoutine.
  co_await RequestEntrance([] {});
  MQSDK::GameStep(EGameStep::Entrance_ed);
  MQSDK::GameStep(EGameStep::CheckVer);
  co_await InitVerRes();
  HRX::BILogInfo::UpdateFTEStageParameter("loading_1");
}

bool Logo::NeedCheckPrivacySettings() {
  try {
    const bool firstRun = platform::JavaClass::CallStatic<bool>(kPartnerSdkClass, "isFirstRun");
    platform::Console::Error(platform::Format("isFirstRun:{0}", firstRun ? "True" : "False"));
    // The gate needs both conditions: a first run and one of the two pids below. If the Java call
    // throws, the answer is no and the boot goes on without the form.
    if (!firstRun) return false;
  } catch (const platform::JavaException& e) {
    platform::Console::Error(e.what());
    return false;
  }
  const std::string pid = Entrance::GetPid();
  platform::Console::Error("pid:" + pid);
  return pid == "2060002" || pid == "2060007";
}

platform::Task<> Logo::CheckPrivacy() {
  const bool gate = NeedCheckPrivacySettings();
  platform::Console::Error(platform::Format("NeedCheckPrivacySettiongs:{0}", gate ? "True" : "False"));
  if (!gate) co_return;
  MQSDK::GameStep(EGameStep::CheckPrivacySettiongs_st);
  platform::Console::Error("ShowPrivacyOptionsForm:st");
  // There is no time limit here: the boot stays at this step until the bridge reports true.
  co_await platform::WaitUntil([] { return platform::JavaClass::CallStatic<bool>(kPrivacyBridgeClass, "GetEnterGame"); });
  platform::Console::Error("ShowPrivacyOptionsForm:ed");
  MQSDK::GameStep(EGameStep::CheckPrivacySettiongs_ed);
}

platform::Task<> Logo::RequestEntrance(std::function<void()> action) {
  std::int32_t attempts = 0;
  platform::Console::Info(platform::Format("Runtime RequestEntrance: Start    Entrance:{0}        reconnectCount:{1}",
                                           Entrance::NeedDoEntranceReq() ? "True" : "False", attempts));
  // If no request is needed, the loop is skipped, the action is not called and nothing is thrown.
  // With three failures the second attempt follows the first directly, and the network mark shows
  // for 3 s after the second and again after the third, 6 s in all, before the exception.
  while (Entrance::NeedDoEntranceReq() && attempts < kEntranceAttempts) {
    ++attempts;
    platform::Console::Info("Runtime RequestEntrance: Start EntranceReq");
    co_await Entrance::EntranceReq();
    platform::Console::Info(platform::Format("Runtime RequestEntrance: NeedDoEntranceReq:{0}",
                                             Entrance::NeedDoEntranceReq() ? "True" : "False"));
    if (!Entrance::NeedDoEntranceReq()) {
      platform::Console::Info("Runtime RequestEntrance: Invoke");
      if (action) action();
      // Progress moves only from None, so a login that is already further along is not set back.
      if (LogoLoading::GetLoginProgress() == LoginProgress::None) {
        LogoLoading::SetLoginProgress(LoginProgress::EntranceFetched);
      }
    }
    if (attempts >= 2 && Entrance::NeedDoEntranceReq()) {
      LogoLoading::ToggleNetworkErrorMark(true);
      co_await platform::WaitSeconds(kNetworkMarkSeconds);
      LogoLoading::ToggleNetworkErrorMark(false);
    }
  }
  if (Entrance::NeedDoEntranceReq()) throw LoginTimeOutException(Entrance::LastFailure(), Entrance::LastTimedOut());
}

// ---- version, notice and content roots ----

void Logo::InitVerUpdate() { Entrance::OnEntrance().Add(platform::Bind(this, &Logo::CheckVerUpdate)); }
void Logo::InitNotice() { Entrance::OnEntrance().Add(platform::Bind(this, &Logo::CheckNotice)); }

void Logo::CheckVerUpdate(const HRX::EntranceInfo& dic) {
  auto& state = *g_logo;
  const std::string* code = dic.Find(std::string(error_code_key));
  const std::string* msg = dic.Find(std::string(error_msg_key));
  // Worked out anew for each answer, so an answer with another code, or with none, clears the
  // flag.
  m_IsNoEntrance = code && ReadInt32(*code) == NO_ENTRANCE_CODE;
  if (m_IsNoEntrance && msg) state.errorMsg = *msg;
  // The three version texts are taken before the early return, so a no-entrance answer still
  // updates them. A key that is absent leaves the earlier text. The root path getters fall back to
  // the same keys, so the two places must change together.
  if (const auto* v = dic.Find("remote_dyn_res_version")) remoteDynamicResVersion = *v;
  if (const auto* v = dic.Find("flag_debug")) remoteDynamicConfigCodeVersion = *v;
  if (const auto* v = dic.Find("sdk_config")) randomMapVersion = *v;
  if (m_IsNoEntrance) return;
  state.isNeedVerUpdate = code && ReadInt32(*code) == NEED_VER_UPDATE_CODE;
  if (state.isNeedVerUpdate && msg) state.errorMsg = *msg;
}

void Logo::CheckNotice(const HRX::EntranceInfo& dic) {
  auto& state = *g_logo;
  const std::string* end = dic.Find(std::string(notice_end_time));
  if (!end) {
    state.isNeedShowNotice = false;
    return;
  }
  const std::int64_t endTime = ReadInt64(*end);
  const std::string* start = dic.Find(std::string(notice_start_time));
  const std::string* now = dic.Find(std::string(service_curr_time));
  // A missing start or current time is replaced by the end time. Either way no moment can satisfy
  // the window test below, so an incomplete answer hides the notice.
  const std::int64_t startTime = start ? ReadInt64(*start) : endTime;
  const std::int64_t nowTime = now ? ReadInt64(*now) : endTime;
  if (const auto* text = dic.Find(std::string(notice_desc))) state.noticeContent = *text;
  // The start belongs to the window and the end does not: with 100 and 200, the notice shows at
  // 100 and 199 but not at 200.
  state.isNeedShowNotice = startTime <= nowTime && nowTime < endTime;
  state.noticeEndTime = endTime;
}

void Logo::ShowVerUpdatePanel() {
  // A message that came with the entrance answer is kept; the localised text fills in only when
  // there is none.
  if (g_logo->errorMsg.empty()) g_logo->errorMsg = LocalizationMgr::Get("Context_1");
}

void Logo::ShowNoEntrancePanel() { ShowVerUpdatePanel(); }

std::string Logo::GetDynamicRootPath() {
  // The fallback is stored in the member, not just used here, because LoadRes later tests the same
  // member for emptiness to decide whether this content is checked. The other two getters work
  // alike.
  if (remoteDynamicResVersion.empty()) remoteDynamicResVersion = Entrance::GetEntranceInfo("remote_dyn_res_version").value_or("");
  return ContentRoot(Entrance::GetEntranceInfo("cdn_url").value_or(""), "dynamic", remoteDynamicResVersion);
}

std::string Logo::GetDynamicConfigCodeRootPath() {
  if (remoteDynamicConfigCodeVersion.empty()) {
    remoteDynamicConfigCodeVersion = Entrance::GetEntranceInfo("flag_debug").value_or("");
  }
  return ContentRoot(Entrance::GetEntranceInfo("cdn_url").value_or(""), "ConfigCodeDynamic",
                     remoteDynamicConfigCodeVersion);
}

std::string Logo::GetDynamicRandomMapUnitRootPath() {
  if (randomMapVersion.empty()) randomMapVersion = Entrance::GetEntranceInfo("sdk_config").value_or("");
  return ContentRoot(Entrance::GetEntranceInfo("cdn_url").value_or(""), "dynamicMap", randomMapVersion);
}

platform::Task<> Logo::InitVerRes() {
  if (!Exists(s_LocalCDNPath())) {
    co_await GetVersion();
  } else {
    co_await GetLocalVersion();
  }
}

platform::Task<> Logo::GetVersion() {
  const std::string base = Entrance::GetEntranceInfo("cdn_url").value_or("");
  const std::string version = Entrance::GetEntranceInfo("res_version").value_or("");
  // Stays "/" unless both the address and the version are known, so no root is built from half the
  // data.
  std::string root = "/";
  if (!base.empty() && !version.empty()) root = base + "dlc/" + *AB::Helper::GetPlatformName() + "/" + version;
  co_await LoadRes(root, GetDynamicRootPath(), GetDynamicConfigCodeRootPath(), GetDynamicRandomMapUnitRootPath());
}

platform::Task<> Logo::GetLocalVersion() {
  auto where = platform::WebRequest::Get(s_LocalCDNPath(), kLocalServerTimeoutSeconds);
  co_await where;
  if (!where->Succeeded()) co_return;
  // The file's whole text is the base address and is used as it is: it must end with a slash and
  // carry no line break, since "version.txt" is appended directly.
  const std::string base = where->Text();
  auto versionFile = platform::WebRequest::Get(base + "version.txt", kLocalServerTimeoutSeconds);
  co_await versionFile;
  if (!versionFile->Succeeded()) co_return;
  const std::string version = versionFile->Text();
  // Stored before the LoadRes call because the root path getters in its arguments read "cdn_url"
  // from the entrance data.
  Entrance::SetEntranceInfo("cdn_url", base);
  Entrance::SetEntranceInfo("res_version", version);
  skipDownload = true;
  co_await LoadRes(base + "dlc/" + *AB::Helper::GetPlatformName() + "/" + version + "/", GetDynamicRootPath(),
                   GetDynamicConfigCodeRootPath(), GetDynamicRandomMapUnitRootPath());
}

// ---- resources ----

platform::Task<> Logo::LoadRes(std::string rootPath, std::string dynamicRootPath,
                               std::string configCodeDynamicRootPath, std::string dynamicRandomMapRootPath) {
  // The four roots must be in place before Assets::Initialize below, which works on the content
  // they point to.
  AB::Assets::SetAssetRootPath(std::move(rootPath));
  AB::Assets::SetDynamicAssetRootPath(std::move(dynamicRootPath));
  AB::Assets::SetConfigCodeDynamicAssetRootPath(std::move(configCodeDynamicRootPath));
  AB::Assets::SetDyanmicRandomMapRootPath(std::move(dynamicRandomMapRootPath));
  IsNeedVerForceUpdate = VerForceUpdateUtils::IsNeedForceVerUpdate(false);
  HRX::BILogInfo::UpdateFTEStageParameter("Assets.Initialize Start");
  MQSDK::GameStep(EGameStep::VerDownFnish);
  // Config code is checked only when the entrance named a version and it differs from the app's
  // own. An unknown app version reads as empty, so a named version then counts as different.
  const bool checkConfigCode =
      !remoteDynamicConfigCodeVersion.empty() && remoteDynamicConfigCodeVersion != HRX::AppInfo::Version().value_or("");
  co_await AB::Assets::Initialize(!IsNeedVerForceUpdate, !remoteDynamicResVersion.empty(), checkConfigCode,
                                  !randomMapVersion.empty());
  HRX::BILogInfo::UpdateFTEStageParameter("Assets.Initialize End");
  AB::Helper::RegisterLoadResFailAction(platform::Bind(this, &Logo::OnLoadResFailAction));
  if (IsNeedVerForceUpdate) {
    VerForceUpdateUtils::ShowVerUpdatePanel();
    co_return;
  }
  if (!ChecksContent()) {
    // Both steps are reported even though nothing is checked, so the sequence of steps stays the
    // same for these packages.
    MQSDK::GameStep(EGameStep::AssetUpdate);
    MQSDK::GameStep(EGameStep::AssetUpdateFinish);
    co_return;
  }
  const std::int64_t size = AB::Bundles::GetChangedBundleSize();
  // The limit itself does not ask: 104857600 bytes download at once, 104857601 bring up the box.
  const bool confirm = size > kConfirmDownloadBytes;
  if (confirm) {
    const std::string bundle(kLocalizationBundle);
    // Asked before the localisation is initialised, because the box needs texts early and that
    // step may change what the cache holds.
    const bool lacksTexts = !platform::DownloadCache::IsCached(bundle, AB::Bundles::GetHash128(bundle));
    LocalizationMgr::Init(kLocalizationFolder, true);
    // If the load failure box is already up, the update stops here instead of putting a second box
    // over it.
    if (g_logo->isShowLoadResFail) co_return;
    co_await ShowHotFixMessage(size);
    if (lacksTexts) {
      // The texts were needed only for the box. As the bundle was not cached at its current hash
      // beforehand, its cache entry and the loaded texts are dropped before the download begins.
      platform::DownloadCache::Remove(bundle);
      LocalizationMgr::Realse();
    }
  }
  MQSDK::GameStep(EGameStep::AssetUpdate);
  co_await DownloadRes();
  MQSDK::GameStep(EGameStep::AssetUpdateFinish);
  // The box took the place of the plain loading display, so the display is started again from 0.
  if (confirm) LogoLoading::ShowLoading(0, true, {}, true);
}

platform::Task<> Logo::DownloadRes() {
  if (skipDownload) {
    StartDownloadOver();
    co_return;
  }
  // Taken before the upgrade: ReportDownload compares this list with a fresh one, and whatever is
  // still in the fresh one did not arrive.
  const AB::Bundles::BundleList changed = AB::Bundles::GetChangedList();
  // Bound to the boot object: the callbacks are skipped once it has gone.
  co_await AB::Bundles::UpgradeChangedBundles(platform::Delegate<void(float, float)>(platform::Bind(this, &Logo::OnDownloadProgress)),
                                              platform::Delegate<void()>(platform::Bind(this, &Logo::StartDownloadOver)));
  ReportDownload(changed);
}

void Logo::ReportDownload(const AB::Bundles::BundleList& changed) {
  if (changed.empty()) {
    platform::Console::Info("Content is current: nothing to download");
    return;
  }
  const AB::Bundles::BundleList missing = AB::Bundles::GetChangedList();
  std::int64_t count = 0;
  std::int64_t bytes = 0;
  std::string lacking;
  for (const auto& [name, data] : changed) {
    // A bundle still listed as changed counts as not downloaded, and its bytes are left out. With
    // a of 1 MiB, b of 2 MiB and c still missing, the line says 2 of 3 bundles, 3.00 MiB (3145728
    // bytes), and is a warning that names c.
    if (missing.Find(name)) {
      lacking += (lacking.empty() ? "" : ", ") + name;
      continue;
    }
    ++count;
    bytes += data->bundleSize;
  }
  const std::string line = platform::Format("Content downloaded: {0} of {1} bundles, {2} MiB ({3} bytes)", count,
                                            static_cast<std::int64_t>(changed.size()),
                                            platform::Format("{0:F2}", static_cast<double>(bytes) / 1024 / 1024), bytes);
  if (lacking.empty()) {
    platform::Console::Info(line);
  } else {
    platform::Console::Warning(line + "; not downloaded: " + lacking);
  }
}

void Logo::OnDownloadProgress(float done, float total) {
  const auto mib = [](float bytes) { return static_cast<double>(bytes) * 100 / 1024 / 1024 / 100; };
  const std::string label = platform::Format("{0}m/{1}m", platform::Format("{0:F2}", mib(done)),
                                             platform::Format("{0:F2}", mib(total)));
  // The bar is full once 90 % of the bytes are in; bundles that claim no bytes at all count as done.
  const float progress = total > 0 ? done / (total * 0.9f) * 100 : 100;
  // With a total of 200, 90 done gives 50 and 180 gives 100; the value goes on past 100 to about
  // 111 when all 200 are in.
  LogoLoading::UpdateLoading(progress, label);
}

// Wraps the coroutine in a plain callback, as the bundle upgrade expects. The routine runs on its
// own, so DownloadRes does not wait for it.
void Logo::StartDownloadOver() { platform::Routines::Start(this, OnDownloadOver(), "OnDownloadOver"); }

platform::Task<> Logo::OnDownloadOver() {
  co_await platform::NextFrame();
  HRX::BILogInfo::UpdateFTEStageParameter("OnDownloadOver End");
  const std::string& version = remoteDynamicConfigCodeVersion;
  if (version.empty() || std::count(version.begin(), version.end(), '.') != 3) co_return;
  const std::string r = version.substr(version.find_last_of('.') + 1);
  if (const auto stored = platform::ReadFileText(Persistent(kResVersionFile))) {
    resBuildInfo = *stored;
    // The file is written only when the code has changed. CheckCache later reads it to find the
    // folder to delete when a new build is installed.
    if (resBuildInfo != r) {
      platform::WriteFileAtomic(Persistent(kResVersionFile), r);
      resBuildInfo = r;
    }
  }
  LogoLoading::ShowVerInfo(r);
}

void Logo::OnLoadResFailAction() {
  auto& state = *g_logo;
  // Several failed loads bring up one box only. LoadRes reads the same flag to stop before it asks
  // for the download.
  if (state.isShowLoadResFail) return;
  ShowLoadResFail();
  state.isShowLoadResFail = true;
}

}  // namespace Launch
