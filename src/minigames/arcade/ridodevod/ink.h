// The ink the bouncing ball leaves where it lands: the ball's emitter (`Inq`) and the dots it spawns (`InqDot`),
// each shaped onto the surfaces below it by its decal and fading out over a life of 15 to 25 seconds.
// Main thread only.
#pragma once

#include "minigames/arcade/ridodevod/decal.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class Ball;

class Inq : public platform::Behaviour {
  HRX_OBJECT(Inq, platform::Behaviour, "mq::RidoDevod::Inq")

 public:
  static void Describe(platform::Type<Inq>& type) { type.Field("m_prefInq", &Inq::m_prefInq); }

  platform::Handle<platform::Object> m_prefInq;  // one ink dot: a template or a scene object to copy
};

class InqDot : public platform::Behaviour {
  HRX_OBJECT(InqDot, platform::Behaviour, "mq::RidoDevod::InqDot")

 public:
  static void Describe(platform::Type<InqDot>& type);
  static constexpr float kShortestLife = 15;  // seconds
  static constexpr float kLongestLife = 25;

  // Colours the dot and shapes it onto what lies under it.
  void Build(platform::Color c);

  float m_lifeTime = 3;  // seconds; drawn anew when the dot is made
  float m_time = 0;      // age in seconds
  platform::Handle<platform::MeshRenderer> mr;
  platform::Handle<Decal> m_decal;
  platform::Color m_color = platform::Color::White();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void SetColor(platform::Color c);
};

// Marks the finish disc's dots; carries nothing.
class FinishInqDots : public platform::Behaviour {
  HRX_OBJECT(FinishInqDots, platform::Behaviour, "mq::RidoDevod::FinishInqDots")

 public:
  static void Describe(platform::Type<FinishInqDots>& type) {}
};

// Spawns an ink dot of `other`'s emitter under `parent` at the emitter's place, unless the ball is being driven
// down; the dot is coloured and shaped when a ball is found (`b`, or one on `other` or above it). `rotation` is in
// degrees; the dot adds a random turn about its z.
void BornInq(platform::SceneObject& other, platform::Transform& parent, Ball* b, platform::Vector3 rotation);

}  // namespace mq::RidoDevod
