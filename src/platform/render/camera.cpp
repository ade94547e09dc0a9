/*
 * Turns camera settings into matrices, pixel areas and rays, and keeps the shared lists and
 * lighting values that rendering draws on. Cameras and lights add themselves to a list in OnEnable
 * and leave it in OnDisable; the lookups walk those lists, skip entries that are gone or inactive,
 * and return fresh vectors. Coordinates pass from world through viewport (0 to 1 across the
 * camera's area) to screen pixels and back, with z carrying the depth in front of the camera
 * throughout. Drawing itself is handed to RenderPipeline.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <functional>

#include "platform/core/run_local.h"
#include "platform/render/command_buffer.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/scene/scene.h"

namespace platform {

HRX_REGISTER(Camera);
HRX_REGISTER(Light);
HRX_REGISTER(Skybox);

namespace {

// The single store behind the RenderSettings getters and setters and the light lookups. The
// skybox, the custom reflection and the lights are held by handle, so readers must expect null
// from Get().
struct LightingState {
  Color ambient{0.35f, 0.37f, 0.42f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::kExponentialSquared;
  float fogStart = 0;
  float fogEnd = 300;
  float fogDensity = 0.01f;
  AmbientMode ambientMode = AmbientMode::kFlat;
  Color ambientSky{0.21f, 0.23f, 0.26f, 1};
  Color ambientEquator{0.11f, 0.12f, 0.13f, 1};
  Color ambientGround{0.05f, 0.04f, 0.03f, 1};
  Handle<Material> skybox;
  float reflectionIntensity = 1;
  DefaultReflectionMode reflectionMode = DefaultReflectionMode::kSkybox;
  Handle<Texture> customReflection;
  std::vector<Handle<Light>> lights;  // enabled ones, in the order enabled
};
RunLocal<LightingState> g_lighting;

// Cameras enlist while they are enabled, in the order enabled.
struct CameraList {
  std::vector<Handle<Camera>> enabled;
  Event<Camera&> beforeRender;
};
RunLocal<CameraList> g_cameras;

// Takes the item out of an enlisting list, along with handles whose object is gone, so dead
// entries do not pile up. The order of the rest stays, which matters because Light::Active and the
// depth ties in AllCameras depend on it.
template <typename T>
void Leave(std::vector<Handle<T>>& list, T* item) {
  std::erase_if(list, [&](const Handle<T>& h) { return !h || h.Get() == item; });
}

}  // namespace

void Camera::Describe(Type<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("cameraType", &Camera::cameraType)
      .Field("depthTextureMode", &Camera::depthTextureMode);
}

// One event serves all cameras; a listener tells them apart by the argument.
Event<Camera&>& Camera::BeforeRender() { return g_cameras->beforeRender; }

void Camera::AddCommandBuffer(CameraEvent, CommandBuffer& buffer) { beforeImageEffects_.emplace_back(&buffer); }

// Removes every entry for the buffer, so one added twice is gone after a single call. Entries
// whose buffer no longer exists go with it.
void Camera::RemoveCommandBuffer(CameraEvent, CommandBuffer& buffer) {
  std::erase_if(beforeImageEffects_, [&](const Handle<CommandBuffer>& h) { return !h || h.Get() == &buffer; });
}

void Camera::RemoveAllCommandBuffers() { beforeImageEffects_.clear(); }

std::vector<CommandBuffer*> Camera::GetCommandBuffers(CameraEvent) const {
  std::vector<CommandBuffer*> out;
  for (const auto& h : beforeImageEffects_) {
    // Buffers that are gone are left out of the result but stay in the list, since this method is
    // const.
    if (CommandBuffer* b = h.Get()) out.push_back(b);
  }
  return out;
}

void Light::Describe(Type<Light>& type) {
  type.Field("kind", &Light::kind)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("cullingMask", &Light::cullingMask);
}

AmbientMode RenderSettings::AmbientMode() { return g_lighting->ambientMode; }
// The parameter type is qualified because inside RenderSettings the plain name means the getter,
// which hides the enum. The other setters that take an enum do the same.
void RenderSettings::SetAmbientMode(platform::AmbientMode mode) { g_lighting->ambientMode = mode; }
Color RenderSettings::AmbientSkyColor() { return g_lighting->ambientSky; }
void RenderSettings::SetAmbientSkyColor(Color c) { g_lighting->ambientSky = c; }
Color RenderSettings::AmbientEquatorColor() { return g_lighting->ambientEquator; }
void RenderSettings::SetAmbientEquatorColor(Color c) { g_lighting->ambientEquator = c; }
Color RenderSettings::AmbientGroundColor() { return g_lighting->ambientGround; }
void RenderSettings::SetAmbientGroundColor(Color c) { g_lighting->ambientGround = c; }
Material* RenderSettings::Skybox() { return g_lighting->skybox.Get(); }
void RenderSettings::SetSkybox(Material* material) { g_lighting->skybox = material; }
float RenderSettings::ReflectionIntensity() { return g_lighting->reflectionIntensity; }
void RenderSettings::SetReflectionIntensity(float intensity) { g_lighting->reflectionIntensity = intensity; }
DefaultReflectionMode RenderSettings::DefaultReflectionMode() { return g_lighting->reflectionMode; }
void RenderSettings::SetDefaultReflectionMode(platform::DefaultReflectionMode mode) {
  g_lighting->reflectionMode = mode;
}
Texture* RenderSettings::CustomReflection() { return g_lighting->customReflection.Get(); }
void RenderSettings::SetCustomReflection(Texture* cube) { g_lighting->customReflection = cube; }
Color RenderSettings::AmbientLight() { return g_lighting->ambient; }
void RenderSettings::SetAmbientLight(Color c) { g_lighting->ambient = c; }
bool RenderSettings::Fog() { return g_lighting->fog; }
void RenderSettings::SetFog(bool on) { g_lighting->fog = on; }
Color RenderSettings::FogColor() { return g_lighting->fogColor; }
void RenderSettings::SetFogColor(Color c) { g_lighting->fogColor = c; }
FogMode RenderSettings::FogMode() { return g_lighting->fogMode; }
void RenderSettings::SetFogMode(platform::FogMode mode) { g_lighting->fogMode = mode; }
float RenderSettings::FogStartDistance() { return g_lighting->fogStart; }
void RenderSettings::SetFogStartDistance(float distance) { g_lighting->fogStart = distance; }
float RenderSettings::FogEndDistance() { return g_lighting->fogEnd; }
void RenderSettings::SetFogEndDistance(float distance) { g_lighting->fogEnd = distance; }
float RenderSettings::FogDensity() { return g_lighting->fogDensity; }
void RenderSettings::SetFogDensity(float density) { g_lighting->fogDensity = density; }

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (const auto& h : g_cameras->enabled) {
    if (Camera* c = h.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
  }
  // Lower depth comes first. The sort is stable so that cameras of equal depth keep the order in
  // which they were enabled: depths 1, 0, 1 give the second, the first, then the third.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

// With several tagged cameras the one of lowest depth wins, and the earliest enabled among equals.
// Null when no active camera has the tag. Each call builds and sorts the list again.
Camera* Camera::Main() {
  for (Camera* c : AllCameras()) {
    if (c->Owner().Tag() == "MainCamera") return c;
  }
  return nullptr;
}

Vector2 Camera::TargetSize() const {
  if (const RenderTexture* t = targetTexture.Get()) return {float(t->Width()), float(t->Height())};
  return {float(Screen::Width()), float(Screen::Height())};
}

// Clamps the corners rather than the size, so a rect hanging over an edge is cut, not shifted.
// With x -0.25 and width 1 on a target 800 wide, the corners become 0 and 0.75, giving 600 pixels
// from 0. A rect wholly outside comes out with no area.
Rect Camera::PixelRect() const {
  const Vector2 size = TargetSize();
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f);
  const float y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
  const float y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
  return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

// A positive aspect_ overrides the shape of the pixel area. An area without height gives 1, which
// avoids a division by zero.
float Camera::Aspect() const {
  if (aspect_ > 0) return aspect_;
  const Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    // The size is half the visible height: 5 at an aspect of 2 shows 10 units up and 20 across.
    const float h = orthographicSize;
    const float w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, Aspect(), nearClipPlane, farClipPlane);
}

Matrix4 Camera::WorldToCameraMatrix() const {
  const platform::Transform& t = Transform();
  // Built with unit scale, so scaling the camera's object does not distort the view.
  // ViewportToWorldPoint uses the same matrix uninverted; the two must stay in step.
  return glm::inverse(TRS(t.Position(), t.Rotation(), vec::kOne));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 view = MultiplyPoint(WorldToCameraMatrix(), world);
  const Vector4 clip = ProjectionMatrix() * Vector4(view, 1);
  // In perspective, w is the depth in front of the camera, so it is zero for a point in the
  // camera's own plane. Such a point has no projection and is reported at the centre.
  if (clip.w == 0) return {0.5f, 0.5f, view.z};
  return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, view.z};
}

// Undoes WorldToViewportPoint. Here z is the distance along the camera's forward axis, not along
// the ray to the point.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const float nx = viewport.x * 2 - 1;
  const float ny = viewport.y * 2 - 1;
  const float z = viewport.z;
  Vector3 view;
  if (orthographic) {
    view = {nx * orthographicSize * Aspect(), ny * orthographicSize, z};
  } else {
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad / 2);
    // The visible half-height grows with depth. At a 90 degree field of view, aspect 2 and z 10,
    // the viewport's right edge (nx = 1) lies 1 * 2 * 10 = 20 units to the side.
    view = {nx * tanHalf * Aspect() * z, ny * tanHalf * z, z};
  }
  return MultiplyPoint(TRS(Transform().Position(), Transform().Rotation(), vec::kOne), view);
}

// Pixels count from the target's corner, not the camera's: with an area starting at 400 and 400
// wide, pixel 600 gives 0.5. An axis without extent gives 0 instead of dividing by zero.
Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect r = PixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// The ray starts on the near plane, not at the camera. Orthographic rays all run parallel to the
// forward direction; in perspective the direction comes from a second point one unit deeper, which
// works even with a near plane of 0.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return {nearPoint, Transform().Forward()};
  const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1});
  return {nearPoint, Normalized(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() {
  RenderPipeline::Enable();
  // Goes to the back of the list, so a camera switched off and on again comes last among those of
  // equal depth.
  g_cameras->enabled.emplace_back(this);
}

void Camera::OnDisable() { Leave(g_cameras->enabled, this); }

void Light::OnEnable() { g_lighting->lights.emplace_back(this); }
void Light::OnDisable() { Leave(g_lighting->lights, this); }

// The light enabled longest among the active ones, or null when there is none.
Light* Light::Active() {
  for (const auto& h : g_lighting->lights) {
    if (Light* l = h.Get(); l && l->IsActiveAndEnabled()) return l;
  }
  return nullptr;
}

std::vector<Light*> Light::All() {
  std::vector<Light*> out;
  for (const auto& h : g_lighting->lights) {
    if (Light* l = h.Get(); l && l->IsActiveAndEnabled()) out.push_back(l);
  }
  return out;
}

std::vector<Light*> Light::Reaching(int layer) {
  std::vector<Light*> out;
  // Masking keeps the shift within 32 bits; layer 33 therefore tests the same bit as layer 1.
  const std::uint32_t bit = 1u << (layer & 31);
  for (const auto& h : g_lighting->lights) {
    if (Light* l = h.Get(); l && l->IsActiveAndEnabled() && (l->cullingMask & bit)) out.push_back(l);
  }
  return out;
}

void Camera::Render() {
  RenderPipeline::RenderCamera(*this);
  // Drawing the camera may leave another target bound, so the active render texture is bound again
  // for whatever is drawn next.
  BindRenderTarget(RenderTexture::Active());
}

void Camera::RenderWithShader(Shader& shader, std::string_view replacementTag) {
  RenderPipeline::RenderCamera(*this, &shader, replacementTag);
  BindRenderTarget(RenderTexture::Active());
}

void Camera::CopyFrom(const Component& source) {
  // A source that is not a Camera leaves the aspect override untouched.
  if (const auto* camera = dynamic_cast<const Camera*>(&source)) aspect_ = camera->aspect_;
}

void Camera::CopySettingsFrom(const Camera& other) {
  fieldOfView = other.fieldOfView;
  orthographic = other.orthographic;
  orthographicSize = other.orthographicSize;
  nearClipPlane = other.nearClipPlane;
  farClipPlane = other.farClipPlane;
  rect = other.rect;
  clearFlags = other.clearFlags;
  backgroundColor = other.backgroundColor;
  cullingMask = other.cullingMask;
  depth = other.depth;
  targetTexture = other.targetTexture;
  cameraType = other.cameraType;
  depthTextureMode = other.depthTextureMode;
  aspect_ = other.aspect_;
  // The viewpoint is copied too, as position and rotation. Scale is left alone, having no effect
  // on the view matrix, and command buffers stay with the camera they were added to.
  Transform().SetPosition(other.Transform().Position());
  Transform().SetRotation(other.Transform().Rotation());
}

}  // namespace platform
