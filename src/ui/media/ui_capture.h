// Pictures of the screen for the game logic: the main camera's picture (the world without the UI) captured into a
// texture that the framework's raw image on the same scene object shows, and the current render target saved as a
// JPEG of quality 75 in the persistent data folder ("/ScreenShot.jpg", replaced by each capture).
//
// Both captures read into one texture of 8-bit RGB, sized afresh to each region before it is read, so a read never
// runs past the texture and never leaves pixels of an earlier capture. Main thread only.
#pragma once

#include <string>

#include "platform/async/task.h"
#include "platform/core/binary_io.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace HRX::UI {

class HRXRawImage;

class UICapture : public platform::Behaviour {
  HRX_OBJECT(UICapture, platform::Behaviour, "HRX::UI::UICapture")

 public:
  static void Describe(platform::Type<UICapture>& type) {}

  static constexpr int kJpgQuality = 75;
  static constexpr const char* kFileName = "/ScreenShot.jpg";

  // A slot for the caller's running capture routine; the component itself never reads it.
  static platform::RoutineHandle CurCoroutine();
  static void SetCurCoroutine(platform::RoutineHandle routine);

  // Draws the main camera once into a target of the screen's size and shows the region `r` of it (pixels from the
  // bottom-left corner) in the raw image. Nothing, with a warning, without a main camera.
  void CaptureScreen(platform::Rect r);
  // Saves the centred region (r.x, r.y, screen width - 2 r.x, screen height - 2 r.y) of the current render target as
  // the JPEG file; r's own size is not used. Gives the file's path and returns the bytes; empty bytes, no file and an
  // empty path for a region with nothing in it. Raises platform::Error when the file cannot be written.
  platform::Bytes CaptureScreenUI(platform::Rect r, std::string& fileName);

  platform::Texture* Texture() const { return m_Texture2D.Get(); }

 private:
  void OnDestroy() override;
  // The capture texture, made or resized to exactly `width` x `height`.
  platform::Texture& TextureOfSize(int width, int height);

  platform::Handle<HRXRawImage> m_TargetImage;
  platform::Handle<platform::Texture> m_Texture2D;
};

}  // namespace HRX::UI
