/*
 * Draws a single object into a texture with an orthographic camera that is switched on only for
 * the drawing. The constructor sets the camera up; Render frames the object's bounds, moves the
 * object to the one layer this camera sees, draws it, then restores the layers and switches camera
 * and light off. The light and a texture of its own are made when first needed. After OnDestroy
 * the camera handle is empty and Render raises MissingObject.
 */
#include "map/core/model/render_object_to_texture.h"

#include "map/core/layer_helper.h"
#include "map/core/model/model_template_render_to_texture.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/scene/layers.h"

namespace HRX::Map {
namespace {

constexpr int kFirstUserLayer = 6;
constexpr int kLayerCount = 32;
constexpr int kOwnTextureDepth = 24;
constexpr float kNearClip = 0.1f;
constexpr float kFarClip = 100000;
constexpr float kCameraDepth = 1;
constexpr float kEmptyExtentsSqr = 1e-10f;
constexpr const char* kReplacementTag = "RenderType";

// The warm light of the pictures: colour, place and the rotation of the Euler angles (1.164187, -0.982952,
// 0.29127797) radians.
const platform::Color kLightColor{233 / 255.0f, 212 / 255.0f, 166 / 255.0f, 1};
const platform::Vector3 kLightPosition{424.6f, 10.6f, 63.9f};
const platform::Vector3 kLightEulerRadians{1.164187f, -0.982952f, 0.29127797f};

platform::Camera& MakeCamera(const char* name, platform::Transform& parent) {
  platform::SceneObject& object = platform::SceneObject::Create(name, &parent);
  return object.AddComponent<platform::Camera>();
}

// The squared length is compared, so extents shorter than 1e-5 count as empty. A flat box does
// not: (0.5, 0, 0.5) gives 0.5.
bool IsEmpty(const platform::Bounds& bounds) {
  const platform::Vector3 e = bounds.extents;
  return e.x * e.x + e.y * e.y + e.z * e.z < kEmptyExtentsSqr;
}

// Clears the whole picture to transparent black: the camera draws nothing into it and keeps its own settings.
void ClearTexture(platform::Camera& camera, platform::RenderTexture& texture) {
  const std::uint32_t mask = camera.cullingMask;
  const platform::CameraClear flags = camera.clearFlags;
  const platform::Color background = camera.backgroundColor;
  const platform::Rect rect = camera.rect;
  const platform::Handle<platform::RenderTexture> target = camera.targetTexture;
  // With no layer in the mask, Render does the clear alone; the full rect makes it reach the whole
  // texture.
  camera.cullingMask = 0;
  camera.clearFlags = platform::CameraClear::kSolidColor;
  camera.backgroundColor = {0, 0, 0, 0};
  camera.rect = {0, 0, 1, 1};
  camera.targetTexture = &texture;
  camera.Render();
  camera.cullingMask = mask;
  camera.clearFlags = flags;
  camera.backgroundColor = background;
  camera.rect = rect;
  camera.targetTexture = target;
}

}  // namespace

// The layer is found by name, so later calls and other renderers share it. If 6 and 7 are named
// and 8 is not, 8 takes the name; if 6 to 31 are all taken, it raises.
int RenderObjectToTexture::RenderLayer() {
  const int layer = platform::Layers::NameToLayer(kLayerName);
  if (layer >= 0) return layer;
  for (int free = kFirstUserLayer; free < kLayerCount; ++free) {
    if (!platform::Layers::LayerToName(free).empty()) continue;
    platform::Layers::SetName(free, kLayerName);
    return free;
  }
  throw platform::Error("no scene layer is free for the \"RenderToTexture\" layer");
}

RenderObjectToTexture::RenderObjectToTexture(platform::Camera* camera, platform::Transform* parent) {
  platform::SceneObject& rootObject = platform::SceneObject::Create("RenderObjectToTexture", parent);
  mRoot = rootObject;
  // A camera passed in is set up below like an own one, losing its previous settings, but stays
  // its owner's: only mDestroyCamera lets OnDestroy destroy it.
  if (!camera) {
    camera = &MakeCamera("Camera", rootObject.Transform());
    mDestroyCamera = true;
  }
  mCamera = camera;
  camera->cullingMask = 1u << RenderLayer();
  camera->orthographic = true;
  camera->clearFlags = platform::CameraClear::kSolidColor;
  // Alpha 0 where nothing is drawn lets the impostor's premultiplied blending leave the ground
  // visible there.
  camera->backgroundColor = {0, 0, 0, 0};
  camera->nearClipPlane = kNearClip;
  camera->farClipPlane = kFarClip;
  camera->depth = kCameraDepth;
  camera->SetEnabled(false);

  platform::Camera& replacement = MakeCamera("Replacement Camera", rootObject.Transform());
  replacement.SetEnabled(false);
  mReplacementCamera = replacement;
}

void RenderObjectToTexture::MakeLight() {
  if (mLight) return;
  platform::SceneObject* rootObject = mRoot.Get();
  if (!rootObject) throw platform::MissingObject("the picture renderer has been destroyed");
  platform::SceneObject& object = platform::SceneObject::Create("Light", &rootObject->Transform());
  object.Transform().SetPosition(kLightPosition);
  // The constants are in radians and Euler takes degrees; 1.164187 becomes about 66.7.
  object.Transform().SetRotation(platform::Euler(kLightEulerRadians * platform::kRad2Deg));
  platform::Light& light = object.AddComponent<platform::Light>();
  light.kind = platform::LightKind::kDirectional;
  light.color = kLightColor;
  light.cullingMask = 1u << RenderLayer();
  mLight = light;
}

// Keeps one square texture for renders without a custom one, so the next such render overwrites
// the picture returned before, and a changed size releases it.
platform::RenderTexture& RenderObjectToTexture::OwnTexture(int size) {
  platform::RenderTexture* own = mRenderTexture.Get();
  if (own && own->Width() == size && own->Height() == size) return *own;
  if (own) platform::AssetStore::Release(own);
  own = &platform::RenderTexture::Create(size, size, kOwnTextureDepth, "RenderObjectToTexture");
  mRenderTexture = own;
  return *own;
}

platform::RenderTexture* RenderObjectToTexture::Render(platform::SceneObject* obj, bool renderFront,
                                                       float cameraExtraDistance,
                                                       platform::RenderTexture* customRenderTexture, bool hasLight,
                                                       bool useReplacementCamera,
                                                       const platform::Bounds& overrideBounds) {
  platform::Camera* camera = mCamera.Get();
  if (!obj || !camera) throw platform::MissingObject("nothing to draw, or the picture camera is gone");
  if (hasLight) {
    MakeLight();
    mLight->SetEnabled(true);
  }
  camera->Owner().SetActive(true);
  camera->SetEnabled(true);

  const platform::Bounds bounds =
      IsEmpty(overrideBounds) ? GameObjectBoundsCalculator::CalculateBounds(obj, false) : overrideBounds;
  const float width = 2 * bounds.extents.x;
  const float height = 2 * (renderFront ? bounds.extents.y : bounds.extents.z);

  platform::RenderTexture& texture = customRenderTexture ? *customRenderTexture : OwnTexture(mTextureSize);
  // With a repeating wrap, filtering at an edge would mix in texels from the opposite side.
  texture.SetWrap(platform::WrapMode::kClamp);

  // Guards the division below. A box without width or height gets a cleared picture, so a reused
  // texture does not keep its old one.
  if (width > 0 && height > 0) {
    // orthographicSize is half the view height. Seen from above, extents (3, 2, 1.5) give width 6
    // and height 3, so size 1.5 and aspect 2.
    camera->orthographicSize = height / 2;
    camera->SetAspect(width / height);
    const platform::Vector3 axis = renderFront ? platform::vec::kForward : platform::vec::kUp;
    // Distance does not change the scale in an orthographic view, but it must clear the object: at
    // 40, parts more than 39.9 above the centre fall before the near plane.
    camera->Transform().SetPosition(bounds.center + cameraExtraDistance * axis);
    // Looking straight down, the up axis is parallel to the view and cannot fix the roll, so
    // forward takes its place.
    camera->Transform().LookAt(bounds.center, renderFront ? platform::vec::kUp : platform::vec::kForward);

    LayerHelper::BeginSetLayerRecursively(*obj, RenderLayer());
    try {
      camera->targetTexture = &texture;
      camera->Render();
      if (useReplacementCamera) {
        // The content may bring its own replacement shader; the built-in one stands in when it does not.
        ModelTemplateRenderToTextureGameObjectManager::RegisterShaders();
        platform::Camera& replacement = *mReplacementCamera;
        replacement.CopySettingsFrom(*camera);
        // Set after the copy, which would overwrite it; clearing here would wipe the first pass.
        replacement.clearFlags = platform::CameraClear::kNothing;
        replacement.RenderWithShader(*platform::Shader::Find(kReplacementShaderName), kReplacementTag);
      }
    } catch (...) {
      // A failed drawing must not leave the object on the picture layer, out of every other camera's sight.
      LayerHelper::RestoreLayerRecursively(*obj);
      EndRender(*camera, hasLight);
      throw;
    }
    LayerHelper::RestoreLayerRecursively(*obj);
  } else {
    ClearTexture(*camera, texture);
  }
  EndRender(*camera, hasLight);
  return &texture;
}

// The owner is switched off too, so the whole object of a camera passed in stays inactive after a
// drawing.
void RenderObjectToTexture::EndRender(platform::Camera& camera, bool hasLight) {
  camera.SetEnabled(false);
  camera.Owner().SetActive(false);
  if (hasLight && mLight) mLight->SetEnabled(false);
}

void RenderObjectToTexture::OnDestroy(bool isEditor) {
  if (platform::RenderTexture* own = mRenderTexture.Get()) {
    if (isEditor) {
      platform::AssetStore::ReleaseImmediate(own);
    } else {
      platform::AssetStore::Release(own);
    }
  }
  mRenderTexture = {};
  // The replacement camera and the light are children of the root and go with it; a custom texture
  // given to Render is not touched.
  platform::SceneObject::Destroy(mRoot.Get());
  mRoot = {};
  if (mDestroyCamera) {
    if (platform::Camera* camera = mCamera.Get()) platform::SceneObject::Destroy(&camera->Owner());
  }
  mCamera = {};
  mReplacementCamera = {};
  mLight = {};
}

}  // namespace HRX::Map
