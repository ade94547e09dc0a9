// The HRX client: reads its options, sets up the platform, starts the local services unless told of other ones,
// loads the first scene (the boot object and its loading screen) and runs the frame loop until it is stopped
// (Ctrl-C, the window's close button, or the frame count of --frames); --screenshot keeps the last frame.
// --url stands in for the phone's launch link and --deep-link for the links that re-activate a running client.
//
// The exit status is 1 when the boot failed (its last line says how) or when --frames ended the run before the boot
// had handed over to the game logic, and 1 for an error that ends the client; otherwise 0.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/developer_host.h"
#include "app/frame_managers.h"
#include "app/google_sign_in_class.h"
#include "app/local_services.h"
#include "app/map_offline_scene.h"
#include "app/phone_classes/phone_classes.h"
#include "app/showcase_scene.h"
#include "boot/hot_update/hot_update_loader.h"
#include "boot/launch/logo.h"
#include "framework/boot_report/process_deep_link_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "framework/sdk/foundation.h"
#include "identity/app_info/app_info.h"
#include "minigames/host/launch_request.h"
#include "minigames/host/test_host_scene.h"
#include "platform/android/android.h"
#include "platform/android/device.h"
#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/http/web_request.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/player_log.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/screen_capture.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/xmpp/xmpp_client.h"
#include "sdk/auth/am_login_proxy.h"
#include "sdk/auth/google_login_proxy.h"
#include "sdk/core/sdk_settings.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::int64_t frames = 0;
  std::optional<int> fps;  // the developer's cap over the game's own rates
  std::string dataFolder;
  std::string persistentFolder;
  std::string screenshot;
  std::string package = "com.korvex.moorfell.gplay";
  std::string entrance;
  std::string cdn;
  std::string content;
  bool largeContent = false;
  std::string versionCode = "1";
  std::string photos;
  std::string scene = "Main";
  hrx::app::DeveloperOptions developer;
  std::string miniGame;  // the entry class the logic opens after the welcome
  int miniGameLevel = 1;
  std::optional<float> dpi;  // the screen density the phone reports
};

// The package's own archives that the first scene's loading screen is made from, in the order they open.
constexpr const char* kLaunchArchives[] = {"common.ab", "launch.ab"};
constexpr const char* kLoadingScreen = "UI/LogoLoading.prefab";

std::unique_ptr<hrx::app::LocalServices> g_services;
std::unique_ptr<hrx::app::GoogleSignInClass> g_googleSignIn;  // a local run's Google sign-in library

volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int) {
  g_signalled = 1;
  platform::FrameLoop::Stop();
}

// --frames: a count of frames, said in plain words when it is not one.
CLI::Validator FrameCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::int64_t frames = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
        if (error != std::errc() || end != text.data() + text.size()) {
          return "a whole number of frames, not \"" + text + "\"";
        }
        if (frames < 0) return "cannot be negative (" + text + "); 0 runs until the client is stopped";
        return {};
      },
      "NONNEGATIVE");
}

// --screenshot: a file in a folder that exists; the client makes no folder for it.
CLI::Validator ScreenshotFile() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const fs::path folder = fs::absolute(fs::path(text)).parent_path();
        std::error_code ec;
        if (fs::path(text).filename().empty()) return "names a folder, not a file: " + text;
        if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
        return {};
      },
      "");
}

// What the boot came to when the run ended; empty for a run that needs no last word.
std::string BootVerdict(bool endedByFrames, std::int64_t frames) {
  if (!platform::SceneObject::Find("Logo")) return {};
  if (!Launch::Logo::FailureCode().empty()) {
    return "the boot failed with code " + Launch::Logo::FailureCode() + ": " + Launch::Logo::FailureText();
  }
  if (Launch::Logo::IsShowLoadResFail()) return "the boot failed: a bundle it needs could not be loaded";
  if (endedByFrames && !Launch::HotUpdateLoader::EntryCalled()) {
    return "the boot had not handed over to the game logic when the run ended after " + std::to_string(frames) +
           " frames";
  }
  return {};
}

// Only the boot and the game logic after it talk to services; the showcase, the mini-game host and the offline map
// run on the package and the packed content alone, so they start none.
bool SceneUsesServices(const std::string& scene) { return scene == "Main"; }

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

// The developer switches' key and the links that arrive while the client runs.
void CreateDeveloperHost(const hrx::app::DeveloperOptions& developer) {
  auto& object = platform::SceneObject::Create("DeveloperHost");
  platform::SceneObject::MarkPersistent(object);
  auto& host = object.AddComponent<hrx::app::DeveloperHost>();
  host.pendingLinks = developer.deepLinks;
  host.showOverlay = developer.showOverlay;
}

