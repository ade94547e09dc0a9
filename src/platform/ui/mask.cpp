#include "platform/ui/mask.h"

namespace platform {

HRX_REGISTER(Mask);

void Mask::Describe(Type<Mask>& type) { type.Field("showMaskGraphic", &Mask::showMaskGraphic); }

bool Mask::IsMasking() const {
  if (!IsActiveAndEnabled()) return false;
  const Graphic* g = GetComponent<Graphic>();
  return g && g->IsActiveAndEnabled();
}

}  // namespace platform
