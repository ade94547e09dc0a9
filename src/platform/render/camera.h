// A camera draws the renderers of the layers in its culling mask into its target (the screen when it has none),
// within its viewport, in the order of its depth. The conversions between world, viewport (0 to 1 across the view)
// and screen points (pixels from the bottom-left corner; z is the distance in front of the camera) live here too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace platform {

// kSkybox draws the material of the camera's Skybox behind everything (the background colour without one).
enum class CameraClear { kSolidColor, kDepth, kNothing, kSkybox };

// A behaviour on a camera's scene object that reworks the camera's picture: one that derives from ImageEffect, or
// one whose type overrides Behaviour::OnRenderImage. While one is active and enabled there, the camera draws into a
// picture of its own; then each effect, in the order of the object's components, gets the picture so far as `source`
// and draws its result into `destination`: the next effect's source, or at the last the camera's target (null for the
// screen). An effect that draws nothing leaves its destination black.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;
};

class CommandBuffer;

// What a camera is for; tools and relays skip the kinds that do not show the game (previews, reflections).
enum class CameraType : std::int32_t { kGame = 1, kSceneView = 2, kPreview = 4, kVR = 8, kReflection = 16 };
// Pictures a camera makes for shaders beside its own, as flags. With kDepth set, before the camera draws, the depth of
// its mesh renderers (distance along the view from the near to the far plane, 0 to 1, as a 24-bit number in RGB, high
// byte in red, which shaders read back as dot(rgb * 255, vec3(65536, 256, 1)) / 16777215) is drawn into a picture that
// shaders read as the global texture "_CameraDepthTexture"; white stands for the far plane.
enum DepthTextureMode : std::uint32_t { kDepthTextureNone = 0, kDepthTextureDepth = 1, kDepthTextureDepthNormals = 2 };
// Where in a camera's drawing its command buffers run.
enum class CameraEvent : std::int32_t { kBeforeImageEffects = 0 };

// A camera draws in this order: the run-wide BeforeRender event, OnWillRenderObject on the objects of the renderers it
// sees (in its culling mask and view), OnPreRender on its own object, the scene, its command buffers, OnRenderObject on
// the objects of the renderers it saw, OnPostRender on its object, and then its image effects. After the frame's
// cameras, the objects whose renderers came into or went out of every camera's view hear OnBecameVisible or
// OnBecameInvisible.
class Camera : public Behaviour {
  HRX_OBJECT(Camera, Behaviour, "platform::Camera")

 public:
  static void Describe(Type<Camera>& type);

  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Rect rect{0, 0, 1, 1};  // the viewport as fractions of the target
  CameraClear clearFlags = CameraClear::kSolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  std::uint32_t cullingMask = 0xffffffffu;
  float depth = 0;  // cameras draw from low to high depth
  Handle<RenderTexture> targetTexture;
  CameraType cameraType = CameraType::kGame;
  std::uint32_t depthTextureMode = kDepthTextureNone;  // DepthTextureMode flags

  // Raised for every camera before it draws (the frame's cameras, captures and Render() alike).
  static Event<Camera&>& BeforeRender();

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* Main();
  // Enabled cameras in drawing order.
  static std::vector<Camera*> AllCameras();

  // The viewport in pixels of the target.
  Rect PixelRect() const;
  // Width over height: the viewport's, unless one was set.
  float Aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0; }
  Matrix4 ProjectionMatrix() const;
  Matrix4 WorldToCameraMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // Draws the camera now into its target (the way a capture does).
  void Render();
  // Draws the camera now with `shader` in place of the shaders whose value of the tag `replacementTag` matches the
  // shader's own (every mesh renderer's for an empty tag); the rest is not drawn.
  void RenderWithShader(Shader& shader, std::string_view replacementTag);
  // Takes the other camera's settings and its place in the world: projection, clip planes, viewport, clearing,
  // mask, depth and target.
  void CopySettingsFrom(const Camera& other);

  // Command buffers run at their event each time the camera draws, in the order added; the camera holds them by
  // handle, so a destroyed one drops out.
  void AddCommandBuffer(CameraEvent event, CommandBuffer& buffer);
  void RemoveCommandBuffer(CameraEvent event, CommandBuffer& buffer);
  void RemoveAllCommandBuffers();
  std::vector<CommandBuffer*> GetCommandBuffers(CameraEvent event) const;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void CopyFrom(const Component& source) override;
  Vector2 TargetSize() const;

  float aspect_ = 0;  // 0: the viewport's
  std::vector<Handle<CommandBuffer>> beforeImageEffects_;
};

// The sky a camera draws behind its scene when it clears with kSkybox. The built-in "Skybox/Gradient" shader blends
// _SkyColor above, _HorizonColor at and _GroundColor below the horizon by the view direction.
class Skybox : public Behaviour {
  HRX_OBJECT(Skybox, Behaviour, "platform::Skybox")

 public:
  static void Describe(Type<Skybox>& type) { type.Field("material", &Skybox::material); }

  Handle<Material> material;
};

