#include "minigames/host/test_host_scene.h"

#include "minigames/base/load_mgr.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/scene/scene_object.h"

namespace mq {

namespace {

platform::Task<void> OpenTestHost() {
  auto& loader = MiniGameBase::LoadMgr::Instance();
  co_await loader.StartInit();
  if (!loader.LoadPrefab(std::string(kTestHostScreen), true)) {
    platform::Console::Error("The mini-game package lacks the test host's screen " + std::string(kTestHostScreen));
  }
}

}  // namespace

void BuildTestHostScene() {
  auto& holder = platform::SceneObject::Create("MiniGameHost");
  platform::Routines::Start(&holder, OpenTestHost(), "OpenTestHost");
}

}  // namespace mq
