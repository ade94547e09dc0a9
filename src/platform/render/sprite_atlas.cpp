#include <algorithm>
#include <numeric>

#include "platform/core/error.h"
#include "platform/render/sprite.h"

namespace platform {

HRX_REGISTER(SpriteAtlas);

namespace {

constexpr int kMaxAtlasSide = 4096;

struct Placement {
  int x = 0;
  int y = 0;
};

// Shelf packing into a square of `side`; false when the pictures do not fit.
bool Place(const std::vector<SpriteAtlas::Entry>& entries, const std::vector<std::size_t>& order, int side, int padding,
           std::vector<Placement>& out) {
  int x = padding;
  int y = padding;
  int shelf = 0;
  for (std::size_t i : order) {
    const int w = entries[i].picture->Width();
    const int h = entries[i].picture->Height();
    if (x + w + padding > side) {
      x = padding;
      y += shelf + padding;
      shelf = 0;
    }
    if (x + w + padding > side || y + h + padding > side) return false;
    out[i] = {x, y};
    x += w + padding;
    shelf = std::max(shelf, h);
  }
  return true;
}

}  // namespace

SpriteAtlas& SpriteAtlas::Pack(std::string name, const std::vector<Entry>& entries, int padding) {
  for (const auto& e : entries) {
    if (!e.picture) throw Error("atlas entry " + e.name + " has no picture");
  }
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].picture->Height() > entries[b].picture->Height();
  });
  std::vector<Placement> placed(entries.size());
  int side = 64;
  while (!Place(entries, order, side, padding, placed)) {
    side *= 2;
    if (side > kMaxAtlasSide) throw Error("pictures do not fit into atlas " + name);
  }
  SpriteAtlas& atlas = MakeAsset<SpriteAtlas>(name);
  Texture& texture = Texture::Create(side, side, TextureFormat::kRGBA32, name);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Texture& picture = *entries[i].picture;
    texture.SetPixelBlock(placed[i].x, placed[i].y, picture.Width(), picture.Height(), picture.Pixels());
  }
  texture.Apply();
  atlas.texture_ = &texture;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Texture& picture = *entries[i].picture;
    Rect area{float(placed[i].x), float(placed[i].y), float(picture.Width()), float(picture.Height())};
    atlas.sprites_.push_back(&Sprite::Create(texture, area, {0.5f, 0.5f}, 100, entries[i].border, entries[i].name));
  }
  return atlas;
}

SpriteAtlas& SpriteAtlas::FromSprites(std::string path, Texture& texture, std::vector<Handle<Sprite>> sprites) {
  SpriteAtlas& atlas = MakeAsset<SpriteAtlas>(std::move(path));
  atlas.texture_ = &texture;
  atlas.sprites_ = std::move(sprites);
  return atlas;
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_) {
    if (Sprite* sprite = s.Get(); sprite && sprite->Name() == name) return sprite;
  }
  return nullptr;
}

}  // namespace platform
