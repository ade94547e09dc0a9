/*
 * Hides a jump of the camera behind a full-screen radial blur and brightening.
 * RadialFadingTransitionImpl sits with the camera: it captures the old view, raises the strength
 * to a peak, then switches to live captures while the strength falls back. RadialFadingTransition
 * is the level-switch handler: it starts the effect, moves the camera under the captured picture,
 * and swaps its cover object at the peak. The two talk through the OnChangeTexture and OnFinish
 * events. The capture has to come before the camera moves, or the old view is lost.
 */
#include "map/layers/ground/radial_fading_transition.h"

#include <cmath>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "platform/core/error.h"
#include "platform/render/display.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

constexpr float kDegreesToRadians = 0.0174532924f;
// Slightly below zero because a run starts at strength 0 and ImagePass tests for the end before
// adding the first step. A limit of 0 would end the effect on its first pass.
constexpr float kFinishedStrength = -1e-6f;
constexpr int kScreenQueue = 5000;  // after every scene queue

// The quad's corners are the view's corners: the vertex stage ignores the camera.
constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPosition.xy * 2.0, 0.0, 1.0);
}
)";

// Twelve taps along the line to the centre; the reach and a warm brightening towards the edges grow with the
// strength, so the captured and the live picture meet at the peak.
constexpr const char* kRadialFadeFragment = R"(
in vec2 vUv;
uniform sampler2D _Tex;
uniform float _Strength;
out vec4 fragColor;
void main() {
  vec2 toCentre = vUv - vec2(0.5);
  float s = clamp(_Strength, 0.0, 1.0);
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 12; ++i) {
    float t = float(i) / 11.0;
    sum += texture(_Tex, vec2(0.5) + toCentre * (1.0 - s * 0.45 * t)).rgb;
  }
  vec3 colour = sum / 12.0;
  float edge = smoothstep(0.15, 0.75, length(toCentre));
  colour = mix(colour, vec3(1.0, 0.97, 0.9), s * (0.35 + 0.5 * edge));
  fragColor = vec4(colour, 1.0);
}
)";

AnimationCurve RampTo(float end) {
  AnimationCurve curve;
  curve.keys = {{0, 0}, {end, 1}};
  return curve;
}

}  // namespace

HRX_REGISTER(RadialFadingTransitionImpl);

void RadialFadingTransitionImpl::Describe(platform::Type<RadialFadingTransitionImpl>& type) {
  type.Field("m_fCurrnetStep", &RadialFadingTransitionImpl::m_fCurrnetStep)
      .Field("m_fCurrentCeiling", &RadialFadingTransitionImpl::m_fCurrentCeiling)
      .Field("m_fNextStep", &RadialFadingTransitionImpl::m_fNextStep)
      .Field("m_fNextCeiling", &RadialFadingTransitionImpl::m_fNextCeiling)
      .Field("m_Material", &RadialFadingTransitionImpl::m_Material);
}

// Looks the shader up by name first, so it is registered once and shared by later instances.
platform::Shader& RadialFadingTransitionImpl::RadialFadeShader() {
  if (platform::Shader* found = platform::Shader::Find("Map/RadialFade")) return *found;
  platform::ShaderState state;
  // The quad has to cover the whole picture: it shows from either side, scene depth can't hide it,
  // and it leaves the depth buffer as it was.
  state.cull = platform::CullMode::kOff;
  state.depthWrite = false;
  state.depthTest = false;
  state.queue = kScreenQueue;
  return platform::Shader::Register("Map/RadialFade", kScreenVertex, kRadialFadeFragment, state);
}

void RadialFadingTransitionImpl::OnCreate() {
  mCamera = Owner().GetComponent<platform::Camera>();
  // What an editor would have set: both halves ramp to full strength at the first ceiling.
  if (m_CurrentCurve.keys.empty()) m_CurrentCurve = RampTo(m_fCurrentCeiling);
  // The second curve also ends at the first ceiling, since the falling half starts from the
  // strength reached there. Both ramps give 1 at that point, so changing curves at the peak causes
  // no jump.
  if (m_NextCurve.keys.empty()) m_NextCurve = RampTo(m_fCurrentCeiling);
  if (!m_Material) m_Material = &platform::Material::Create(RadialFadeShader(), "Radial Fade");
  platform::SceneObject& quad = platform::SceneObject::Create("Radial Fade Screen", &Transform());
  quad.SetLayer(Owner().Layer());
  auto& renderer = quad.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Quad({1, 1});
  renderer.material = m_Material;
  quad.SetActive(false);
  mQuad = &quad;
  // Stays off with its quad hidden until BlitTwoScreenshot turns both on.
  SetEnabled(false);
}