// The first scene: the boot object, and the package's loading screen beside it; or, without a boot, the showcase,
// the mini-game host or the offline map.
void RegisterScenes(const hrx::app::DeveloperOptions& developer, const fs::path& content) {
  platform::Scene::Register("Showcase", [developer] {
    CreateDeveloperHost(developer);
    // No boot object here to start the deep links.
    HRX::ProcessDeepLinkMgr::Init();
    hrx::app::BuildShowcaseScene();
  });
  platform::Scene::Register("MiniGames", [developer] {
    CreateDeveloperHost(developer);
    mq::BuildTestHostScene();
  });
  platform::Scene::Register("MapOffline", [developer, content] {
    CreateDeveloperHost(developer);
    hrx::app::BuildMapOfflineScene(content);
  });
  platform::Scene::Register("Main", [developer] {
    CreateDeveloperHost(developer);
    std::vector<std::shared_ptr<platform::AssetArchive>> archives;
    for (const char* name : kLaunchArchives) {
      auto archive = platform::AssetArchive::OpenFile(platform::Paths::ReadOnlyData() / "AssetBundles" / name);
      if (!archive) {
        platform::Console::Error(std::string("the package lacks its archive ") + name);
        break;
      }
      archives.push_back(std::move(archive));
    }
    if (archives.size() == std::size(kLaunchArchives)) {
      if (auto* screen = archives.back()->LoadAsset<platform::Template>(kLoadingScreen)) {
        platform::SceneObject& made = screen->Instantiate();
        made.SetName("LogoLoading");
      }
    }
    for (auto it = archives.rbegin(); it != archives.rend(); ++it) (*it)->Unload(false);
    // The delayed-call manager hosts the routines that the boot starts and does not wait for, within the frame
    // budget that the performance measure keeps.
    hrx::app::PlaceFrameManagers();
    auto& boot = platform::SceneObject::Create("Logo");
    platform::SceneObject::MarkPersistent(boot);
    boot.AddComponent<Launch::Logo>();
  });
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli{"HRX client: boots against the entrance and content services and hands over to the game logic."};
  cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until Ctrl-C)")->check(FrameCount());
  cli.add_option("--fps", options.fps,
                 "Frame-rate cap for the whole run, over the game's own 60 and a quality tier's 30 (0: no cap); a "
                 "developer option")
      ->check(CLI::Range(0, 1000));
  cli.add_option("--data", options.dataFolder, "Read-only data folder (default: the packed sample content's)");
  cli.add_option("--persistent", options.persistentFolder, "Persistent data folder (preferences, caches, logs)");
  cli.add_option("--package", options.package, "The installed package the app's activity runs as");
  cli.add_option("--screenshot", options.screenshot, "Save the last frame drawn as a PNG file (in a folder that exists)")
      ->check(ScreenshotFile());
  cli.add_option("--entrance", options.entrance, "Entrance service to ask (default: start the local services)");
  cli.add_option("--cdn", options.cdn, "Content server that the local entrance names (default: the local one)");
  cli.add_option("--content", options.content, "Packed sample content the local services serve");
  cli.add_flag("--large-content", options.largeContent, "Serve the large sample content (asks before downloading)");
  cli.add_option("--version-code", options.versionCode, "The app's Android version code");
  cli.add_option("--photos", options.photos, "Folder of the phone's photos that the album and profile photo pick from");
  cli.add_option("--scene", options.scene,
                 "First scene: Main, Showcase (a small lit scene, no boot), MiniGames (the mini-game test host) or "
                 "MapOffline (the sample world's map from the packed content, no boot)")
      ->check(CLI::IsMember({"Main", "Showcase", "MiniGames", "MapOffline"}));
  cli.add_option("--url", options.developer.launchUrl,
                 "Launch link, as a phone passes it (switches: env=dev, env=beta, env=gold, log=none)");
  cli.add_option("--deep-link", options.developer.deepLinks,
                 "A link that activates the running client, one a frame after start (repeatable)");
  cli.add_flag("--dev-overlay", options.developer.showOverlay,
               "Show the developer overlay from the start (F1 or ` shows and hides it)");
  cli.add_option("--minigame", options.miniGame,
                 "A mini-game's entry class that the game logic opens after the welcome (VezOziredEnter, say)");
  cli.add_option("--level", options.miniGameLevel, "The level the mini-game opens (with --minigame)")
      ->check(CLI::Range(1, 100000));
  cli.add_option("--dpi", options.dpi,
                 "Pixels per inch that the screen reports (default 320; 0: a phone that cannot tell)")
      ->check(CLI::Range(0.0f, 10000.0f));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }

  if (!options.miniGame.empty()) mq::SetMiniGameLaunch(mq::MiniGameLaunch{options.miniGame, options.miniGameLevel});
  const fs::path programs = ProgramFolder();
  fs::path content = options.content;
  if (content.empty()) content = programs.parent_path() / (options.largeContent ? "sample_content_large" : "sample_content");
  platform::Paths::SetReadOnlyData(options.dataFolder.empty() ? content / "data" : fs::path(options.dataFolder));
  if (!options.persistentFolder.empty()) platform::Paths::SetPersistentData(options.persistentFolder);
  platform::PlayerLog::Open(platform::Paths::PersistentData());
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);  // the terminal went away: a clean stop all the same

  int status = 0;
  std::string verdict;
  try {
    const bool firstRun = !fs::exists(platform::Paths::PersistentData() / "_build_version.txt");
    std::string entrance = options.entrance;
    HRX::AppSettings settings = HRX::AppSettings::ReadFile((platform::Paths::ReadOnlyData() / "app_settings.json").string())
                                    .value_or(HRX::AppSettings{});
    VSP::SDKSettings sdk = VSP::SDKSettings::Current();
    if (entrance.empty() && SceneUsesServices(options.scene)) {
      hrx::app::LocalServiceOptions local;
      local.programFolder = programs;
      local.content = content;
      local.keyFolder = programs.parent_path() / "keys";
      local.scratch = platform::Paths::TemporaryCache() / ("services-" + std::to_string(getpid()));
      local.cdn = options.cdn;
      local.clientId = "qel:" + settings.version;
      g_services = std::make_unique<hrx::app::LocalServices>(local);
      settings.goldEntranceUrl = g_services->SecureEntranceUrl();
      settings.devEntranceUrl = settings.betaEntranceUrl = g_services->PlainEntranceUrl();
      platform::WebRequest::SetCaFile(g_services->EntranceCertificate());
      sdk.goldLocatorUrl = sdk.betaLocatorUrl = sdk.devLocatorUrl = g_services->AccountServicesUrl();
      settings.goldClientKey = settings.betaClientKey = settings.devClientKey = g_services->ClientKey();
      platform::xmpp::XmppClient::SetDefaultCaFile(g_services->ChatCertificate());
    } else if (!entrance.empty()) {
      // The one entrance named serves whichever environment the launch link switches to.
      settings.goldEntranceUrl = settings.devEntranceUrl = settings.betaEntranceUrl = entrance;
    }
    VSP::SDKSettings::Configure(sdk);
    VSP::AMLoginProxy::BootstrapInit();
    VSP::SDKAuthGoogle::BootstrapInit();
    if (g_services) {
      g_googleSignIn = hrx::app::InstallLocalGoogleSignIn(hrx::app::LocalServices::kLocalGoogleAccount,
                                                          g_services->GoogleIdToken());
    }
    HRX::AppInfos::Configure(settings);
    hrx::app::InstallPhoneClasses({options.versionCode, firstRun, [] { g_services.reset(); }, options.photos, {}});
    platform::android::Device::SetApplication(options.package, settings.version);
    HRX::Foundation::GetLogConfigAtFile();

    platform::android::PlayerClass::StartActivity(options.package);
    RegisterScenes(options.developer, content);
    if (options.fps) platform::FrameLoop::SetRunFrameRateCap(*options.fps);
    if (options.dpi) platform::Screen::SetDpi(*options.dpi);
    platform::RenderPipeline::Enable();
    platform::Input::Enable();
    hrx::app::SetUpDeveloperTools(options.developer);
    platform::Scene::Load(options.scene);
    // The frame loop starts by clearing any stop asked for before it: a signal that came while the client was
    // starting (the services, the scene) is taken up by the first frame.
    platform::FrameLoop::Hook(platform::FramePhase::kBeforeFrame).Add([] {
      if (g_signalled) platform::FrameLoop::Stop();
    });
    platform::FrameLoop::Run(options.frames);
    const bool endedByFrames = options.frames > 0 && !platform::FrameLoop::StopRequested();
    verdict = BootVerdict(endedByFrames, options.frames);
    if (verdict.empty() && mq::MiniGameLaunchFailure()) verdict = *mq::MiniGameLaunchFailure();
    if (!verdict.empty()) status = 1;
    if (!options.screenshot.empty() && !platform::ScreenCapture::SavePng(options.screenshot)) {
      platform::Console::Error("the screenshot " + options.screenshot + " could not be written");
      status = 1;
    }
    platform::Application::Quit();
    platform::Scene::DestroyAll();
  } catch (const std::exception& e) {
    platform::Console::Exception(std::string("client stopped: ") + e.what());
    status = 1;
  }
  g_googleSignIn.reset();  // its thread answers into the SDKs' queue, which the end of the run drops
  platform::EndRun();
  g_services.reset();
  // Last, after everything that the end of the run prints.
  if (!verdict.empty()) platform::Console::Error(verdict);
  platform::PlayerLog::Close();
  return status;
}
