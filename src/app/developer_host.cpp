/*
 * Connects the developer tools to the running client in two stages. The setup function installs
 * the map readouts, then sets the launch link and starts the switches. The component then works by
 * frames: it toggles the overlay on a key press and passes on queued links one at a time.
 */
#include "app/developer_host.h"

#include <algorithm>

#include "framework/develop/develop_tools.h"
#include "identity/app_info/app_info.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/input/input.h"
#include "platform/scene/application.h"

namespace hrx::app {

HRX_REGISTER(DeveloperHost);

void SetUpDeveloperTools(const DeveloperOptions& options) {
  HRX::AppInfos::CheckInstance();
  HRX::DevelopTools::MapReadouts readouts;
  // The readouts are functions, so the overlay gets the map's state at the moment it asks, not as
  // it was at setup.
  readouts.hasCurrentMap = [] { return HRX::Map::Map::currentMap() != nullptr; };
  readouts.lastCameraHeight = [] { return HRX::Map::MapCameraMgr::lastCameraHeight(); };
  readouts.isLoaded = [] { return HRX::Map::MapMgr::IsLoaded(); };
  readouts.currentLod = [] { return HRX::Map::MapMgr::CurrentLod(); };
  readouts.mapCamera = [] { return HRX::Map::MapMgr::MapCamera(); };
  HRX::DevelopTools::InstallMapReadouts(std::move(readouts));

  // The switches listen before the boot broadcasts the launch link, so that it selects the environment and log detail.
  platform::Application::SetAbsoluteURL(options.launchUrl);
  HRX::DevelopTools::InitEnv();
}

void DeveloperHost::OnFirstFrame() {
  if (showOverlay) ToggleOverlay();
}

void DeveloperHost::OnFrame() {
  if (platform::Input::GetKeyDown(platform::Key::kF1) || platform::Input::GetKeyDown(platform::Key::kBackquote)) {
    ToggleOverlay();
  }
  if (pendingLinks.empty()) return;
  // Copied and taken off the queue before it is activated, since erasing would end a reference to
  // it. Three queued links take three frames.
  const std::string link = pendingLinks.front();
  pendingLinks.erase(pendingLinks.begin());
  platform::Application::ActivateDeepLink(link);
}

void DeveloperHost::ToggleOverlay() {
  // The first call finds no object and builds the overlay; later calls flip its active state and
  // so keep the same object.
  if (platform::SceneObject* shown = overlay_.Get()) {
    shown->SetActive(!shown->ActiveSelf());
    return;
  }
  auto& object = platform::SceneObject::Create("DevelopTools");
  platform::SceneObject::MarkPersistent(object);
  object.AddComponent<HRX::DevelopTools>().SetShowDetail(true);
  overlay_ = &object;
}

}  // namespace hrx::app