void RadialFadingTransitionImpl::OnDestroy() {
  if (platform::SceneObject* quad = mQuad.Get()) platform::SceneObject::Destroy(quad);
  if (platform::RenderTexture* texture = m_RenderTexture.Get()) platform::SceneObject::Destroy(texture);
}

// Creates the picture on first use and fits it to the screen on later calls. A screen size
// reported as 0 becomes 1, so the texture has at least one pixel each way.
platform::RenderTexture& RadialFadingTransitionImpl::Texture() {
  const int width = std::max(platform::Screen::Width(), 1);
  const int height = std::max(platform::Screen::Height(), 1);
  platform::RenderTexture* texture = m_RenderTexture.Get();
  if (!texture) {
    texture = &platform::RenderTexture::Create(width, height, 24, "Radial Fade Picture");
    m_RenderTexture = texture;
  } else if (texture->Width() != width || texture->Height() != height) {
    // Resizing keeps the same texture object, so the material's _Tex, set once in
    // BlitTwoScreenshot, still points at it.
    texture->SetSize(width, height);
  }
  return *texture;
}

void RadialFadingTransitionImpl::PlaceQuad() {
  platform::Camera* camera = mCamera.Get();
  platform::SceneObject* quad = mQuad.Get();
  if (!camera || !quad) return;
  // In front of the camera, so that no culling of the frustum leaves it out.
  quad->Transform().SetLocalPosition({0, 0, camera->nearClipPlane * 2});
  quad->Transform().SetLocalRotation(platform::IdentityQuaternion());
}

// The quad is hidden while the camera renders because its material samples the very texture being
// drawn into. Its earlier state is then put back: still hidden for the first capture, shown again
// during the live half. Emptying targetTexture returns the camera to its normal output.
void RadialFadingTransitionImpl::CaptureInto(platform::RenderTexture& target) {
  platform::Camera* camera = mCamera.Get();
  if (!camera) return;
  platform::SceneObject* quad = mQuad.Get();
  const bool shown = quad && quad->ActiveSelf();
  if (quad) quad->SetActive(false);
  camera->targetTexture = &target;
  camera->Render();
  camera->targetTexture = {};
  if (quad) quad->SetActive(shown);
}

// Starts a run, or restarts one from strength 0, with the step, ceiling and curve of the rising
// half. The capture is taken at once, so callers must call this while the old view is still in
// place.
void RadialFadingTransitionImpl::BlitTwoScreenshot() {
  SetEnabled(true);
  platform::RenderTexture& texture = Texture();
  CaptureInto(texture);
  texture.SetWrap(platform::WrapMode::kClamp);
  m_Curve = &m_CurrentCurve;
  m_fStep = m_fCurrnetStep;
  m_fCeiling = m_fCurrentCeiling;
  mLivePicture = false;
  if (platform::Material* material = m_Material.Get()) {
    material->SetTexture("_Tex", &texture);
    material->SetFloat("_Strength", m_Curve->Evaluate(0));
  }
  m_bStart = true;
  m_fStrength = 0;
  PlaceQuad();
  if (platform::SceneObject* quad = mQuad.Get()) quad->SetActive(true);
}

void RadialFadingTransitionImpl::OnLateFrame() { ImagePass(platform::Time::Delta()); }

// One step of the effect. With a current step of 2, a current ceiling of 1 and a next step of 1,
// the strength climbs for about half a second and falls for about one second.
void RadialFadingTransitionImpl::ImagePass(float deltaTime) {
  if (!m_bStart) return;
  platform::Material* material = m_Material.Get();
  // Tested ahead of the step, so the pass that takes the strength below zero still draws, and the
  // run ends on the following pass.
  if (m_fStrength <= kFinishedStrength) {
    m_bStart = false;
    if (platform::SceneObject* quad = mQuad.Get()) quad->SetActive(false);
    SetEnabled(false);
    // Invoked last, when the state is already reset, so a listener may start a new run from here.
    OnFinish.Invoke();
    return;
  }
  m_fStrength += m_fStep * deltaTime;
  if (material && m_Curve) material->SetFloat("_Strength", m_Curve->Evaluate(m_fStrength));
  // The mLivePicture test makes the swap happen once per run. Listeners are called before the
  // capture below, so what they show or hide is already in the first live picture. The negated
  // step then makes the strength fall.
  if (!mLivePicture && m_fStrength >= m_fCeiling) {
    OnChangeTexture.Invoke();
    m_fStep = -m_fNextStep;
    m_fCeiling = m_fNextCeiling;
    m_Curve = &m_NextCurve;
    mLivePicture = true;
  }
  // The captured picture has served; from here on the texture holds this frame's own drawing.
  if (mLivePicture) {
    // Repeated every pass of the falling half, so the quad follows a changed near plane and the
    // picture follows the moving scene and the screen size.
    PlaceQuad();
    CaptureInto(Texture());
  }
}

