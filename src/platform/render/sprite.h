// A sprite: a rectangle of a texture with a pivot and, for sliced drawing, borders that keep their size.
#pragma once

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/make_asset.h"
#include "platform/render/texture.h"

namespace platform {

class Sprite : public Asset {
  HRX_OBJECT(Sprite, Asset, "platform::Sprite")

 public:
  Sprite() = default;

  // `area` in texture pixels from the bottom-left corner; `pivot` as a fraction of the area; `border` in pixels:
  // left, bottom, right, top.
  static Sprite& Create(Texture& texture, Rect area, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                        Vector4 border = {0, 0, 0, 0}, std::string name = {});
  // The whole texture, pivot in the middle.
  static Sprite& Create(Texture& texture) {
    return Create(texture, {0, 0, float(texture.Width()), float(texture.Height())});
  }

  Texture* GetTexture() const { return texture_.Get(); }
  Handle<Texture> TextureHandle() const { return texture_; }
  Rect Area() const { return area_; }
  Vector2 Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  Vector4 Border() const { return border_; }
  void SetBorder(Vector4 border) { border_ = border; }
  bool HasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
  // The area in texture coordinates (0 to 1).
  Rect UvRect() const;

 private:
  Handle<Texture> texture_;
  Rect area_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
  Vector4 border_{0, 0, 0, 0};
};

// Sprites packed into one texture so that they draw together.
class SpriteAtlas : public Asset {
  HRX_OBJECT(SpriteAtlas, Asset, "platform::SpriteAtlas")

 public:
  struct Entry {
    std::string name;
    const Texture* picture = nullptr;
    Vector4 border{0, 0, 0, 0};
  };

  SpriteAtlas() = default;

  // Packs the pictures in rows, tallest first, with `padding` pixels between them; the texture grows in powers of two
  // up to 4096 pixels a side. Raises Error when they do not fit.
  static SpriteAtlas& Pack(std::string name, const std::vector<Entry>& entries, int padding = 2);
  // An atlas over sprites that already share a texture.
  static SpriteAtlas& FromSprites(std::string path, Texture& texture, std::vector<Handle<Sprite>> sprites);

  Texture* GetTexture() const { return texture_.Get(); }
  // Null for a name the atlas does not hold.
  Sprite* GetSprite(std::string_view name) const;
  std::size_t SpriteCount() const { return sprites_.size(); }
  const std::vector<Handle<Sprite>>& Sprites() const { return sprites_; }

 private:
  Handle<Texture> texture_;
  std::vector<Handle<Sprite>> sprites_;
};

}  // namespace platform
