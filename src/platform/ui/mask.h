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

// Clips the children of its object to its rect, with or without a graphic of its own (a rect without one gets an
// invisible clip shape that catches no pointers).
class RectMask2D : public Mask {
  HRX_OBJECT(RectMask2D, Mask, "platform::RectMask2D")

 protected:
  void OnCreate() override;
};

// The rect of a RectMask2D that has no graphic: only writes the clip (its mask hides it) and catches no pointers.
class RectClipShape : public Graphic {
  HRX_OBJECT(RectClipShape, Graphic, "platform::RectClipShape")

 public:
  RectClipShape() { raycastTarget = false; }
};

}  // namespace platform
