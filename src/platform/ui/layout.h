// Layout helpers of the UI: the sizes an element would like (a layout element), a fitter that sizes its rect to
// them, and a mesh effect that mirrors a graphic about the centre of its rect (for right-to-left layouts).
#pragma once

#include "platform/ui/graphic.h"

namespace platform {

// What a layout asks of an element: its preferred size in canvas units, and optionally its minimum and flexible
// sizes (-1: no answer) and a priority: among the elements of one object the answers of the highest priority that
// answers at all count.
struct LayoutElement {
  virtual ~LayoutElement() = default;
  virtual float PreferredWidth() const = 0;
  virtual float PreferredHeight() const = 0;
  virtual float MinWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float FlexibleHeight() const { return -1; }
  virtual int LayoutPriority() const { return 0; }
};

// The sizes a layout gives an object from all of its active layout elements: per axis, the preferred size is at
// least the minimum one; an object without elements answers 0.
class LayoutUtility {
 public:
  static float GetMinSize(const SceneObject& object, int axis);
  static float GetPreferredSize(const SceneObject& object, int axis);
  static float GetPreferredWidth(const SceneObject& object) { return GetPreferredSize(object, 0); }
  static float GetPreferredHeight(const SceneObject& object) { return GetPreferredSize(object, 1); }
};

// Sizes its rect along each axis to the preferred size of the layout element on the same object (unconstrained:
// leaves the axis alone). The rect follows in each late frame; SetLayoutImmediate rebuilds it at once.
class ContentSizeFitter : public Behaviour {
  HRX_OBJECT(ContentSizeFitter, Behaviour, "platform::ContentSizeFitter")

 public:
  enum class FitMode { kUnconstrained = 0, kPreferredSize = 2 };

  static void Describe(Type<ContentSizeFitter>& type);

  FitMode horizontalFit = FitMode::kUnconstrained;
  FitMode verticalFit = FitMode::kUnconstrained;

  // Width first, so that a wrapping text's preferred height is measured at its new width.
  void SetLayoutImmediate();

 protected:
  void OnLateFrame() override { SetLayoutImmediate(); }
};

// Mirrors the graphic's vertices about the centre of its rect, horizontally and/or vertically.
class MeshMirror : public Behaviour, public MeshEffect {
  HRX_OBJECT(MeshMirror, Behaviour, "platform::MeshMirror")

 public:
  static void Describe(Type<MeshMirror>& type);

  bool horizontal = true;
  bool vertical = false;

  void ModifyMesh(VertexHelper& mesh, const Graphic& graphic) const override;
};

}  // namespace platform
