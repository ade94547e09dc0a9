// Takes pictures of scene objects off screen: an orthographic camera on the "RenderToTexture" layer renders the
// object alone, from above or from the front, into a render texture, optionally lit by a light of its own and
// followed by a replacement-shader pass. The object is moved onto that layer only while it is drawn.
//
// The renderer owns its root object "RenderObjectToTexture" with the camera (unless one was given), the replacement
// camera and the light, and its own texture; OnDestroy gives them up. Main thread only; Render draws at once.
#pragma once

#include <cstdint>

#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class RenderObjectToTexture {
 public:
  static constexpr const char* kLayerName = "RenderToTexture";
  static constexpr const char* kReplacementShaderName = "Vellorn/ReplacementShader";

  // Without a camera, makes the child "Camera" and destroys it with the renderer.
  RenderObjectToTexture(platform::Camera* camera, platform::Transform* parent);
  RenderObjectToTexture(const RenderObjectToTexture&) = delete;
  RenderObjectToTexture& operator=(const RenderObjectToTexture&) = delete;

  // Draws the object into customRenderTexture, or into the renderer's own texture without one, and returns the
  // texture drawn into. Override bounds of zero extents mean the object's own bounds where it stands. Bounds with no
  // width or no height draw nothing (the texture is cleared to transparent).
  platform::RenderTexture* Render(platform::SceneObject* obj, bool renderFront, float cameraExtraDistance,
                                  platform::RenderTexture* customRenderTexture, bool hasLight,
                                  bool useReplacementCamera, const platform::Bounds& overrideBounds);
  void OnDestroy(bool isEditor);

  int textureSize() const { return mTextureSize; }
  platform::SceneObject* root() const { return mRoot.Get(); }
  platform::Camera* camera() const { return mCamera.Get(); }
  platform::Camera* replacementCamera() const { return mReplacementCamera.Get(); }
  platform::Light* light() const { return mLight.Get(); }
  bool destroyCamera() const { return mDestroyCamera; }

  // The scene layer the pictures are taken on; named on first use when the app has not named it.
  static int RenderLayer();

 private:
  void MakeLight();
  void EndRender(platform::Camera& camera, bool hasLight);
  platform::RenderTexture& OwnTexture(int size);

  platform::Handle<platform::SceneObject> mRoot;
  platform::Handle<platform::Camera> mCamera;
  bool mDestroyCamera = false;
  platform::Handle<platform::Camera> mReplacementCamera;
  platform::Handle<platform::Light> mLight;
  int mTextureSize = 1024;
  platform::Handle<platform::RenderTexture> mRenderTexture;
};

}  // namespace HRX::Map
