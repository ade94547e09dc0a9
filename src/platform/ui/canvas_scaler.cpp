/*
 * Derives the scale factor of a root screen canvas from the screen size, on enable and again in
 * each late frame, so a factor set by hand on that canvas is overwritten.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/render/display.h"
#include "platform/ui/canvas.h"

namespace platform {

HRX_REGISTER(CanvasScaler);

void CanvasScaler::Describe(Type<CanvasScaler>& type) {
  type.Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
  // A side of zero or less has no finite logarithm, so the scale stays 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  // For a 720x1280 reference on a 1440x1280 screen, byWidth is 1 and byHeight 0; a match of 0.5
  // gives 2^0.5, about 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float CanvasScaler::ReferenceAspect() const {
  return referenceResolution.y > 0 ? referenceResolution.x / referenceResolution.y : 1;
}

void CanvasScaler::Apply() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->IsRootCanvas() || canvas->renderMode == RenderMode::kWorldSpace) return;
  canvas->scaleFactor = ScaleFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

}  // namespace platform
