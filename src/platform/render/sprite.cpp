/*
 * Makes sprites either complete from a texture or as named placeholders for an atlas to fill, and
 * turns their pixel areas into texture coordinates.
 */
#include "platform/render/sprite.h"

namespace platform {

HRX_REGISTER(Sprite);

Sprite& Sprite::Create(Texture& texture, Rect area, Vector2 pivot, float pixelsPerUnit, Vector4 border,
                       std::string name) {
  Sprite& sprite = MakeAsset<Sprite>(name.empty() ? texture.Name() : std::move(name));
  sprite.texture_ = &texture;
  sprite.area_ = area;
  sprite.pivot_ = pivot;
  sprite.pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  sprite.border_ = border;
  return sprite;
}

Sprite& Sprite::CreateLateBound(std::string atlasTag, std::string spriteName, std::string path) {
  Sprite& sprite = MakeAsset<Sprite>(path.empty() ? spriteName : std::move(path));
  sprite.atlasTag_ = std::move(atlasTag);
  sprite.atlasSpriteName_ = std::move(spriteName);
  sprite.area_ = {0, 0, 0, 0};
  // Stays last: Wait may bind at once, and setting the area afterwards would wipe the atlas's.
  SpriteAtlasManager::Wait(sprite);
  return sprite;
}

Rect Sprite::UvRect() const {
  const Texture* t = texture_.Get();
  if (!t || t->Width() == 0 || t->Height() == 0) return {0, 0, 1, 1};
  const float w = float(t->Width());
  const float h = float(t->Height());
  // In a texture 256 wide, x = 64 and width = 32 give 0.25 and 0.125.
  return {area_.x / w, area_.y / h, area_.width / w, area_.height / h};
}

}  // namespace platform
