/*
 * Decides when a mask is in force and gives a rect mask a shape to clip with.
 */
#include "platform/ui/mask.h"

namespace platform {

HRX_REGISTER(Mask);
HRX_REGISTER(RectMask2D);
HRX_REGISTER(RectClipShape);

void Mask::Describe(Type<Mask>& type) { type.Field("showMaskGraphic", &Mask::showMaskGraphic); }

bool Mask::IsMasking() const {
  if (!IsActiveAndEnabled()) return false;
  const Graphic* g = GetComponent<Graphic>();
  return g && g->IsActiveAndEnabled();
}

void RectMask2D::OnCreate() {
  Mask::OnCreate();
  // The object's own graphic, when there is one, serves as the shape.
  if (GetComponent<Graphic>()) return;
  Owner().AddComponent<RectClipShape>();
  showMaskGraphic = false;
}

}  // namespace platform
