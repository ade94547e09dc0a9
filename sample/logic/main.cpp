// The sample logic module: its description and its entry. The entry takes the client over from the boot: it hides
// the loading screen and puts the logic's root object, with its first screen, into the scene.
#include "boot/launch/logo_loading.h"
#include "platform/modules/module_description.h"
#include "platform/scene/scene_object.h"
#include "sample/logic/greeting.h"

namespace Game {

struct Main {
  static void Start() {
    Launch::LogoLoading::HideLoading(true);
    auto& root = platform::SceneObject::Create("Game");
    platform::SceneObject::MarkPersistent(root);
    root.AddComponent<Greeting>();
  }
};

}  // namespace Game

namespace {

const platform::ModuleMethodDescription kMainMethods[] = {{"Start", &Game::Main::Start}};
const platform::ModuleTypeDescription kTypes[] = {{"Game.Main", kMainMethods, 1}};
const platform::ModuleEntryDescription kEntry = {"Game.Main", "Start"};
const platform::ModuleDescription kDescription = {
    platform::kModuleAbiVersion, sizeof(platform::ModuleDescription), "HRX.Logic", kTypes, 1, &kEntry};

}  // namespace

extern "C" HRX_MODULE_EXPORT const platform::ModuleDescription* HrxModuleDescription() { return &kDescription; }
