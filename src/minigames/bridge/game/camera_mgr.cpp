/*
 * Opens the view at a width suited to the screen, then hands the camera's rotation to one of two
 * writers: the late step, which turns towards a followed target, or the return to rest, which
 * snaps or tweens. The late step needs both a target from FollowTran and the flag from
 * TranFrom2DTo3D, set in either order; BackToRest clears both. Field-of-view tweens run apart from
 * this. The haptic requests share one gate and differ only in their arguments.
 */
#include "minigames/bridge/game/camera_mgr.h"

#include <algorithm>

#include "platform/render/display.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(CameraMgr);
HRX_REGISTER(VibrationMgr);

namespace {
using platform::Value;
using Args = std::span<const Value>;
constexpr float kTurnRate = 5;  // of the remaining turn a second

// A number argument from Lua or a by-name caller, whole or not; `fallback` when it is missing or not a number.
double NumberAt(Args args, std::size_t i, double fallback = 0) {
  if (i >= args.size()) return fallback;
  if (args[i].Is<double>()) return args[i].As<double>();
  if (args[i].Is<std::int64_t>()) return static_cast<double>(args[i].As<std::int64_t>());
  return fallback;
}
}  // namespace

void CameraMgr::Describe(platform::Type<CameraMgr>& type) {
  type.Field("camMain", &CameraMgr::camMain)
      .Field("defaultFov", &CameraMgr::defaultFov)
      .Field("defaultXEuler", &CameraMgr::defaultXEuler);
  for (const char* name : {"TranFrom2DTo3D", "TranFrom3DTo2D", "TranFrom3DTo2DFast", "Sync2DSize"}) {
    // Held as a std::string so that the comparisons below compare text; two `const char*` would
    // compare addresses. "Sync2DSize" matches none of them and just answers true.
    const std::string method = name;
    type.Method(name, [method](CameraMgr& self, Args) {
      if (method == "TranFrom2DTo3D") self.TranFrom2DTo3D();
      if (method == "TranFrom3DTo2D") self.TranFrom3DTo2D();
      if (method == "TranFrom3DTo2DFast") self.TranFrom3DTo2DFast();
      return Value(true);
    });
  }
  // The transitions finish in their first step.
  type.Method("IsMoving", [](CameraMgr&, Args) { return Value(false); });
  // No argument, or an object that is no scene object, sets an empty target, which halts the
  // turning in OnLateFrame but leaves isRunning as it is.
  type.Method("FollowTran", [](CameraMgr& self, Args args) {
    auto* object = args.empty() ? nullptr : platform::Object::Resolve(args[0].As<platform::ObjectId>());
    self.FollowTran(dynamic_cast<platform::SceneObject*>(object));
    return Value();
  });
}

// At an aspect of 0.45 the factor is 1 + 0.75 * (1 - 0.8) = 1.15, so 60 degrees become 69. Screens
// wider than 9:16 would fall below 1 and are held there.
float CameraMgr::RatioFor(float aspect) { return std::max(1.0f, 1 + 0.75f * (1 - aspect / kNarrowestKept)); }

void CameraMgr::OnCreate() {
  SingletonBase::OnCreate();
  const float aspect = static_cast<float>(platform::Screen::Width()) / static_cast<float>(platform::Screen::Height());
  camRatio = RatioFor(aspect);
  curFov = defaultFov * camRatio;
  // A camera already assigned wins over the main one. With neither, the handle stays empty, which
  // is why the other methods test it first.
  if (!camMain) camMain = platform::Handle<platform::Camera>(platform::Camera::Main());
  if (camMain) camMain->fieldOfView = curFov;
  // Worked out again because the member's initial value stands for 5 degrees, whatever
  // defaultXEuler holds by now.
  defaultQua = platform::Euler({defaultXEuler, 0, 0});
}

void CameraMgr::FollowTran(platform::SceneObject* followed) {
  target = platform::Handle<platform::SceneObject>(followed);
  defaultQua = platform::Euler({defaultXEuler, 0, 0});
}

void CameraMgr::TranFrom3DTo2D() { BackToRest(false); }
void CameraMgr::TranFrom3DTo2DFast() { BackToRest(true); }

