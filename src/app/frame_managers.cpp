#include "app/frame_managers.h"

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "platform/scene/scene.h"

namespace hrx::app {

platform::SceneObject& PlaceFrameManagers() {
  auto& managers = platform::SceneObject::Create("CoroutineMgr");
  platform::SceneObject::MarkPersistent(managers);
  // The measure first: in a frame's first fixed step it takes the frame start before any delayed call runs.
  managers.AddComponent<HRX::PerformanceMgr>();
  managers.AddComponent<HRX::CoroutineMgr>();
  return managers;
}

}  // namespace hrx::app
