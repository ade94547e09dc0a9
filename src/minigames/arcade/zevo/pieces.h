// The pieces the hole-shot game's level parts are built from: walls that flash, bounce or kill when the ball hits
// them, ramps that let the ball rise, the hole marker, markers without behaviour, decorative movers, the effect
// player over the game's pools and the pointer relay that feeds the ball's slingshot. Every piece acts only on the
// ball: an object tagged "Player" that carries a ZevoLevel_Ball. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "minigames/arcade/zevo/ball.h"
#include "minigames/toolkit/arcade/zel.h"
#include "minigames/toolkit/relays/zel_func.h"
#include "platform/core/event.h"
#include "platform/feedback/feedback.h"
#include "platform/feedback/shaker.h"
#include "platform/render/material_property_block.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

namespace RaruzaDevi::Zevo {

enum class WallType2 { Normal = 0, Bounce = 1, Death = 2 };

// The ball behind a collision's other collider: its body's object (or the collider's own) tagged "Player" with a
// ZevoLevel_Ball; null otherwise.
ZevoLevel_Ball* BallOfCollision(const platform::Collision& collision);
// The ball behind a trigger's other collider: the collider's object tagged "Player", the ball on it or a parent.
ZevoLevel_Ball* BallOfCollider(platform::Component& other);

class ZevoLevel_Wall : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevel_Wall, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevel_Wall")

 public:
  static void Describe(platform::Type<ZevoLevel_Wall>& type);
  static constexpr int kSetUpFrames = 3;
  struct Colors {
    platform::Color color, emission, flicker;
  };
  // The colours of a wall type; nothing for a type outside the table.
  static std::optional<Colors> ColorsOf(WallType2 type);

  bool follow = false;
  WallType2 wallType = WallType2::Normal;
  platform::Handle<platform::Renderer> meshRenderer;
  platform::Handle<platform::FeedbackPlayer> feedbackPlayer;
  platform::Handle<platform::ScaleShaker> scaleShake;
  platform::MaterialPropertyBlock matBlock;
  platform::Tween s, s2;
  bool flickerRemoved = false;  // the colour tweens have taken over from the player's flicker
  // The player's flicker and scale feedbacks, as the set-up found or made them.
  platform::FlickerFeedback* flicker() const;
  platform::ScaleFeedback* scaleFeedback() const;
  bool setUp = false;

  void OnCollide(const platform::Collision& collision);
  void SyncColor() {}
  // The mirrored velocity check after a hit with normal `n`.
  static void ReflectionCheck(ZevoLevel_Ball& ball, platform::Vector3 n);
  // The mesh generated for this wall piece: it goes with the wall (a mesh generated before it goes at once).
  void OwnGeneratedMesh(platform::Mesh& mesh);

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override { OnCollide(collision); }

 private:
  platform::Task<void> SetUp();
  void VisualReaction();
  platform::Material* Material() const;

  // What was made for this wall alone and is given back when it goes: the renderer's own copy of its material and
  // the generated mesh; a level is rebuilt on every attempt, so these would otherwise pile up for the run.
  platform::Handle<platform::Material> ownMaterial_;
  platform::Handle<platform::Mesh> generatedMesh_;
};

class ZevoLevel_Up : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevel_Up, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevel_Up")

 public:
  static void Describe(platform::Type<ZevoLevel_Up>& type);
  platform::Handle<ZelG::BehaviourFunc::ZelFunc_OnTriggerEnter> tri;
  platform::Handle<ZelG::BehaviourFunc::ZelFunc_OnTriggerExit> tri2;

  void OnTri(platform::Component& other);
  void OnTriExit(platform::Component& other);

 protected:
  void OnFirstFrame() override;
  void OnCollisionEnter(const platform::Collision& collision) override { Touch(collision); }
  void OnCollisionStay(const platform::Collision& collision) override { Touch(collision); }

 private:
  void Touch(const platform::Collision& collision);
  // The ball whose body's object entered, or null.
  static ZevoLevel_Ball* BodyBall(platform::Component& other);
};

