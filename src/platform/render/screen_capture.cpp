#include "platform/render/screen_capture.h"

#include "platform/io/files.h"
#include "platform/render/display.h"

namespace platform {

Texture& ScreenCapture::CaptureAsTexture() {
  RenderTexture& screen = Display::ScreenTarget();
  Texture& texture = Texture::Create(screen.Width(), screen.Height(), TextureFormat::kRGBA32, "ScreenCapture");
  ScopedRenderTarget target(&screen);
  texture.ReadPixels(Screen::Area(), 0, 0);
  texture.Apply();
  return texture;
}

bool ScreenCapture::SavePng(const std::filesystem::path& path) {
  Texture& texture = CaptureAsTexture();
  const Bytes png = texture.EncodeToPng();
  AssetStore::Release(&texture);
  if (png.empty()) return false;
  return WriteFileAtomic(path, png);
}

}  // namespace platform
