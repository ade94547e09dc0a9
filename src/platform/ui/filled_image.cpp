/*
 * Draws one quad that covers `fillAmount` of the rect and cuts the sprite's uv rect by the same
 * share, so the picture is cropped rather than squeezed.
 */
#include "platform/ui/filled_image.h"

#include <algorithm>
#include <cmath>

namespace platform {

HRX_REGISTER(FilledImage);

void FilledImage::Describe(Type<FilledImage>& type) {
  type.Field("fillMethod", &FilledImage::fillMethod)
      .Field("fillOrigin", &FilledImage::fillOrigin)
      .Field("fillAmount", &FilledImage::fillAmount);
}

void FilledImage::PopulateMesh(VertexHelper& mesh) const {
  const UiRect* rect = RectTransform();
  if (!rect) return;
  const Sprite* s = sprite.Get();
  if (s && s->WaitsForAtlas()) return;  // nothing to show until its atlas is bound
  // NaN and both infinities count as 0 and draw nothing; finite values are clamped.
  const float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
  if (amount <= 0) return;
  const Rect area = rect->LocalRect();
  const Rect uv = s ? s->UvRect() : Rect{0, 0, 1, 1};
  Rect shown = area;
  Rect shownUv = uv;
  if (fillMethod == FillMethod::kHorizontal) {
    shown.width *= amount;
    shownUv.width *= amount;
    // The far edge stays put: x -50, width 200 and amount 0.25 give width 50 at x 100, and uv 0 to
    // 1 becomes 0.75 to 1.
    if (fillOrigin == 1) {
      shown.x = area.xMax() - shown.width;
      shownUv.x = uv.xMax() - shownUv.width;
    }
  } else {
    shown.height *= amount;
    shownUv.height *= amount;
    if (fillOrigin == 1) {
      shown.y = area.yMax() - shown.height;
      shownUv.y = uv.yMax() - shownUv.height;
    }
  }
  mesh.AddQuad(shown, shownUv, VertexColor());
}

}  // namespace platform
