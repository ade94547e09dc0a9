// The parts of a bridge level that its judge and the game flow talk to: the cars (only what the judge and the flow
// read and set; how a car drives is the vehicles' own), the balloons, the water, the middle piece, the camera poses,
// the goal and lose areas and the timed start animations. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "minigames/bridge/grid/grid_point.h"
#include "minigames/toolkit/bridge/zel.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/scene/contact.h"

namespace RaruzaDevi::QoVedeRedodu {

class PolyLevel_Wheel;
class PhysicObject2D;
class PhysicObject3D;

// A car: released for a run it drives by torque on its wheels and a push on those that touch something, reports
// standing still for too long, and crashes on what is tagged "tag1". Its engine sound runs while it drives.
class PolyLevel_Car : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Car, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Car")

 public:
  static void Describe(platform::Type<PolyLevel_Car>& type);
  static constexpr float kStandingSpeed = 2;  // world units a second
  static constexpr float kStopDrag = 1;
  static constexpr float kSfxSeconds = 1;

  float winWaitTime = 6;
  float normalWaitTime = 2;
  std::string beginSfx, endSfx, doingSfx;
  std::string carType;
  bool isLevelCompleted = false;
  bool isLevelDestroyed = false;
  platform::Handle<platform::WheelJoint2D> left, right;
  platform::Handle<platform::Rigidbody2D> leftWheelRb, rightWheelRb, carRb;
  platform::Vector2 posR{0, 0}, posL{0, 0};
  float torque = 10;
  float force = 10;
  bool canUpdate = false;
  platform::Vector3 prePos{0, 0, 0};
  bool isNotMoving = false;
  float isNotMovingTimer = 0;
  float waitTime = 0;
  platform::Handle<PhysicObject3D> p3d;
  platform::Handle<PhysicObject2D> p2d;
  platform::Handle<PolyLevel_Wheel> wheel1, wheel2;
  platform::Handle<platform::AudioSource> doingSfxSource;
  platform::Event<PolyLevel_Car&> onSetNotMoving;
  bool isLeftGrounded = false, isRightGrounded = false;  // template data the game does not read
  std::vector<platform::ContactPoint2D> leftContacts, rightContacts;

  void SetCanUpdate(bool can);
  void SetLevelCompleted();
  // Marks the car lost; a running engine sound gives way to the crash sound for a second.
  void SetLevelDestroyed(const std::string& crashSound);
  void OnP2DDestro();

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnCollisionEnter2D(const platform::Collision& collision) override;

 private:
  void Apply(bool can);
  void StartEngine();
  void StopEngine(const std::string& replacement);
  void OnWheelHit(const platform::Collision& collision);
  platform::Task<void> StartAfterWait();
  platform::Task<void> StartAtOnce();
  platform::Task<void> Explode();
};

class PolyLevel_Wheel : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Wheel, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Wheel")

 public:
  std::function<void(const platform::Collision&)> onCollisionEnter2D;

 protected:
  void OnCollisionEnter2D(const platform::Collision& collision) override;
};

// A balloon that lifts the grid point at its marker's cell once the run starts.
class PolyLevel_Balloon : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Balloon, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Balloon")

 public:
  static void Describe(platform::Type<PolyLevel_Balloon>& type);
  static constexpr float kPointMass = 2;
  platform::Handle<platform::Rigidbody2D> rb2d;
  platform::Handle<GridPoint> grid;
  platform::Handle<platform::Rigidbody2D> gridRb2d;
  bool canUpdate = false;
  platform::Handle<platform::HingeJoint2D> joint;
  void SetCanUpdate(bool can);
};

class PolyLevel_Water : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Water, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Water")

 public:
  static void Describe(platform::Type<PolyLevel_Water>& type);
  platform::Handle<platform::MeshRenderer> cube;  // shown while the bridge is drawn, hidden in the run
  void BeginRun();
  void EndRun();

 protected:
  // A road member that touches the water is gone.
  void OnTriggerEnter2D(platform::Component& other) override;
};

class PolyLevel_Mid : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Mid, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Mid")
};

class PolyLevel_Cam : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Cam, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Cam")

 public:
  static void Describe(platform::Type<PolyLevel_Cam>& type) {
    type.Field("cam", &PolyLevel_Cam::cam).Field("is2d", &PolyLevel_Cam::is2d);
  }
  platform::Handle<platform::Camera> cam;
  bool is2d = false;  // the drawing pose; otherwise the run's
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

// One render environment and physics step: what a theme puts in force or what it gives back.
struct ThemeEnvSettings {
  HRX_DESCRIBED(ThemeEnvSettings, "RaruzaDevi::QoVedeRedodu::PolyLevel_ThemeBg::EnvSettings")

 public:
  static void Describe(platform::Type<ThemeEnvSettings>& type);
  platform::Handle<platform::Material> skybox;
  platform::Handle<platform::Texture> cubemap;
  int cubemapMode = 0;  // 0 the sky's reflection, 1 the cube map
  platform::Color envColor{0.2f, 0.2f, 0.2f, 1};
  int envMode = 3;  // 3 a flat colour
  bool fog = false;
  int fogMode = 3;
  platform::Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  float fixedDtTime = 0.02f;  // seconds
  float shadowDistance = 50;  // kept, not applied
  int shadowResolution = 1;
  int shadowQuality = 2;
  int antiAliasing = 0;
  int shadowCascades = 1;

  void GetFrom();
  void SetTo() const;
};

// The scene's render environment and physics step that a theme background puts in force, and what it gives back.
class PolyLevel_ThemeBg : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_ThemeBg, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_ThemeBg")

 public:
  using EnvSettings = ThemeEnvSettings;
  static void Describe(platform::Type<PolyLevel_ThemeBg>& type);
  EnvSettings tar;
  std::optional<EnvSettings> pre;  // what the host had before the first SetBg

  void SetBg();
  void SetBgBack();

 protected:
  void OnFirstFrame() override { SetBg(); }
  void OnDestroy() override;
};

// The level editor's helpers: a decoration kept on the grid, and a remover of members it touches.
class PolyLevel_GridObject : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_GridObject, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_GridObject")

 public:
  // Snaps x and y to the grid when the transform changed (halves to the even cell), keeping z.
  void SnapToGrid();
};

class PolyLevel_Test : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_Test, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_Test")

 protected:
  void OnCollisionEnter2D(const platform::Collision& collision) override;
};

}  // namespace RaruzaDevi::QoVedeRedodu
