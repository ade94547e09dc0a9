// The core of the throw-and-teleport game: the pointer input, the aim control on the head-up display, the character
// that holds, throws and teleports to its weapon, its hands that reach for the weapon, and the weapon, which kills
// what it hits. Positions move in the x-y plane; z stays as placed. Main thread.
#pragma once

#include <functional>

#include "minigames/action/teleport/services.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/puppet.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace mq::ZazudoviZidavi {

class WeaponCtrl;
class PlayerIKCtrl;
class GuidePanel;

// The screen-to-canvas conversion that the aim control, the head-up display and the guide share: the point's screen
// position from the game camera, centred on whole half-pixels and scaled to the canvas's size (read once).
platform::Vector2 WorldToCanvas(platform::Vector3 world);
// The canvas size as first read (the game's canvas rectangle); cleared when the game's canvas goes.
platform::Vector2 CanvasSize();
void ForgetCanvasSize();

// Raises the three pointer callbacks each frame once 0.25 s of game time have passed since its first update.
class PlayerInput : public SingletonBehaviour<PlayerInput> {
  HRX_OBJECT(PlayerInput, platform::Behaviour, "mq::ZazudoviZidavi::PlayerInput")

 public:
  static void Describe(platform::Type<PlayerInput>& type) {}
  static constexpr float kStartDelay = 0.25f;

  platform::Event<bool> inputMouseDownEvent;
  platform::Event<bool> inputMouseKeepDownEvent;
  platform::Event<bool> inputMouseUpEvent;
  bool play = false;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
};

// The aim control: a rotated UI rectangle whose first child, the arrow, grows with the drag.
class TouchRotateUI : public platform::Behaviour {
  HRX_OBJECT(TouchRotateUI, platform::Behaviour, "mq::ZazudoviZidavi::TouchRotateUI")

 public:
  static void Describe(platform::Type<TouchRotateUI>& type);
  static constexpr float kArrowFullHeight = 100;
  static constexpr float kImpulsePerPixel = 0.05f;
  static constexpr float kAimToleranceDegrees = 5;

  platform::Handle<platform::UiRect> rectTransform;
  platform::Handle<platform::UiRect> childRectTrans;
  platform::Vector2 startPos{0, 0};
  platform::Vector2 dragPos{0, 0};
  platform::Vector2 direction{0, 1};
  float dis = 0;
  float minDis = 60;
  float maxDis = 260;
  platform::Handle<platform::Transform> weapon;
  bool isGuide = false;
  platform::Handle<platform::UiRect> finger;

  // Whether the control's rotation about z is within 5 degrees of the guide arrow's.
  bool RectZ() const;
  // Turns and stretches the control as if the pointer stood at `pointer` (screen pixels).
  void AimAt(platform::Vector2 pointer);
  // Guide mode: the control shows at the canvas point and follows the guide's finger each frame.
  void EnterGuide(platform::Vector2 canvasPoint);
  // The impulse a release now would give: direction normalised, times dis, times 0.05.
  platform::Vector2 Impulse() const;
  float ArrowHeight() const;
  // The arrow's height for a drag of `pixels`, and the length it counts as.
  static float ArrowHeightFor(float pixels);
  static float ClampedDistance(float pixels);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnStartThrow();
  void OnDuringThrow();
  void OnFinishThrow();
  void OnGameOver();
  void PlaceAtWeapon();
  void Show(bool shown);
  bool listening_ = false;
};

class PlayerIKCtrl : public platform::Behaviour {
  HRX_OBJECT(PlayerIKCtrl, platform::Behaviour, "mq::ZazudoviZidavi::PlayerIKCtrl")

 public:
  static void Describe(platform::Type<PlayerIKCtrl>& type);

  bool activeIK = false;
  platform::Handle<platform::Transform> weapon;
  float weight = 0;
  std::int32_t mult = 0;

  void StartIK(bool active, platform::Transform* weaponTransform);

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAnimatorIK(int layerIndex) override;
};

