// A canvas is the root of a UI: the elements below it are laid out by their rect transforms and drawn together,
// consecutive elements with the same material, texture and mask state in one draw call.
//   overlay       over everything, in screen pixels divided by the scale factor;
//   screen camera in front of a camera at `planeDistance`, filling its view, drawn after its scene;
//   world         placed by its own transform, drawn by every camera that sees its layer.
// Canvases draw in the order of `sortingOrder` within their kind; a canvas below another canvas belongs to that one.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace platform {

enum class RenderMode { kScreenSpaceOverlay, kScreenSpaceCamera, kWorldSpace };

class Canvas : public Behaviour {
  HRX_OBJECT(Canvas, Behaviour, "platform::Canvas")

 public:
  static void Describe(Type<Canvas>& type);

  RenderMode renderMode = RenderMode::kScreenSpaceOverlay;
  Handle<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;
  float scaleFactor = 1;

  // True for a canvas with no canvas above it.
  bool IsRootCanvas() const;
  // The camera its elements are seen through: none for an overlay (screen pixels are world units there), the world
  // camera for the others (the main camera for a world canvas without one).
  Camera* EventCamera() const;
  // Places the canvas for the current screen (overlay and screen camera) and its elements by their anchors.
  void LayOut();
  // Places the canvas alone; drawing and raycasts place the elements as they walk them.
  void Place();

 private:
  void OnEnable() override;
};

// Fades and switches off input for a subtree; groups multiply down the hierarchy.
class CanvasGroup : public Component {
  HRX_OBJECT(CanvasGroup, Component, "platform::CanvasGroup")

 public:
  static void Describe(Type<CanvasGroup>& type);

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Makes an object with a UiRect that fills its parent.
SceneObject& CreateUiObject(std::string name, Transform* parent);
// Makes a root canvas object of the kind given.
Canvas& CreateCanvas(std::string name, RenderMode mode = RenderMode::kScreenSpaceOverlay);

}  // namespace platform
