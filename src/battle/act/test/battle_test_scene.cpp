/*
 * Registers a loader for the test scene during static initialisation; the template is loaded when
 * that loader runs, not at registration.
 */
#include "battle/act/test/battle_test_scene.h"

#include <string>

#include "framework/resources/resource_mgr.h"
#include "platform/core/console.h"
#include "platform/scene/scene.h"

namespace HRX::Act::Test {
namespace {

// Registered for the process when the library loads.
[[maybe_unused]] const bool gRegistered = [] {
  platform::Scene::Register(std::string(BattleTestScene::kName), [] {
    const std::string path(BattleTestScene::kTemplatePath);
    // A template that cannot be loaded is reported as a warning, and the loader still returns
    // normally.
    if (!ResourceMgr::LoadGameObject(path)) platform::Console::Warning("BattleTest: the content has no " + path);
  });
  return true;
}();

}  // namespace
}  // namespace HRX::Act::Test