void CameraMgr::BackToRest(bool fast) {
  // Cleared before the camera test, so the run state ends even without a camera. Were isRunning
  // left on with a target, OnLateFrame would pull against the tween started below.
  target = {};
  isRunning = false;
  if (!camMain) return;
  // Comes before the fast branch too: a tween left from an earlier slow return would go on writing
  // over the snapped rotation.
  if (rotationTween_) rotationTween_.Kill();
  if (fast) {
    camMain->Transform().SetRotation(defaultQua);
    return;
  }
  rotationTween_ = platform::Tweens::Rotate(camMain->Transform(), {defaultXEuler, 0, 0}, kBackSeconds);
}

// The earlier tween is killed first, so two never write the field of view at once. The callbacks
// hold a handle instead of a raw pointer and test it at each use, in case the camera goes while
// the tween runs. curFov is not updated.
void CameraMgr::DoFov(float value, float duration) {
  if (fovTween) fovTween.Kill();
  if (!camMain) return;
  platform::Handle<platform::Camera> cam = camMain;
  fovTween = platform::Tweens::To([cam] { return cam ? cam->fieldOfView : 0.0f; },
                                  [cam](float fov) {
                                    if (cam) cam->fieldOfView = fov;
                                  },
                                  value, duration, platform::Handle<platform::Object>(camMain.Get()));
}

// Maps -15..15 on each axis to 0..1, held at the ends. Height 0 gives u = 0.5 and the rest pitch;
// at 15 the pitch is 5 degrees less, at -15 it is 5 more. An x of 7.5 gives v = 0.75 and a yaw of
// 4 degrees, the limit being 8 to either side.
platform::Quaternion CameraMgr::WantedRotation(platform::Vector3 targetPosition) const {
  const float u = std::clamp((targetPosition.y / kRange + 1) / 2, 0.0f, 1.0f);
  const float v = std::clamp((targetPosition.x / kRange + 1) / 2, 0.0f, 1.0f);
  return platform::Euler({defaultXEuler + 5 - 10 * u, 16 * v - 8, 0});
}

void CameraMgr::OnLateFrame() {
  if (!isRunning || !target || !camMain) return;
  platform::Transform& cam = camMain->Transform();
  // At 60 frames a second this is about 0.083 of the remaining turn. From 0.2 seconds a frame
  // upwards it is held at 1, so a long frame lands on the wanted rotation instead of swinging past
  // it.
  const float t = std::clamp(kTurnRate * platform::Time::Delta(), 0.0f, 1.0f);
  cam.SetRotation(glm::slerp(cam.Rotation(), WantedRotation(target->Transform().Position()), t));
}

void VibrationMgr::Describe(platform::Type<VibrationMgr>& type) {
  type.Field("minFps", &VibrationMgr::minFps).Field("isOn", &VibrationMgr::isOn);
  type.Method("PlayPreset", [](VibrationMgr& self, Args args) {
    return Value(self.PlayPreset(static_cast<HapticType>(static_cast<int>(NumberAt(args, 0, -1)))));
  });
  type.Method("PlayEmphasis", [](VibrationMgr& self, Args args) {
    return Value(self.PlayEmphasis(static_cast<float>(NumberAt(args, 0)), static_cast<float>(NumberAt(args, 1))));
  });
  type.Method("PlayConstant", [](VibrationMgr& self, Args args) {
    return Value(self.PlayConstant(static_cast<float>(NumberAt(args, 0)), static_cast<float>(NumberAt(args, 1)),
                                   static_cast<float>(NumberAt(args, 2))));
  });
}

bool VibrationMgr::Gate() {
  if (!isOn) return false;
  // A slow game drops its haptics; without a frame-rate meter only the switch counts.
  ZelG::FpsMgr* meter = ZelG::ZelGame::Instance() ? ZelG::ZelGame::GetMgr<ZelG::FpsMgr>() : nullptr;
  // The limit itself passes: with minFps at 35, a reading of 35 plays and 34 does not.
  return !(meter && static_cast<float>(meter->fps) < minFps);
}

bool VibrationMgr::PlayPreset(HapticType) { return Gate(); }
bool VibrationMgr::PlayEmphasis(float, float) { return Gate(); }
bool VibrationMgr::PlayConstant(float, float, float) { return Gate(); }

}  // namespace RaruzaDevi::QoVedeRedodu