// ---- Handler ----

RadialFadingTransition::RadialFadingTransition(const platform::SceneObject& coverTemplate, float risingCameraHeight,
                                               float fallingCameraHeight, std::string paperLODCameraSettingName,
                                               bool keepOriginalDurationWhenBreakMoving,
                                               SwitchCallback onStartTransitionCallback,
                                               SwitchCallback onFinishTransitionCallback,
                                               SwitchCallback onPreStartTransitionCallback)
    : mKeepOriginalDurationWhenBreakMoving(keepOriginalDurationWhenBreakMoving),
      mRisingCameraHeight(risingCameraHeight),
      mFallingCameraHeight(fallingCameraHeight),
      mPaperLODCameraSettingName(std::move(paperLODCameraSettingName)),
      mOnFinishTransitionCallback(std::move(onFinishTransitionCallback)),
      mOnStartTransitionCallback(std::move(onStartTransitionCallback)),
      mOnPreStartTransitionCallback(std::move(onPreStartTransitionCallback)) {
  MapCameras* cameras = MapCameraMgr::MapCamera();
  RadialFadingTransitionImpl* impl = cameras ? cameras->GetComponent<RadialFadingTransitionImpl>() : nullptr;
  // Thrown before the cover is cloned, so a failed construction leaves no stray object in the
  // scene.
  if (!impl) throw platform::MissingObject("no map camera carries a RadialFadingTransitionImpl");
  platform::SceneObject& cover = platform::SceneObject::Clone(coverTemplate, nullptr, coverTemplate.Name());
  cover.SetActive(false);
  mPrefab = &cover;
  mImpl = impl;
  // The bindings hold this object's address, so it must not outlive its registration; the
  // destructor removes the same two.
  impl->OnChangeTexture.Add(platform::Bind(this, &RadialFadingTransition::OnChangeTexture));
  impl->OnFinish.Add(platform::Bind(this, &RadialFadingTransition::OnEffectFinish));
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  // The name falling switches go back to. It is read once here, so the handler must be made while
  // the normal setting is active, not the paper one. It is empty when no setting is active.
  mOriginalCameraSettingName = setting ? setting->name() : std::string();
}

RadialFadingTransition::~RadialFadingTransition() {
  // The effect belongs to the camera's object and may already be gone, in which case there is
  // nothing to unsubscribe from.
  if (RadialFadingTransitionImpl* impl = mImpl.Get()) {
    impl->OnChangeTexture.Remove(platform::Bind(this, &RadialFadingTransition::OnChangeTexture));
    impl->OnFinish.Remove(platform::Bind(this, &RadialFadingTransition::OnEffectFinish));
  }
}

void RadialFadingTransition::BlockCamera(bool block) {
  MapCameraMgr::EnableCameraDrag(!block);
  MapCameraMgr::EnableCameraZoom(!block);
}

