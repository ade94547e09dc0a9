/*
 * Four independent behaviours of the ring-tower scene. Two of them set things up once in OnCreate,
 * RotateSpin works out its rotation anew each frame, and ScreenPress forwards a press by looking a
 * method up by name. The size helpers sort the two display sides, so the device checks and the
 * field of view choice come out the same in portrait and landscape.
 */
#include "minigames/arcade/ridodevod/scene_components.h"

#include <algorithm>

#include "platform/core/console.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace mq::RidoDevod {
namespace {

bool ScreenIs(int width, int height) {
  return CameraScaler::ScreenWidth() == width && CameraScaler::ScreenHeight() == height;
}

}  // namespace

HRX_REGISTER(CameraScaler);
HRX_REGISTER(RealParticleSystem);
HRX_REGISTER(RotateSpin);
HRX_REGISTER(ScreenPress);

int CameraScaler::ScreenWidth() { return std::min(platform::Screen::Width(), platform::Screen::Height()); }
int CameraScaler::ScreenHeight() { return std::max(platform::Screen::Width(), platform::Screen::Height()); }
float CameraScaler::ScreenRatio() {
  const int height = ScreenHeight();
  return height > 0 ? static_cast<float>(ScreenWidth()) / static_cast<float>(height) : 0.0f;
}
bool CameraScaler::isIPhoneX() { return ScreenIs(1125, 2436); }
bool CameraScaler::isIPhoneXR() { return ScreenIs(828, 1792); }
bool CameraScaler::isIPhoneXSMax() { return ScreenIs(1242, 2688); }
bool CameraScaler::isIPhoneXSeries() { return isIPhoneX() || isIPhoneXR() || isIPhoneXSMax(); }

void CameraScaler::OnCreate() {
  // 1080 by 1920 gives 0.5625 and keeps the camera's own view; 1125 by 2436 gives about 0.46 and
  // takes the tall one. A height of 0 gives ratio 0, which counts as tall.
  if (ScreenRatio() > kTallScreenRatio) return;
  if (auto* camera = GetComponent<platform::Camera>()) camera->fieldOfView = kTallScreenFieldOfView;
}

void RealParticleSystem::OnCreate() {
  if (!mParticle) mParticle = GetComponent<platform::ParticleSystem>();
  platform::ParticleSystem* system = mParticle.Get();
  if (system == nullptr) return;
  // The systems then move on real time themselves, children included, without being restarted.
  system->useUnscaledTime = true;
  for (platform::ParticleSystem* child : system->Owner().GetComponentsInChildren<platform::ParticleSystem>(true)) {
    child->useUnscaledTime = true;
  }
}

void RotateSpin::OnFrame() {
  // Taken from total time rather than added up per frame, so the frame rate does not affect the
  // angle; changing m_speed midway makes it jump.
  const float turn = static_cast<float>(platform::Time::SinceStart()) * m_speed;
  Transform().SetRotation(platform::AngleAxis(turn * platform::kRad2Deg, {0, 1, 0}));
}

void ScreenPress::Call(bool pressed) {
  platform::Object* object = target.Get();
  if (object == nullptr) return;
  // Looked up by name alone, so the method named must accept a single bool.
  const platform::MethodInfo* found = object->GetType().FindMethod(method);
  if (found == nullptr) {
    platform::Console::Error("no method " + method + " on " + object->GetType().name);
    return;
  }
  const platform::Value args[] = {platform::Value(pressed)};
  found->invoke(object, args);
}

}  // namespace mq::RidoDevod
