// Small components of the ring-tower scene: the camera's field of view for tall screens, particles that run on real
// time (so they move while a guide holds the game clock), a spin about the vertical axis, and the screen press handed
// to the game as one bool.
#pragma once

#include <string>

#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace mq::RidoDevod {

class CameraScaler : public platform::Behaviour {
  HRX_OBJECT(CameraScaler, platform::Behaviour, "mq::RidoDevod::CameraScaler")

 public:
  static void Describe(platform::Type<CameraScaler>& type) {}
  static constexpr float kTallScreenRatio = 0.55f;
  static constexpr float kTallScreenFieldOfView = 69;

  // The screen's short side, long side and their ratio.
  static int ScreenWidth();
  static int ScreenHeight();
  static float ScreenRatio();
  static bool isIPhoneX();
  static bool isIPhoneXR();
  static bool isIPhoneXSMax();
  static bool isIPhoneXSeries();

 private:
  void OnCreate() override;
};

class RealParticleSystem : public platform::Behaviour {
  HRX_OBJECT(RealParticleSystem, platform::Behaviour, "mq::RidoDevod::RealParticleSystem")

 public:
  static void Describe(platform::Type<RealParticleSystem>& type) {
    type.Field("mParticle", &RealParticleSystem::mParticle);
  }

  platform::Handle<platform::ParticleSystem> mParticle;  // its own object's system when not set

 private:
  void OnCreate() override;
};

class RotateSpin : public platform::Behaviour {
  HRX_OBJECT(RotateSpin, platform::Behaviour, "mq::RidoDevod::RotateSpin")

 public:
  static void Describe(platform::Type<RotateSpin>& type) { type.Field("m_speed", &RotateSpin::m_speed); }

  float m_speed = 0;  // radians a second

 private:
  void OnFrame() override;
};

// On a UI element that covers the screen: a press calls `method` of `target` with true, its end with false.
class ScreenPress : public platform::Behaviour, public platform::PointerDownHandler, public platform::PointerUpHandler {
  HRX_OBJECT(ScreenPress, platform::Behaviour, "mq::RidoDevod::ScreenPress")

 public:
  static void Describe(platform::Type<ScreenPress>& type) {
    type.Field("target", &ScreenPress::target).Field("method", &ScreenPress::method);
  }

  platform::Handle<platform::Object> target;
  std::string method = "onClick";

  void OnPointerDown(platform::PointerEventData& data) override { Call(true); }
  void OnPointerUp(platform::PointerEventData& data) override { Call(false); }

 private:
  void Call(bool pressed);
};

}  // namespace mq::RidoDevod
