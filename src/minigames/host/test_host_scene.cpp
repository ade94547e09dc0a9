/*
 * Starts a routine on a new holder object that waits until the package is ready before it loads
 * the screen, since the prefab comes from that package. A prefab that cannot be loaded is written
 * to the console and reported as a launch failure.
 */
#include "minigames/host/test_host_scene.h"

#include "minigames/base/load_mgr.h"
#include "minigames/host/launch_request.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/scene/scene_object.h"

namespace mq {

namespace {

platform::Task<void> OpenTestHost() {
  auto& loader = MiniGameBase::LoadMgr::Instance();
  co_await loader.StartInit();
  if (!loader.LoadPrefab(std::string(kTestHostScreen), true)) {
    const std::string line = "The mini-game package lacks the test host's screen " + std::string(kTestHostScreen);
    platform::Console::Error(line);
    ReportMiniGameLaunchFailure(line);  // the run ends with it
  }
}

}  // namespace

void BuildTestHostScene() {
  auto& holder = platform::SceneObject::Create("MiniGameHost");
  platform::Routines::Start(&holder, OpenTestHost(), "OpenTestHost");
}

}  // namespace mq
