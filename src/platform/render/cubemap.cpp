/*
 * Keeps six square faces of pixels in memory and sends them to one GL cube texture on demand.
 * Edits touch only memory and set facesDirty_; GlTexture() runs Apply() when that flag is set or
 * no texture exists yet, so several edits between two uses cost a single upload of all six faces.
 */
#include "platform/render/cubemap.h"

#include <algorithm>
#include <string>

#include "platform/core/error.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"

namespace platform {

HRX_REGISTER(Cubemap);

namespace {

// Runs while the base class is being initialised, so a bad size raises Error before a face is
// allocated: 0 and 2049 are refused, 1 and 2048 pass.
int CheckedSize(int size) {
  if (size < 1 || size > Cubemap::kMaxSize) throw Error("cube map size " + std::to_string(size) + " out of range");
  return size;
}

}  // namespace

Cubemap::Cubemap(int size) : Texture(CheckedSize(size), size) {
  for (auto& face : faces_) face.assign(static_cast<std::size_t>(size) * size, Color32{0, 0, 0, 0});
}

Cubemap& Cubemap::Create(int size, std::string name) { return MakeAsset<Cubemap>(std::move(name), size); }

Color32 Cubemap::GetPixel(CubemapFace face, int x, int y) const {
  // Without the check on x, a 4 wide face asked for (4, 0) would give index 4, which is pixel (0,
  // 1).
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return FaceOf(face)[static_cast<std::size_t>(y) * width_ + x];
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  FaceOf(face)[static_cast<std::size_t>(y) * width_ + x] = c;
  facesDirty_ = true;
}

void Cubemap::SetPixels(std::span<const Color32> pixels, CubemapFace face) {
  if (pixels.size() != static_cast<std::size_t>(width_) * height_) throw Error("cube map face of the wrong size");
  FaceOf(face).assign(pixels.begin(), pixels.end());
  facesDirty_ = true;
}

void Cubemap::Fill(CubemapFace face, Color32 c) {
  std::fill(FaceOf(face).begin(), FaceOf(face).end(), c);
  facesDirty_ = true;
}

void Cubemap::Apply() {
  Display::Open();
  if (!glTexture_) glGenTextures(1, &glTexture_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, glTexture_);
  // Only level 0 is uploaded, so the minifying filter must be one without mipmaps, or the texture
  // would be incomplete.
  const GLint filter = Filter() == FilterMode::kPoint ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, filter);
  // Seams between faces would show as lines on a curved mirror.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The GPU takes each face top row first (its t grows downwards as the face is seen from inside), so the rows
  // go up in reverse.
  std::vector<Color32> rows;
  for (int i = 0; i < kFaceCount; ++i) {
    const auto& face = faces_[static_cast<std::size_t>(i)];
    rows.resize(face.size());
    const auto width = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_ && !face.empty(); ++y) {
      // In a face 4 high, y = 0 copies row 3 and y = 3 copies row 0.
      const auto from = face.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * width);
      std::copy(from, from + static_cast<std::ptrdiff_t>(width), rows.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    // GL numbers the six face targets consecutively, so CubemapFace must keep its order for `i` to
    // pick the right side.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 face.empty() ? nullptr : rows.data());
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  // Cleared last, so an Error from opening the display leaves the faces marked for the next try.
  facesDirty_ = false;
  MarkClean();
}

std::uint32_t Cubemap::GlTexture() {
  if (facesDirty_ || !glTexture_) Apply();
  return glTexture_;
}

}  // namespace platform
