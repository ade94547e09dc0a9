// The sample logic module: its description and its entry. The entry takes the client over from the boot: it starts
// the log file (closed again when the app quits, after the service SDKs have heard of it), hides the loading screen
// and puts the logic's root object, with its first screen, the world map and its HUD, into the scene.
#include <algorithm>
#include <string>
#include <vector>

#include "boot/launch/logo_loading.h"
#include "framework/log/d.h"
#include "map/core/plugin/map_plugin.h"
#include "platform/core/console.h"
#include "platform/modules/module_description.h"
#include "platform/scene/application.h"
#include "platform/scene/scene_object.h"
#include "sample/logic/chat_room.h"
#include "sample/logic/greeting.h"
#include "sample/logic/map_hud.h"
#include "sample/logic/marker_layer.h"
#include "sample/logic/minigame_run.h"
#include "sample/logic/sample_battle.h"
#include "sample/logic/sample_card.h"
#include "sample/logic/sign_in.h"
#include "sample/logic/world_map.h"
#include "sdk/core/v3_sdk_manager.h"

namespace Game {
namespace {

// The account SDK's hourly token refresh listens for the app's end under this name, once it has been started.
void TellTheServicesTheAppQuits() {
  auto& sdk = VSP::V3SDKManager::Manager();
  const std::vector<std::string> names = sdk.GetEventNames();
  if (std::find(names.begin(), names.end(), "OnApplicationQuit") != names.end()) sdk.FireEvent("OnApplicationQuit", {});
}

}  // namespace

struct Main {
  static void Start() {
    try {
      HRX::D::Initialize();
    } catch (const std::exception& e) {
      platform::Console::Error(std::string("The log file cannot be started: ") + e.what());
    }
    platform::Application::Quitting().Add([] {
      TellTheServicesTheAppQuits();
      HRX::D::Release();
    });
    Launch::LogoLoading::HideLoading(true);
    auto& root = platform::SceneObject::Create("Game");
    platform::SceneObject::MarkPersistent(root);
    root.AddComponent<Greeting>();
    root.AddComponent<SignIn>();
    root.AddComponent<ChatRoom>();
    root.AddComponent<WorldMap>();
    root.AddComponent<MapHud>();
    root.AddComponent<SampleBattle>();
    root.AddComponent<SampleCard>();
    root.AddComponent<MiniGameRun>();
  }
};

}  // namespace Game

namespace {

const platform::ModuleMethodDescription kMainMethods[] = {{"Start", &Game::Main::Start}};
const platform::ModuleTypeDescription kTypes[] = {{"Game.Main", kMainMethods, 1}};
const platform::ModuleEntryDescription kEntry = {"Game.Main", "Start"};
// The map's plug-in layers, made by name when a map that names them loads.
const platform::ModuleClassDescription kClasses[] = {
    {"Game.MarkerLayer", HRX::Map::MapPluginLayerBase::kClassKind, &HRX::Map::CreateMapPluginLayer<Game::MarkerLayer>}};
const platform::ModuleDescription kDescription = {platform::kModuleAbiVersion,
                                                  sizeof(platform::ModuleDescription),
                                                  platform::kMainModuleName,
                                                  kTypes,
                                                  1,
                                                  &kEntry,
                                                  kClasses,
                                                  1};

}  // namespace

extern "C" HRX_MODULE_EXPORT const platform::ModuleDescription* HrxModuleDescription() { return &kDescription; }
