// The ring-tower ball: BallMover drives it (down at a set speed while pressed, a bounce above the lowest burst ring
// when released, the stop at a wall with its short grace time) and Ball gives it its look (colour, trail, fire,
// splashes and the shattering). Times are on the scaled game clock. Main thread only.
#pragma once

#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class EffectProc;

class Ball : public platform::Behaviour {
  HRX_OBJECT(Ball, platform::Behaviour, "mq::RidoDevod::Ball")

 public:
  static void Describe(platform::Type<Ball>& type);

  // A fireball is a trigger that passes through walls, trails no ribbon and burns.
  void SetFireMode(bool fm);
  void Reset();
  void SetColor(platform::Color c);
  platform::Color GetColor() const { return m_color; }
  // A landing splash below the ball.
  void RunParticles();
  // Two splashes and, once, the shattered ball flying apart.
  void Kill();
  bool IsKilled() const { return m_ballParts.IsAlive(); }
  bool IsFireMode() const { return m_fireMode; }

  platform::Handle<platform::Object> m_prefBallParts;
  platform::Handle<platform::SceneObject> m_coreSphere;
  platform::Handle<platform::ParticleSystem> m_particles;
  platform::Handle<platform::ParticleSystem> m_partsFire;
  platform::Handle<platform::ParticleSystem> m_partsFireStart;
  platform::Handle<platform::SceneObject> m_trail;
  platform::Handle<platform::SceneObject> m_ballParts;
  platform::Color m_color = platform::Color::White();
  bool m_fireMode = false;
  int KillCounter = 0;  // rings burst during the current press
};

class BallMover : public platform::Behaviour {
  HRX_OBJECT(BallMover, platform::Behaviour, "mq::RidoDevod::BallMover")

 public:
  static void Describe(platform::Type<BallMover>& type);

  void Reset(platform::Vector3 vPos = {0, 0, 0});
  // A press starts the descent; a release ends it and glides back onto the bounce.
  void MoveUp(bool move);
  // A wall stopped the descent: a ball that burst a ring this press may still be saved by letting go.
  void BallWall();
  void Kill();

  float MoveTime() const;
  float AntiWallTime() const;
  bool isMoved() const { return m_moveUp; }
  bool isStopped() const { return m_stopped; }
  // The lowest of the bounce floor, the floor under the lowest burst ring and the body.
  platform::Vector3 Pos() const;

  float m_stepSize = 0.3f;
  float m_accSpeed = 3.0f;
  float m_speedUp = 6.0f;
  float m_velocity = 6.0f;  // units a second down while pressed
  bool m_moveUp = false;
  bool m_stopped = false;
  bool m_pressed = false;
  bool m_kill = false;
  float m_moveTimeStart = -1;
  float m_wallTime = -1;
  platform::Handle<platform::Rigidbody> m_rigBody;
  platform::Handle<EffectProc> m_fxProc;
  float m_jumpTime = 0;
  float m_lastJump = 0;
  platform::Vector3 m_minPos{0, 0, 0};
  platform::Vector3 LastKillPos{0, 0, 0};

 private:
  void OnCreate() override;
  void OnFrame() override;
  void GlideTo(platform::Vector3 target, float seconds);
  void Bounce(float t);
};

}  // namespace mq::RidoDevod
