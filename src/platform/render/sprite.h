// A sprite: a rectangle of a texture with a pivot and, for sliced drawing, borders that keep their size; and sprite
// atlases, with the late binding of sprites to atlases that are loaded apart from them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"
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
  // A late-bound sprite: one packed into the atlas of tag `atlasTag` under `spriteName`, an atlas that is loaded
  // apart from it. It has no texture until SpriteAtlasManager binds it; then it takes the texture, area, pivot,
  // pixels per unit and border of the atlas's sprite of that name.
  static Sprite& CreateLateBound(std::string atlasTag, std::string spriteName, std::string path = {});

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

  // The atlas a late-bound sprite names, and its entry there; empty for other sprites.
  const std::string& AtlasTag() const { return atlasTag_; }
  const std::string& AtlasSpriteName() const { return atlasSpriteName_; }
  // Late-bound and not bound yet: there is nothing to draw.
  bool WaitsForAtlas() const { return !atlasTag_.empty() && !bound_; }

 private:
  friend class SpriteAtlasManager;

  std::string atlasTag_;
  std::string atlasSpriteName_;
  bool bound_ = false;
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

// Binds late-bound sprites to their atlases. A sprite that names an atlas not bound yet waits for it. Before each
// frame the manager raises AtlasRequested once for each atlas that sprites wait for and that was not asked for yet
// (while nobody handles the event, it asks again the next frame); the handler finds the atlas and calls the callback
// with it, at once or later, or with null when there is none. An atlas handed to the callback or registered binds
// every sprite waiting for its tag, and later sprites at once. A tag answered with null is not asked for again in
// the run, and its sprites stay blank. Main thread only.
class SpriteAtlasManager {
 public:
  using AtlasCallback = std::function<void(SpriteAtlas*)>;

  // (atlas tag, callback); handlers are asked one after the other, and the first atlas handed back binds.
  static Event<const std::string&, const AtlasCallback&>& AtlasRequested();
  // Binds `atlas` under `tag`, in place of any atlas bound under it before.
  static void Register(const std::string& tag, SpriteAtlas& atlas);
  // The atlas bound under the tag, or null.
  static SpriteAtlas* Find(const std::string& tag);
  // Raises the requests due now; the frame loop calls it before each frame once a sprite waits.
  static void RequestPending();

 private:
  friend class Sprite;
  static void Wait(Sprite& sprite);
  static void Answer(const std::string& tag, SpriteAtlas* atlas);
  static bool Bind(Sprite& sprite, const SpriteAtlas& atlas);
};

}  // namespace platform
