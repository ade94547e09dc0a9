/*
 * Copies drawn pixels from a render target into textures and encodes textures into picture files.
 * Whole-screen captures bind the screen target for the read, while area reads use whichever target
 * is active.
 */
#include "platform/render/screen_capture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/error.h"
#include "platform/io/files.h"
#include "platform/render/display.h"

namespace platform {

// The caller has to release the returned texture, as SavePng does.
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
  // Released before the checks, so a failed encode or write does not leave the capture behind.
  AssetStore::Release(&texture);
  if (png.empty()) return false;
  return WriteFileAtomic(path, png);
}

Rect ScreenCapture::ReadInto(Texture& texture, Rect area) {
  RenderTexture* active = RenderTexture::Active();
  const RenderTexture& target = active ? *active : Display::ScreenTarget();
  // Both edges are floored, then cut to the target: x = -3.5 with width 10 on a wide target reads
  // columns 0 to 5, six in all.
  const auto x0 = int(std::max(0.0f, std::floor(area.x)));
  const auto y0 = int(std::max(0.0f, std::floor(area.y)));
  const auto x1 = int(std::min(float(target.Width()), std::floor(area.x + area.width)));
  const auto y1 = int(std::min(float(target.Height()), std::floor(area.y + area.height)));
  // Returning before the resize is what leaves the texture untouched.
  if (x1 <= x0 || y1 <= y0) return {};
  const Rect read{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  if (texture.Width() != x1 - x0 || texture.Height() != y1 - y0) texture.Resize(x1 - x0, y1 - y0);
  texture.ReadPixels(read, 0, 0);
  if (texture.Format() == TextureFormat::kRGB24) {
    std::vector<Color32> pixels(texture.Pixels().begin(), texture.Pixels().end());
    // Must come before Apply, so that the applied pixels are the opaque ones.
    for (Color32& p : pixels) p.a = 255;
    texture.SetPixels(pixels);
  }
  texture.Apply();
  return read;
}

Bytes ScreenCapture::WriteJpg(const Texture& texture, const std::filesystem::path& path, int quality) {
  Bytes jpg = texture.EncodeToJpg(quality);
  if (jpg.empty() || !WriteFileAtomic(path, jpg)) throw Error("cannot write the picture " + path.string());
  return jpg;
}

}  // namespace platform
