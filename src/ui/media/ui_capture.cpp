/*
 * Takes two kinds of picture through one texture that the component keeps and reuses.
 * CaptureScreen renders the main camera into a temporary target, reads a region of it and gives
 * the texture to the raw image; CaptureScreenUI reads the current target and writes a JPEG.
 * Because the texture is shared, a file capture also replaces the picture that the raw image is
 * showing.
 */
#include "ui/media/ui_capture.h"

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/screen_capture.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::UI {
namespace {

constexpr int kCameraTargetDepth = 24;

struct CaptureState {
  platform::RoutineHandle current;
};
// One slot for the run, shared by all UICapture components; setting it replaces the handle held
// before.
platform::RunLocal<CaptureState> g_capture;

}  // namespace

HRX_REGISTER(UICapture);

platform::RoutineHandle UICapture::CurCoroutine() { return g_capture->current; }
void UICapture::SetCurCoroutine(platform::RoutineHandle routine) { g_capture->current = std::move(routine); }

void UICapture::OnDestroy() {
  platform::AssetStore::Release(m_Texture2D.Get());
  m_Texture2D = nullptr;
}

platform::Texture& UICapture::TextureOfSize(int width, int height) {
  platform::Texture* texture = m_Texture2D.Get();
  if (!texture) {
    texture = &platform::Texture::Create(width, height, platform::TextureFormat::kRGB24, "UICapture");
    texture->SetFilter(platform::FilterMode::kBilinear);
    m_Texture2D = texture;
  } else if (texture->Width() != width || texture->Height() != height) {
    // Resizing keeps the same texture object, so a raw image already showing it needs no new
    // reference.
    texture->Resize(width, height);
  }
  return *texture;
}

void UICapture::CaptureScreen(platform::Rect r) {
  if (!m_TargetImage) m_TargetImage = GetComponent<HRXRawImage>();
  platform::Camera* camera = platform::Camera::Main();
  if (!camera) {
    platform::Console::Warning("UICapture: no main camera to capture");
    return;
  }
  platform::Texture& texture = TextureOfSize(int(r.width), int(r.height));
  platform::RenderTexture& target = platform::RenderTexture::Create(
      platform::Screen::Width(), platform::Screen::Height(), kCameraTargetDepth, "UICapture camera");
  // The camera's own target comes back, and the temporary one goes, however the drawing ends.
  struct Restore {
    platform::Camera& camera;
    platform::Handle<platform::RenderTexture> target;
    platform::RenderTexture& temporary;
    ~Restore() {
      // The camera is pointed away from the temporary target before that target is released.
      camera.targetTexture = target;
      platform::AssetStore::Release(&temporary);
    }
  } restore{*camera, camera->targetTexture, target};
  camera->targetTexture = &target;
  camera->Render();
  {
    // ReadInto reads from the active render target, so the temporary one is active for just this
    // read.
    const platform::ScopedRenderTarget active(&target);
    platform::ScreenCapture::ReadInto(texture, r);
  }
  if (HRXRawImage* image = m_TargetImage.Get()) image->texture = &texture;
}

platform::Bytes UICapture::CaptureScreenUI(platform::Rect r, std::string& fileName) {
  // r.x and r.y act as margins on both sides: 100 and 50 on a 1920 x 1080 screen leave 1720 x 980.
  // A margin of 960 leaves width 0 and ends below.
  const platform::Rect region{r.x, r.y, float(platform::Screen::Width()) - 2 * r.x,
                              float(platform::Screen::Height()) - 2 * r.y};
  fileName.clear();
  if (region.width < 1 || region.height < 1) return {};
  platform::Texture& texture = TextureOfSize(int(region.width), int(region.height));
  if (platform::ScreenCapture::ReadInto(texture, region).width <= 0) return {};
  const std::string path = platform::Paths::PersistentData().string() + kFileName;
  platform::Bytes bytes = platform::ScreenCapture::WriteJpg(texture, path, kJpgQuality);
  // Set only after the write, so the name stays empty when WriteJpg raises.
  fileName = path;
  return bytes;
}

}  // namespace HRX::UI
