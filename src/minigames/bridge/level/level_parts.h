// The parts of a bridge level that its judge and the game flow talk to: the cars (only what the judge and the flow
// read and set; how a car drives is the vehicles' own), the balloons, the water, the middle piece, the camera poses,
// the goal and lose areas and the timed start animations. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "minigames/toolkit/bridge/zel.h"
#include "platform/physics/collider_2d.h"

namespace RaruzaDevi::QoVedeRedodu {

class PolyLevel_Car : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Car, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Car")

 public:
  static void Describe(platform::Type<PolyLevel_Car>& type);
  bool isLevelCompleted = false;
  bool isLevelDestroyed = false;
  bool canUpdate = false;
  std::string endSfx;  // the crash sound when the car stops on the way
  platform::Event<PolyLevel_Car&> onSetNotMoving;

  void SetCanUpdate(bool can) { canUpdate = can; }
  void SetLevelCompleted() { isLevelCompleted = true; }
  // Marks the car lost once and plays the crash sound for a second.
  void SetLevelDestroyed(const std::string& crashSfx);
};

class PolyLevel_Balloon : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Balloon, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Balloon")

 public:
  bool canUpdate = false;
  void SetCanUpdate(bool can) { canUpdate = can; }
};

class PolyLevel_Water : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Water, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Water")

 public:
  static void Describe(platform::Type<PolyLevel_Water>& type);
  platform::Handle<platform::SceneObject> drawCube;  // shown while the bridge is drawn
  void BeginRun();
  void EndRun();
};

class PolyLevel_Mid : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Mid, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Mid")
};

class PolyLevel_Cam : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Cam, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Cam")

 public:
  static void Describe(platform::Type<PolyLevel_Cam>& type) { type.Field("is2D", &PolyLevel_Cam::is2D); }
  bool is2D = false;
};

// A 2D trigger area: a goal when `isWin`, else a losing area such as water.
class PolyLevel_WinLoseCollider : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_WinLoseCollider, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_WinLoseCollider")

 public:
  static void Describe(platform::Type<PolyLevel_WinLoseCollider>& type);
  bool isWin = false;
  std::function<void(platform::Collider2D&)> onTriggerEnter;

 protected:
  void OnTriggerEnter2D(platform::Component& other) override;
};

class PolyLevel_Animation : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Animation, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Animation")

 public:
  static void Describe(platform::Type<PolyLevel_Animation>& type);
  float doneTime = 0;  // seconds until the level counts it finished
  float wait = 0;      // seconds before it moves
  float duration = 0;  // of the move; 0 is none
  float move = 0;      // the object moves to z = -move

  void BeginAnim();

 private:
  platform::Task<void> Move();
};

}  // namespace RaruzaDevi::QoVedeRedodu
