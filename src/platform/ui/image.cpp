/*
 * Turns sprites and raw textures into quads over the element's rect, coloured by VertexColor.
 * Image::PopulateMesh takes one of three paths: a plain quad without a sprite, one textured quad
 * for a simple or borderless sprite, or up to nine for a sliced one. RawImage maps `uvRect` of its
 * texture over the whole rect. Both SetNativeSize methods change the rect itself and do nothing
 * without a picture or a UI rect.
 */
#include "platform/ui/image.h"

#include <algorithm>

namespace platform {

HRX_REGISTER(Image);
HRX_REGISTER(RawImage);

namespace {

// The rect shrunk to the sprite's aspect ratio, centred by the pivot.
Rect KeepAspect(Rect r, Vector2 size, Vector2 pivot) {
  // Empty sizes come back unchanged, which also keeps the divisions below off zero.
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float want = size.x / size.y;
  const float have = r.width / r.height;
  // A 200 by 100 rect for a 50 by 50 sprite becomes 100 wide, and a pivot x of 0.5 moves it right
  // by 50.
  if (have > want) {
    const float w = r.height * want;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / want;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

}  // namespace

void Image::Describe(Type<Image>& type) {
  type.Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter);
}

Texture* Image::MainTexture() const {
  const Sprite* s = sprite.Get();
  return s ? s->GetTexture() : nullptr;
}

void Image::PopulateMesh(VertexHelper& mesh) const {
  const UiRect* rect = RectTransform();
  if (!rect) return;
  Rect area = rect->LocalRect();
  const Color32 c = VertexColor();
  const Sprite* s = sprite.Get();
  if (!s) {
    mesh.AddQuad(area, {0, 0, 1, 1}, c);
    return;
  }
  if (s->WaitsForAtlas()) return;  // nothing to show until its atlas is bound
  const Rect uv = s->UvRect();
  if (type == ImageType::kSimple || !s->HasBorder()) {
    if (preserveAspect) area = KeepAspect(area, s->Area().Size(), rect->Pivot());
    mesh.AddQuad(area, uv, c);
    return;
  }
  // Nine pieces: the borders keep their pixel size (shrunk together when the rect is smaller than both borders).
  const Vector4 border = s->Border();  // left, bottom, right, top
  const Vector2 size = s->Area().Size();
  float left = border.x;
  float right = border.z;
  float bottom = border.y;
  float top = border.w;
  // Borders of 20 and 30 in a rect 25 wide get k = 0.5 and become 10 and 15, which leaves the
  // middle column no width.
  if (left + right > area.width && left + right > 0) {
    const float k = area.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > area.height && bottom + top > 0) {
    const float k = area.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {area.x, area.x + left, area.xMax() - right, area.xMax()};
  const float ys[4] = {area.y, area.y + bottom, area.yMax() - top, area.yMax()};
  // The texture is cut by the unshrunk border, so a squeezed border still shows its whole strip:
  // 20 pixels of a 100 pixel sprite end at 0.2 of the uv width.
  const float us[4] = {uv.x, uv.x + uv.width * border.x / size.x, uv.xMax() - uv.width * border.z / size.x, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + uv.height * border.y / size.y, uv.yMax() - uv.height * border.w / size.y,
                       uv.yMax()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      // Skips columns and rows without extent, such as a border of 0 or a middle squeezed out.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      mesh.AddQuad({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                   {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}, c);
    }
  }
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.Get();
  UiRect* rect = RectTransform();
  if (!s || !rect) return;
  // With both anchors on one point the size delta is the full size, not an addition to the span
  // between them.
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta(s->Area().Size());
}

void RawImage::Describe(Type<RawImage>& type) { type.Field("texture", &RawImage::texture); }

void RawImage::PopulateMesh(VertexHelper& mesh) const {
  const UiRect* rect = RectTransform();
  if (!rect) return;
  mesh.AddQuad(rect->LocalRect(), uvRect, VertexColor());
}

void RawImage::SetNativeSize() {
  const Texture* t = texture.Get();
  UiRect* rect = RectTransform();
  if (!t || !rect) return;
  rect->SetAnchorMax(rect->AnchorMin());
  // A 256 by 128 texture with a uvRect 0.5 wide and 1 high gives 128 by 128.
  rect->SetSizeDelta({std::round(t->Width() * uvRect.width), std::round(t->Height() * uvRect.height)});
}

}  // namespace platform
