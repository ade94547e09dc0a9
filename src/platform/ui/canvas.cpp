/*
 * Sizes and places canvases and the UI rects below them. Canvas::LayOut runs Place for the canvas
 * first and then walks down its children, so anchors are applied against a parent that already has
 * its size. Place writes only to a root canvas in one of the two screen modes; world and nested
 * canvases keep the transform they have.
 */
#include "platform/ui/canvas.h"

#include "platform/render/display.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/ui/keyboard_view.h"
#include "platform/ui/ui_system.h"

namespace platform {

HRX_REGISTER(Canvas);
HRX_REGISTER(CanvasGroup);

namespace {

void ApplyAll(Transform& t) {
  for (Transform* child : t.Children()) {
    // Parents come before their children. A child that is not a UI rect is left as it is, but the
    // rects below it are still reached.
    if (child->IsUiRect()) static_cast<UiRect*>(child)->ApplyAnchors();
    ApplyAll(*child);
  }
}

}  // namespace

void Canvas::Describe(Type<Canvas>& type) {
  type.Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleFactor", &Canvas::scaleFactor);
}

void CanvasGroup::Describe(Type<CanvasGroup>& type) {
  type.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Canvas::OnEnable() {
  ui_detail::EnableDrawing();
  EventSystem::Enable();
  KeyboardView::Enable();
}

bool Canvas::IsRootCanvas() const {
  for (platform::Transform* t = Transform().Parent(); t; t = t->Parent()) {
    // A canvas above that is not enabled does not count, so this one then acts as the root.
    if (auto* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) return false;
  }
  return true;
}

Camera* Canvas::EventCamera() const {
  if (renderMode == RenderMode::kScreenSpaceOverlay) return nullptr;
  if (Camera* c = worldCamera.Get(); c && c->IsActiveAndEnabled()) return c;
  return renderMode == RenderMode::kWorldSpace ? Camera::Main() : nullptr;
}

void Canvas::LayOut() {
  Place();
  ApplyAll(Transform());
}

void Canvas::Place() {
  platform::Transform& t = Transform();
  // The scale is a divisor below, so zero or a negative value falls back to 1.
  const float scale = scaleFactor > 0 ? scaleFactor : 1;
  Camera* camera = EventCamera();
  if (IsRootCanvas() && t.IsUiRect() && renderMode != RenderMode::kWorldSpace) {
    auto& rect = static_cast<UiRect&>(t);
    // A screen-camera canvas whose camera is missing or inactive also comes here, and so fills the
    // screen in pixels.
    if (!camera) {
      const Vector2 screen{float(Screen::Width()), float(Screen::Height())};
      rect.SetPivot({0.5f, 0.5f});
      // At 1080x1920 with scale 1.5 the canvas measures 720x1280 units, and the local scale of 1.5
      // brings it back to 1080x1920 pixels.
      rect.SetSizeDelta(screen / scale);
      t.SetPosition({screen.x / 2, screen.y / 2, 0});
      t.SetRotation(IdentityQuaternion());
      t.SetLocalScale({scale, scale, scale});
    } else {
      // Fills the camera's view at the plane distance, one canvas unit being 1 / scale pixels.
      const platform::Rect pixels = camera->PixelRect();
      // The world height in view at the plane: for a 60 degree field of view at distance 100 it is
      // 2 * 100 * tan(30°), about 115.5.
      const float worldHeight = camera->orthographic ? 2 * camera->orthographicSize
                                                     : 2 * planeDistance * std::tan(camera->fieldOfView * kDeg2Rad / 2);
      const float perPixel = pixels.height > 0 ? worldHeight / pixels.height : 1;
      const platform::Transform& eye = camera->Transform();
      rect.SetPivot({0.5f, 0.5f});
      rect.SetSizeDelta(pixels.Size() / scale);
      t.SetPosition(eye.Position() + eye.Forward() * planeDistance);
      t.SetRotation(eye.Rotation());
      const float s = perPixel * scale;
      t.SetLocalScale({s, s, s});
    }
  }
}

SceneObject& CreateUiObject(std::string name, Transform* parent) {
  SceneObject& o = SceneObject::CreateUi(std::move(name), parent);
  auto& rect = static_cast<UiRect&>(o.Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  rect.ApplyAnchors();
  return o;
}

Canvas& CreateCanvas(std::string name, RenderMode mode) {
  SceneObject& o = SceneObject::CreateUi(std::move(name));
  auto& canvas = o.AddComponent<Canvas>();
  // The mode must be set before LayOut, which chooses the placement by it.
  canvas.renderMode = mode;
  canvas.LayOut();
  return canvas;
}

}  // namespace platform
