// The ring-tower fire gauge on the game's object: a fast series of burst rings fills it, a full gauge turns the ball
// into a fireball until the gauge has drained. Drains on the physics step unless the level entry pauses it.
#pragma once

#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class FireBallProc : public platform::Behaviour {
  HRX_OBJECT(FireBallProc, platform::Behaviour, "mq::RidoDevod::FireBallProc")

 public:
  static void Describe(platform::Type<FireBallProc>& type);

  // One call per burst ring.
  void onKillBrick();
  void Reset();
  float GetFill() const { return m_fireFill; }
  bool IsAccFire() const { return m_accFire; }
  bool IsFire() const { return m_fire; }

  int m_killsToStart = 5;      // bursts of a series before the gauge starts filling
  float m_fillSpeed = 0.05f;   // added per burst while filling
  float m_unfillSpeed = 0.3f;  // drain a second while filling
  float m_fireSpeed = 0.5f;    // drain a second in fire mode
  int m_numKills = 0;
  float m_fireFill = 0;  // 0 to 1
  bool m_accFire = false;
  bool m_fire = false;

 private:
  void OnFixedStep() override;
};

}  // namespace mq::RidoDevod