// The order matters: the pre-start callback still sees the old view, input is then blocked, the
// view is captured, and only after that do the camera setting and position change. A level going
// up counts as rising. An empty paper setting name leaves the camera setting alone in both
// directions.
void RadialFadingTransition::OnStartTransition(int lastLOD, int curLOD, float forceToCameraHeight,
                                               const platform::Vector3& newViewCenter) {
  const bool rising = lastLOD < curLOD;
  if (mOnPreStartTransitionCallback) mOnPreStartTransitionCallback(rising);
  BlockCamera(true);
  mStartLOD = lastLOD;
  mEndLOD = curLOD;
  if (RadialFadingTransitionImpl* impl = mImpl.Get()) impl->BlitTwoScreenshot();
  mTransitionFinished = false;
  if (rising) {
    if (!mPaperLODCameraSettingName.empty()) MapCameraMgr::SetActiveCameraSetting(mPaperLODCameraSettingName);
    // A forced height above 0 wins over the configured one, here and in the falling branch.
    const float h = forceToCameraHeight > 0 ? forceToCameraHeight : mRisingCameraHeight;
    Map* map = Map::currentMap();
    const platform::Vector3 center = map ? map->viewCenter() : newViewCenter;
    // Puts the camera straight above the centre: for centre (10, 0, 20) and h = 300 it goes to
    // (10, 300, 20).
    MapCameraMgr::MoveCameraToTargetInstantly(platform::Vector3(center.x, center.y + h, center.z));
  } else {
    const bool wasMoving = MapCameraMgr::isMovingToTarget();
    // A move in progress is saved before the setting changes and the instant move takes its place;
    // the callback below resumes it after the jump.
    if (wasMoving) MapCameraMgr::SaveMoveToTargetState(mKeepOriginalDurationWhenBreakMoving);
    bool angleChanged = false;
    if (!mPaperLODCameraSettingName.empty()) {
      const MapCameraSetting* before = MapCameraMgr::cameraSetting();
      const float beforeAngle = before ? before->rotationXAngle() : 0;
      MapCameraMgr::SetActiveCameraSetting(mOriginalCameraSettingName);
      const MapCameraSetting* after = MapCameraMgr::cameraSetting();
      const float afterAngle = after ? after->rotationXAngle() : 0;
      // Compares the pitch of the two settings, so the resumed move is told whether the angle it
      // began with has changed.
      angleChanged = !Tolerance::EngineApproximately(beforeAngle, afterAngle);
    }
    const float h = forceToCameraHeight > 0 ? forceToCameraHeight : mFallingCameraHeight;
    platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
    // The fall only ever lowers the camera: one already at or below h keeps its place.
    if (root && root->Transform().Position().y > h) {
      const float pitch = root->Transform().EulerAnglesWorld().x * kDegreesToRadians;
      const float sine = std::sin(pitch);
      const platform::Vector3 forward = root->Transform().Forward();
      // Steps back from the centre along the view direction until the camera is h above it, which
      // keeps the centre in the middle of the view. With a pitch of 30 degrees and h = 100 the
      // distance is 100 / 0.5 = 200. A level view has sine 0 and no such distance, so the centre
      // itself is used.
      const platform::Vector3 target = sine != 0 ? newViewCenter - forward * (h / sine) : newViewCenter;
      if (wasMoving) {
        MapCameraMgr::MoveCameraToTargetInstantly(
            target, [angleChanged] { MapCameraMgr::RestoreMoveToTargetState(angleChanged); });
      } else {
        MapCameraMgr::MoveCameraToTargetInstantly(target);
      }
    }
  }
  // Repeated after the camera work, so drag and zoom are off when the start callback runs,
  // whatever the setting change and the move did.
  BlockCamera(true);
  if (mOnStartTransitionCallback) mOnStartTransitionCallback(rising);
}

void RadialFadingTransition::OnChangeTexture() {
  // Called at peak strength, where the blur masks the swap: the cover appears when rising and
  // disappears when falling.
  if (platform::SceneObject* cover = mPrefab.Get()) cover->SetActive(mStartLOD < mEndLOD);
}

// Records that the fade has run out; OnStartTransition clears the flag for the next run.
void RadialFadingTransition::OnEffectFinish() { mTransitionFinished = true; }

void RadialFadingTransition::OnFinishTransition(int lastLOD, int curLOD, float) {
  BlockCamera(false);
  // Falling hides the cover here as well, which matters if the switch is finished before the
  // effect reaches its peak. After rising the cover stays visible.
  if (curLOD < lastLOD) {
    if (platform::SceneObject* cover = mPrefab.Get()) cover->SetActive(false);
  }
  BlockCamera(false);
  if (mOnFinishTransitionCallback) mOnFinishTransitionCallback(lastLOD < curLOD);
}

void RadialFadingTransition::OnDestroy() {
  if (platform::SceneObject* cover = mPrefab.Get()) platform::SceneObject::Destroy(cover);
  // Emptied so that later events and a second OnDestroy find no cover. The event bindings stay
  // until the destructor.
  mPrefab = {};
}

}  // namespace HRX::Map
