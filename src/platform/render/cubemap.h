// A cube of six square pictures around a point, looked up by direction: what lit surfaces mirror when the scene's
// reflection is a cube map of its own (RenderSettings::SetCustomReflection). Pixels stay in memory until Apply()
// sends them to the GPU. Main thread only.
//
// Each face is kept as it is seen from inside the cube, rows bottom-up. The four side faces have +y up; the +y face
// (looking up) has -z at its top and +x at its right, the -y face (looking down) +z at its top and +x at its right,
// so that laid out as a cross around +z the edges meet.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace platform {

// The faces in the order the GPU takes them: the one looked at along +x first.
enum class CubemapFace { kPositiveX = 0, kNegativeX, kPositiveY, kNegativeY, kPositiveZ, kNegativeZ };

class Cubemap : public Texture {
  HRX_OBJECT(Cubemap, Texture, "platform::Cubemap")

 public:
  static constexpr int kFaceCount = 6;
  // The largest side a face may have: what every GLES 3 device takes.
  static constexpr int kMaxSize = 2048;

  Cubemap() = default;
  // Faces of `size` by `size` pixels, cleared to transparent black; raises Error for a size outside 1 to kMaxSize.
  explicit Cubemap(int size);
  static Cubemap& Create(int size, std::string name = {});

  // Pixels count from the face's bottom-left corner; out of range reads transparent black and writes nothing.
  Color32 GetPixel(CubemapFace face, int x, int y) const;
  void SetPixel(CubemapFace face, int x, int y, Color32 c);
  // Replaces a whole face; raises Error when the count is not size by size.
  void SetPixels(std::span<const Color32> pixels, CubemapFace face);
  // Fills every pixel of a face with one colour.
  void Fill(CubemapFace face, Color32 c);
  // A face's pixels, size by size, bottom row first; empty for a cube map made without a size.
  std::span<const Color32> FacePixels(CubemapFace face) const { return FaceOf(face); }

  void Apply() override;
  std::uint32_t GlTexture() override;

 protected:
  // Sampling changes take effect when the faces are next sent.
  void ApplySampling() override { facesDirty_ = true; }

 private:
  std::vector<Color32>& FaceOf(CubemapFace face) { return faces_[static_cast<std::size_t>(face)]; }
  const std::vector<Color32>& FaceOf(CubemapFace face) const { return faces_[static_cast<std::size_t>(face)]; }

  std::array<std::vector<Color32>, kFaceCount> faces_;
  bool facesDirty_ = true;
};

}  // namespace platform
