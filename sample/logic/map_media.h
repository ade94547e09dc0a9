// The map HUD's media corner: the sample video from the content server, played in a raw image and started again
// whenever it finishes, and a capture button that saves the screen as "/ScreenShot.jpg" in the persistent data
// folder and says so under the picture. Built in code under the HUD, at its lower right (lower left in Arabic); main
// thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace HRX::UI {
class HRXText;
class HRXVideoPlayer;
class UICapture;
}  // namespace HRX::UI

namespace Game {

class MapMedia : public platform::Behaviour {
  HRX_OBJECT(MapMedia, platform::Behaviour, "Game::MapMedia")

 public:
  // Where the content server keeps the sample video, from its root.
  static constexpr std::string_view kVideoPath = "video/sample_clip.mp4";
  static constexpr float kVolume = 0.3f;

  // The panel under `hud`; the video starts when the content server is known.
  static MapMedia& Build(platform::Transform& hud);
  // The video's address on the content server; empty when the entrance named none.
  static std::string VideoUrl();
  // Saves the screen as it was last drawn and shows where; the file's path.
  std::string Capture();

  HRX::UI::HRXVideoPlayer* Video() const;
  HRX::UI::UICapture* Capturer() const;

 private:
  void OnVideoFinished();
  void OnCaptureClicked(platform::SceneObject* button, platform::PointerEventData& data);

  platform::Handle<platform::Behaviour> video_;
  platform::Handle<platform::Behaviour> capture_;
  platform::Handle<platform::Behaviour> status_;
  std::string url_;
};

}  // namespace Game