class ZevoLevel_Hole : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevel_Hole, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevel_Hole")

 public:
  static void Describe(platform::Type<ZevoLevel_Hole>& type);
  platform::Handle<ZelG::BehaviourFunc::ZelFunc_OnTriggerEnter> holeFallOnTriggerEnter, holeAreaOnTriggerEnter;
};

class ZevoLevel_Frag : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevel_Frag, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevel_Frag")

 public:
  static void Describe(platform::Type<ZevoLevel_Frag>&) {}
};

class ZevoLevel_SteepHill : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevel_SteepHill, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevel_SteepHill")

 public:
  static void Describe(platform::Type<ZevoLevel_SteepHill>&) {}
};

// Pulses the scale of chosen axes and moves between two marks, each a ping-pong of `time` seconds a way.
class CGameObjectPingPong : public platform::Behaviour {
  HRX_OBJECT(CGameObjectPingPong, platform::Behaviour, "RaruzaDevi::Zevo::CGameObjectPingPong")

 public:
  static void Describe(platform::Type<CGameObjectPingPong>& type);
  // L - |r - L| with r = t wrapped into [0, 2L].
  static float PingPong(float t, float length);

  float time = 1;
  bool ScaleOnOff = false;
  float ScaleStartTime = 0;
  bool XScaleOnOff = false, YScaleOnOff = false, ZScaleOnOff = false;
  bool PositionOnOff = false;
  float PositionStartTime = 0;
  platform::Handle<platform::SceneObject> startPos, endPos;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void ApplyScale();
  platform::Task<void> StartAfter(float seconds, bool scale);
  float TimeValue = 0;
  bool isScaleStart = false;
  bool isPositionStart = false;
  platform::Vector3 startScale{1, 1, 1};
};

class CGameObjectRotate : public platform::Behaviour {
  HRX_OBJECT(CGameObjectRotate, platform::Behaviour, "RaruzaDevi::Zevo::CGameObjectRotate")

 public:
  static void Describe(platform::Type<CGameObjectRotate>& type);
  float m_fXRotateSpeed = 0, m_fYRotateSpeed = 0, m_fZRotateSpeed = 0;  // degrees a second

 protected:
  void OnFrame() override;
};

class ZevoVfxMgr : public ZelG::ZelBehaviourSingleton<ZevoVfxMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ZevoVfxMgr>;
  HRX_OBJECT(ZevoVfxMgr, SingletonBase, "RaruzaDevi::Zevo::ZevoVfxMgr")

 public:
  static void Describe(platform::Type<ZevoVfxMgr>& type) {}
  // An instance of the pool `vfxName` at the place for `duration` seconds, then back to its pool.
  platform::ParticleSystem* PlayVfxForAWhile(const std::string& vfxName, float duration, platform::Vector3 pos,
                                             platform::Quaternion qua,
                                             std::optional<platform::Vector3> scaler = std::nullopt);

 private:
  platform::Task<void> ReturnAfter(platform::Handle<platform::Object> instance, float duration);
};

// Receives the pointer events of a screen-covering element and hands them to the ball.
class ZevoInputMgr : public ZelG::ZelBehaviourSingleton<ZevoInputMgr>,
                     public platform::PointerDownHandler,
                     public platform::PointerUpHandler,
                     public platform::BeginDragHandler,
                     public platform::DragHandler,
                     public platform::EndDragHandler {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ZevoInputMgr>;
  HRX_OBJECT(ZevoInputMgr, SingletonBase, "RaruzaDevi::Zevo::ZevoInputMgr")

 public:
  static void Describe(platform::Type<ZevoInputMgr>& type) {}
  platform::Event<platform::Vector2> onDrag;
  platform::Event<> onPointerDown;
  platform::Event<> onPointerUp;
  std::optional<platform::PointerEventData> ped;

  void OnBeginDrag(platform::PointerEventData& data) override { ped = data; }
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData&) override { ped.reset(); }
  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
};

}  // namespace RaruzaDevi::Zevo
