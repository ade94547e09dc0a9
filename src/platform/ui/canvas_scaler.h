// Scales a root canvas with the screen: the canvas is laid out at its reference resolution and grows or shrinks with
// the screen, following the width, the height, or a mix of both by `matchWidthOrHeight` (0 the width, 1 the height),
// mixed on a logarithmic scale so that halving one side weighs the same as doubling the other. Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class CanvasScaler : public Behaviour {
  HRX_OBJECT(CanvasScaler, Behaviour, "platform::CanvasScaler")

 public:
  static void Describe(Type<CanvasScaler>& type);

  Vector2 referenceResolution{720, 1280};
  float matchWidthOrHeight = 0;

  // The scale factor of a screen of that size.
  float ScaleFor(Vector2 screen) const;
  // Width over height of the reference resolution.
  float ReferenceAspect() const;
  // Sets the canvas's scale factor for the screen now.
  void Apply();

 private:
  void OnEnable() override { Apply(); }
  void OnLateFrame() override { Apply(); }
};

}  // namespace platform
