// Pictures on a canvas: an image shows a sprite (whole, or sliced so that its borders keep their size while the
// middle stretches), a raw image shows any texture through a rectangle of texture coordinates.
#pragma once

#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace platform {

enum class ImageType { kSimple, kSliced };

class Image : public Graphic {
  HRX_OBJECT(Image, Graphic, "platform::Image")

 public:
  static void Describe(Type<Image>& type);

  Handle<Sprite> sprite;
  ImageType type = ImageType::kSimple;
  bool preserveAspect = false;
  bool fillCenter = true;

  Texture* MainTexture() const override;
  void PopulateMesh(VertexHelper& mesh) const override;
  // Sizes the rect to the sprite's pixels.
  void SetNativeSize();
};

class RawImage : public Graphic {
  HRX_OBJECT(RawImage, Graphic, "platform::RawImage")

 public:
  static void Describe(Type<RawImage>& type);

  Handle<Texture> texture;
  platform::Rect uvRect{0, 0, 1, 1};

  Texture* MainTexture() const override { return texture.Get(); }
  void PopulateMesh(VertexHelper& mesh) const override;
  // Sizes the rect to the texture's pixels times the uv rectangle.
  void SetNativeSize();
};

}  // namespace platform