class PlayerController : public platform::Behaviour {
  HRX_OBJECT(PlayerController, platform::Behaviour, "mq::ZazudoviZidavi::PlayerController")

 public:
  static void Describe(platform::Type<PlayerController>& type);
  static constexpr float kOffsetY = -0.7f;
  static constexpr float kRecoil = -0.3f;
  static constexpr float kDeathPush = 50;
  static constexpr float kPuppetReturnSeconds = 0.15f;

  bool isStartGame = false;
  bool isHoldWeapon = false;
  bool playerDie = false;
  bool isClick = false;
  platform::Handle<WeaponCtrl> weaponCtrl;
  float offSetY = kOffsetY;
  platform::Handle<platform::Rigidbody> parentRig;
  platform::Handle<platform::Rigidbody> rootRig;
  platform::Handle<platform::Puppet> puppet;
  platform::Handle<platform::Animator> animator;
  platform::Handle<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  platform::Handle<PlayerIKCtrl> playerIKCtrl;
  platform::Handle<platform::Object> grayMat;
  platform::Handle<platform::ParticleSystem> trail;
  platform::Handle<platform::ParticleSystem> smoketrail;
  platform::Handle<platform::Object> flashPrefab;
  platform::Handle<platform::ParticleSystem> hittedEffect;

  void InitPlayer(platform::Mesh* skin);
  void PlayerDead(platform::Vector3 direction);
  void ChangeSkins(platform::Mesh* skin);
  // The position enemies aim at and their weapons kill: the root part's when there is one.
  platform::Vector3 BodyPosition() const;
  // Whether the collider is a part of this character.
  bool Owns(const platform::Component& collider) const;
  // Builds the rag doll's bodies when they are not there yet (they are needed before the first frame: the weapon
  // ignores them from its Init) and keeps `rootRig` on the root part.
  platform::Puppet* BuildPuppet();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnPointerDown(bool down);
  void OnPointerKeepDown(bool held);
  void OnPointerUp(bool up);
  void OnShoot(platform::Vector2 impulse);
  void OnGameOver();
  void Teleport();
  void PuppetHolding();
  void PuppetFalling();
  void FollowWeapon();
  void SetTrails(bool on);
  bool listening_ = false;
  platform::Handle<platform::SceneObject> flash_;
};

class WeaponCtrl : public platform::Behaviour {
  HRX_OBJECT(WeaponCtrl, platform::Behaviour, "mq::ZazudoviZidavi::WeaponCtrl")

 public:
  static void Describe(platform::Type<WeaponCtrl>& type);
  static constexpr float kGroundProbe = 1;
  static constexpr float kGroundEffectSeconds = 0.3f;
  static constexpr float kSpin = 100;  // radians a second
  static constexpr float kBossForce = 2000;
  // How near a shield counts as touched: the physics reports contacts from this far.
  static constexpr float kShieldMargin = 0.05f;

  platform::Handle<platform::Collider> _collider;
  platform::Handle<platform::Rigidbody> rig;
  platform::Handle<PlayerController> playerController;
  std::uint32_t groundLayer = 0;
  bool canRotate = false;
  bool rotateForY = false;
  platform::Handle<platform::Object> hitEffectPrefab;
  platform::Handle<platform::Object> hitGEffectPrefab;
  bool isGround = false;
  Timer timer;

  void Init(PlayerController* player);
  void Shoot(platform::Vector2 impulse);
  // Whether the weapon touches a shield part (tagged "Enemy") of the enemy or boss that `part` belongs to.
  bool TouchesShieldOf(const platform::SceneObject& part) const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void PlayEffect(platform::Handle<platform::SceneObject>& made, const platform::Handle<platform::Object>& prefab,
                  platform::Vector3 at);
  bool listening_ = false;
  platform::Handle<platform::SceneObject> hitEffect_;
  platform::Handle<platform::SceneObject> groundEffect_;
};

}  // namespace mq::ZazudoviZidavi
