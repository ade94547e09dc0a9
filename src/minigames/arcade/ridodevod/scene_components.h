// Three small components of the ring-tower scene: the camera's field of view for tall screens, particles that run
// on real time (so they move while a guide holds the game clock), and a spin about the vertical axis.
#pragma once

#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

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

}  // namespace mq::RidoDevod
