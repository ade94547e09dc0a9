// Clips the children of its object to the shape of its graphic (through the stencil buffer, so masks nest and follow
// a sprite's transparent pixels). Children outside the shape neither draw nor receive pointer events.
#pragma once

#include "platform/ui/graphic.h"

namespace platform {

class Mask : public Behaviour {
  HRX_OBJECT(Mask, Behaviour, "platform::Mask")

 public:
  static void Describe(Type<Mask>& type);

  bool showMaskGraphic = true;

  // Active, enabled and with an enabled graphic on its object.
  bool IsMasking() const;
};

}  // namespace platform
