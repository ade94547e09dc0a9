// The client's developer wiring: the launch link and the links of a running client reach the deep-link listeners,
// the developer switches listen, and the developer overlay is shown at start or with F1 (or the key left of 1).
#pragma once

#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace hrx::app {

struct DeveloperOptions {
  std::string launchUrl;               // in place of the phone's launch link
  std::vector<std::string> deepLinks;  // links that activate the running client, one a frame after start
  bool showOverlay = false;
};

// Called once before the first scene loads (and so before the boot starts the deep links): installs the switches
// and the map readouts of the overlay.
void SetUpDeveloperTools(const DeveloperOptions& options);

// Carries the overlay key and hands the queued links to the running client.
class DeveloperHost : public platform::Behaviour {
  HRX_OBJECT(DeveloperHost, platform::Behaviour, "hrx::app::DeveloperHost")

 public:
  DeveloperHost() = default;

  std::vector<std::string> pendingLinks;
  bool showOverlay = false;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void ToggleOverlay();

  platform::Handle<platform::SceneObject> overlay_;
};

}  // namespace hrx::app
