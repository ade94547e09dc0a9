// The player's ball of the hole-shot game: a 3D body that the player shoots once per attempt with a slingshot
// gesture (press, pull back, release) on the horizontal plane, opposite to the pull. It rolls, bounces off walls and
// has to drop into the current part's hole. Each part gives it hearts; an attempt fails when the ball comes to rest
// unholed, stays on the ground outside the walls, or touches a deadly wall, costing a heart and putting the ball back
// on the part's start; the last heart lost fails the run. Movement states: 0 rolling, 1 in a hole area, 2 following
// a wall, 3 climbing a ramp. Main thread only.
#pragma once

#include <vector>

#include "minigames/toolkit/arcade/zel.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_material.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"

namespace RaruzaDevi::Zevo {

class ZevoLevel_Ball : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevel_Ball, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevel_Ball")

 public:
  static void Describe(platform::Type<ZevoLevel_Ball>& type);
  static constexpr float kMinPull = 0.02f;      // releases closer than this to the press fire nothing
  static constexpr float kRestSpeedSqr = 0.5f;  // below this squared speed the ball counts as at rest
  static constexpr float kFailSeconds = 1;      // at rest, or outside the walls, this long fails the attempt
  static constexpr float kBounceCooldown = 0.1f;
  static constexpr int kWallLayer = 13;
  static constexpr std::uint32_t kGroundMask = (1u << 12) | (1u << 13) | (1u << 15) | (1u << 16);
  static constexpr int kInsideRays = 90;

  float v = 0;  // tracked horizontal speed while following a wall
  bool passed = false;
  bool failed = false;
  bool fired = false;
  bool canUp = false;
  // The collider materials of state 0 and of the other states.
  platform::Handle<platform::PhysicsMaterial> phyMat, phyMat2;
  platform::Handle<platform::SceneObject> trail;
  int lifeCount = 0;
  float bounceForce = 5;
  bool grounded = false;
  std::vector<platform::Handle<platform::Image>> hearts;
  float bounceTimer = 0;
  platform::Handle<platform::Behaviour> light;  // the light that follows the ball
  float fireForce = 0;
  platform::Handle<platform::Rigidbody> rb;
  platform::Handle<platform::Renderer> meshRenderer;
  platform::Handle<platform::Component> feedbackPlayer;
  bool isInside = false;
  float outTimer = 0;
  float firedTimer = 0;
  float flyTimer = 0;
  platform::Vector3 lastFrameVelocity{0, 0, 0};
  int state = 0;
  platform::Vector2 donwPos{0, 0};
  float screenSqrt = 1;
  platform::Handle<platform::LineRenderer> lineRenderer;
  std::vector<platform::Vector3> linePositions;

  void SetState(int newState);
  void Fire(platform::Vector2 input);
  void Bounce(platform::Vector3 forceDir);
  void FailOnce();
  void ResetBall();
  void StopBall();
  void ResetLife();
  void SyncHeartUI();
  void OpenUI();
  void CloseUI();
  bool JudgeInsideOrOutside();
  void UpdateLineRenderer();
  void OnPointerDown();
  void OnDrag(platform::Vector2 delta);
  void OnPointerUp();
  const platform::PointerEventData* ped() const;
  void SyncColor() {}
  // The pointer's position now: the held event's, else the mouse.
  platform::Vector2 PointerPosition() const;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnFixedStep() override;
  void OnDestroy() override;

 private:
  void SecondStage();
  platform::Vector2 ClampPull(platform::Vector2 d, float limit) const;
  platform::SphereCollider* Sphere() const;
  platform::SceneObject* HeartGroup() const;
  platform::Task<void> AfterReset();
  bool subscribed_ = false;
};

}  // namespace RaruzaDevi::Zevo