// Directional and point lights with the scene's ambient light. A light reaches the renderers on the layers of its
// culling mask. The lit shaders add up to kMaxLights directional lights that reach a renderer, in the order they were
// enabled, and up to QualitySettings::PixelLightCount() point lights (at most kMaxLights), those that light the
// renderer's centre most first. A point light fades from its full colour at its position to nothing at `range`.
// The first directional light that asks for shadows casts them, while QualitySettings::Shadows() allows them, onto
// the renderers that receive them within QualitySettings::ShadowDistance() of the camera, from a shadow map of
// QualitySettings::ShadowResolution() (256, 512, 1024 or 2048 texels square); soft shadows blur their edge over a few
// texels, and kHardOnly quality draws every shadow hard.
enum class LightKind { kDirectional, kPoint };
enum class LightShadows { kNone = 0, kHard = 1, kSoft = 2 };

class Light : public Behaviour {
  HRX_OBJECT(Light, Behaviour, "platform::Light")

 public:
  static void Describe(Type<Light>& type);

  LightKind kind = LightKind::kDirectional;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;  // point lights, world units
  LightShadows shadows = LightShadows::kNone;
  float shadowStrength = 1;                 // 0 to 1: how much of the light a shadow takes away
  std::uint32_t cullingMask = 0xffffffffu;  // layers it lights

  static constexpr int kMaxLights = 4;

  // The first light enabled in this run that is still enabled, or null.
  static Light* Active();
  // The enabled lights whose culling mask holds the layer, in the order enabled.
  static std::vector<Light*> Reaching(int layer);
  // Every enabled light, in the order enabled.
  static std::vector<Light*> All();

 private:
  void OnEnable() override;
  void OnDisable() override;
};

// Where the ambient light comes from: one flat colour (AmbientLight), three colours blended by the surface's facing
// (AmbientSkyColor above, AmbientEquatorColor sideways, AmbientGroundColor below), or the scene's sky material (its
// _SkyColor, _HorizonColor and _GroundColor, or the top, middle and bottom rows of its _MainTex panorama, as those
// three), falling back to the flat colour without one.
enum class AmbientMode { kSkybox = 0, kTrilight = 1, kFlat = 3, kCustom = 4 };

// How fog thickens with the distance d from the camera: linearly from FogStartDistance (none) to FogEndDistance
// (all fog colour), or as 1 - e^-(density d), or 1 - e^-(density d)^2.
enum class FogMode { kLinear = 1, kExponential = 2, kExponentialSquared = 3 };

// What lit surfaces mirror: the scene's sky, or a cube map of the scene's own (RenderSettings::CustomReflection).
enum class DefaultReflectionMode { kSkybox = 0, kCustom = 1 };

// The scene's lighting and fog. While fog is on, the built-in lit and unlit shaders mix each fragment towards the
// fog colour by its distance from the camera that draws it.
class RenderSettings {
 public:
  static Color AmbientLight();
  static void SetAmbientLight(Color c);
  // kFlat until set; kCustom lights as kFlat.
  static platform::AmbientMode AmbientMode();
  static void SetAmbientMode(platform::AmbientMode mode);
  static Color AmbientSkyColor();
  static void SetAmbientSkyColor(Color c);
  static Color AmbientEquatorColor();
  static void SetAmbientEquatorColor(Color c);
  static Color AmbientGroundColor();
  static void SetAmbientGroundColor(Color c);
  // The scene's sky: drawn by cameras that clear with kSkybox and have no Skybox of their own, and reflected by the
  // lit shaders. None until set.
  static Material* Skybox();
  static void SetSkybox(Material* material);
  // How strongly lit surfaces mirror their surroundings at grazing angles (1 until set; 0 mirrors nothing). In the
  // sky mode nothing is mirrored without a scene sky.
  static float ReflectionIntensity();
  static void SetReflectionIntensity(float intensity);
  // kSkybox until set. In kCustom lit surfaces mirror the custom reflection instead of the sky; they mirror nothing
  // while it is not a Cubemap.
  static platform::DefaultReflectionMode DefaultReflectionMode();
  static void SetDefaultReflectionMode(platform::DefaultReflectionMode mode);
  // None until set. Any texture may be kept here (content names it as a texture), but only a Cubemap is mirrored.
  static Texture* CustomReflection();
  static void SetCustomReflection(Texture* cube);

  // Off until set.
  static bool Fog();
  static void SetFog(bool on);
  // Grey (0.5, 0.5, 0.5, 1) until set; its alpha is not used.
  static Color FogColor();
  static void SetFogColor(Color c);
  // kExponentialSquared until set.
  static platform::FogMode FogMode();
  static void SetFogMode(platform::FogMode mode);
  // World units from the camera, for linear fog; 0 and 300 until set.
  static float FogStartDistance();
  static void SetFogStartDistance(float distance);
  static float FogEndDistance();
  static void SetFogEndDistance(float distance);
  // For the exponential modes; 0.01 until set.
  static float FogDensity();
  static void SetFogDensity(float density);
};

}  // namespace platform
