#include "platform/render/cubemap.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"

namespace platform {

HRX_REGISTER(Cubemap);

Cubemap::Cubemap(int size) : Texture(size, size) {
  for (auto& face : faces_) face.assign(static_cast<std::size_t>(size) * size, Color32{0, 0, 0, 0});
}

Cubemap& Cubemap::Create(int size, std::string name) { return MakeAsset<Cubemap>(std::move(name), size); }

Color32 Cubemap::GetPixel(CubemapFace face, int x, int y) const {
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
  const GLint filter = Filter() == FilterMode::kPoint ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, filter);
  // Seams between faces would show as lines on a curved mirror.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < kFaceCount; ++i) {
    const auto& face = faces_[static_cast<std::size_t>(i)];
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 face.empty() ? nullptr : face.data());
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  facesDirty_ = false;
  MarkClean();
}

std::uint32_t Cubemap::GlTexture() {
  if (facesDirty_ || !glTexture_) Apply();
  return glTexture_;
}

}  // namespace platform
