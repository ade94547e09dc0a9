// What surrounds the cars: obstacles in the car park (blocks that wobble when hit and barriers that open and close
// on a cycle, waiting for a car that stands in their way), the environment around the car park with its roads and
// road ends, the camera that frames each level, and the props that play when tapped. Main thread only.
#pragma once

#include <vector>

#include "minigames/arcade/uxzuvodar/level_data.h"
#include "platform/anim/animator.h"
#include "platform/async/task.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace UxZuvoDar {

// A declaration is enough here because the two panels appear only inside handles; code that calls
// through winPanel or startPanel has to include the panels' own headers.
class EnvironmentStartPanel;
class EnvironmentWinPanel;

// One step of a moving obstacle; ObstacleController keeps these in a vector. A field that is not
// filled in keeps a working default, so a default step is linear, has a duration of 1 and a zero
// position, and is not interactable.
struct MovementData {
  Services::EaseFunction easeFunction = Services::EaseFunction::Linear;
  float duration = 1;
  platform::Vector3 position{0, 0, 0};
  bool isInteractable = false;
};

// One of the two responses to a hit that an ObstacleController holds, the other being the particle
// one. OnCreate and Collide are its only entry points, with no per-frame override, so motion
// between hits comes from the animator.
class ObstacleCollisionAnimation : public platform::Behaviour {
  HRX_OBJECT(ObstacleCollisionAnimation, platform::Behaviour, "UxZuvoDar::ObstacleCollisionAnimation")

 public:
  static void Describe(platform::Type<ObstacleCollisionAnimation>& type) {}
  // The four ids are declared without values, so each needs exactly one definition in a source
  // file. They cannot serve as case labels or in other constant expressions where only this header
  // is seen.
  static const std::int32_t collidedId;
  static const std::int32_t collided90DegreesId;
  static const std::int32_t collided180DegreesId;
  static const std::int32_t collided270DegreesId;
  platform::Handle<platform::Animator> animator;
  // The trigger a hit from `direction` (in the obstacle's frame) fires; empty for none.
  static const char* TriggerFor(platform::Vector3 direction);
  // The direction is in the obstacle's own frame, as for TriggerFor, so a world direction has to
  // be turned into that frame first.
  void Collide(platform::Vector3 direction);

 private:
  void OnCreate() override;
};

class ObstacleCollisionParticle : public platform::Behaviour {
  HRX_OBJECT(ObstacleCollisionParticle, platform::Behaviour, "UxZuvoDar::ObstacleCollisionParticle")

 public:
  static void Describe(platform::Type<ObstacleCollisionParticle>& type);
  platform::Handle<platform::ParticleSystem> particle;
  bool changeRotation = true;
  platform::Vector3 initialRotation{0, 0, 0};
  // Takes world Euler angles, whereas Collide on the animation takes a direction. Both are plain
  // Vector3 values, so the compiler does not notice when one is passed for the other.
  void Collide(platform::Vector3 worldEuler);

 private:
  void OnCreate() override;
};

// Ties one obstacle of the level to its scene parts: the part that can be hit, the part that
// moves, the collider that blocks, and the two hit responses. Blocks and barriers share this one
// class, so a given obstacle may have no use for some of the fields.
class ObstacleController : public platform::Behaviour {
  HRX_OBJECT(ObstacleController, platform::Behaviour, "UxZuvoDar::ObstacleController")

 public:
  static void Describe(platform::Type<ObstacleController>& type);
  static constexpr int kLayer = 13;

  platform::Handle<platform::Transform> collidablePart;
  platform::Handle<ObstacleCollisionAnimation> collisionAnimation;
  platform::Handle<ObstacleCollisionParticle> collisionParticle;
  bool isMoving = false;
  platform::Handle<platform::Transform> movablePart;
  platform::Handle<platform::BoxCollider> blockingCollider;
  std::vector<MovementData> movementData;
  bool IsTilting = false;
  // Held by value, while Init receives a reference, so later changes to the level's own entry do
  // not reach this obstacle.
  ObstacleData Data;
  platform::Vector3 offset{0, 0, 0};
  // Box tests the barrier made while waiting for a car to go, for the curious.
  int carTests = 0;

  // Reads this component's own transform in world space at each call, not movablePart or
  // collidablePart. When just a child part moves, the result stays the same.
  platform::Vector3 Position() const { return Transform().Position(); }
  platform::Vector3 EulerAngles() const { return Transform().EulerAnglesWorld(); }
  void Init(const ObstacleData& data);
  void Collide(platform::Vector3 direction);
  void Disable();
  // The source arrives as the base component type, so fields such as movementData can be read from
  // it only after a cast to ObstacleController.
  void CopyFrom(const platform::Component& source) override;

 private:
  // Being const, it cannot raise carTests, which is not mutable; the count has to be kept by a
  // caller that is not const, such as BarrierCycle.
  bool CarInTheWay() const;
  platform::Task<void> BarrierCycle();
  // Takes an x and a z angle and no y, so the obstacle's heading is not among the things a caller
  // can ask it to change.
  platform::Task<void> Wobble(float xRot, float zRot);
};

class EnvironmentController : public platform::Behaviour {
  HRX_OBJECT(EnvironmentController, platform::Behaviour, "UxZuvoDar::EnvironmentController")

 public:
  static void Describe(platform::Type<EnvironmentController>& type);

  platform::Handle<platform::Transform> topEnvironment, rightEnvironment, bottomEnvironment, leftEnvironment;
  platform::Handle<platform::Transform> leftBorder, topBorder, rightBorder, bottomBorder;
  // The sides are not symmetrical: the left has an environment, a border and a road end point but
  // no road handle. Code that loops over the four sides has to treat the left one apart.
  platform::Handle<platform::Transform> topRoad, rightRoad, bottomRoad;
  platform::Handle<platform::Transform> leftOutRoadEndPoint, bottomRoadEndPoint, rightRoadEndPoint, topRoadEndPoint;
  platform::Handle<platform::Transform> bottomParking, middleParking, topParking;
  platform::Handle<platform::Transform> topFreeParking, bottomFreeParking;
  platform::Handle<platform::Material> parkingPatternMaterial;
  // Like the ids of the collision animation, these get their values in a source file. They are
  // shared by all instances, while parkingPatternMaterial belongs to each controller.
  static const int TILING_ID;
  static const int BLEND_ID;
  float blendDuration = 0.5f;
  platform::Handle<platform::Collider> coinsGatherTrigger;
  platform::Handle<EnvironmentWinPanel> winPanel;
  platform::Handle<EnvironmentStartPanel> startPanel;
  int winAmountOfCoins = 0;
  bool additionalCoinsAnimation = false;
  int collectedAmount = 0;

  void Init(const Level& level, bool clear);
  void Init(const EnvironmentController& other);
  void NewLevelTransition(const Level& level);
  void FirstTap();
  void BlendToClear();
  // Returns a task, so the blend can be awaited; BlendToClear returns nothing and gives its caller
  // no way to know when it has ended.
  platform::Task<void> BlendCoroutine(float from, float to);
  platform::Vector3 GetFinishPosition(const platform::Transform* road) const;
  void ShowStartPanel();
  void DisableTop();
  void DisableAll();
  void EnableBottomLeftAndRight();
  void EnableTop();
  void ShowWinPanel(const Level& level, int amount);
  // Takes the win panel and the coins still in the air away, as a replay or another level starts.
  void HideWinPanel();
  void CollectCoin();
  void CollectCoins();
  float BlendCoef() const;
  platform::Vector4 Tiling() const;

 private:
  void OnCreate() override;
  void Layout(const Level& level, bool transition);
  void SetBlend(float value);
};

class CameraController : public platform::Behaviour {
  HRX_OBJECT(CameraController, platform::Behaviour, "UxZuvoDar::CameraController")

 public:
  static void Describe(platform::Type<CameraController>& type) {}
  static CameraController* instance();
  static platform::Camera* MainCamera();
  // Returns a reference to the stored value, so an assignment through it changes the value for
  // every later reader. Take it into a plain float, not auto&, when a copy is wanted.
  static float& hfov();

  static void Init(const Level& level);
  static void ChangeAngleToGamePosition(const Level& level);
  static void ChangeAngleToMenuPosition(const Level& level);
  static void Move(const Level& level);
  static platform::Vector3 GetCameraPosition(platform::Vector3 centre, float width, platform::Vector3 forward);
  // Gives nothing back to wait on; the private Rotating, with the same three inputs, is the form
  // that returns a task.
  static void DoRotate(platform::Vector3 angles, float duration, Services::EaseFunction easing);
  static void DoShadowDistance(float distance, float duration, Services::EaseFunction easing);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  platform::Task<void> Opening();
  platform::Task<void> Rotating(platform::Vector3 target, float duration, Services::EaseFunction easing);
  static void TurnTo(const Level& level, float width, float yaw);
};

// Scenery that plays when the player taps it.
class EnvironmentProp {
 public:
  // Virtual, so that deleting a prop through this interface also runs the destructor of the full
  // component.
  virtual ~EnvironmentProp() = default;
  virtual void Tap() = 0;
};

// Props derive from Behaviour and EnvironmentProp side by side, and neither base knows the other.
// Getting from a Behaviour pointer to the Tap interface therefore takes a dynamic_cast or the
// concrete type, not a static_cast between the bases.
class ArrowSign : public platform::Behaviour, public EnvironmentProp {
  HRX_OBJECT(ArrowSign, platform::Behaviour, "UxZuvoDar::ArrowSign")

 public:
  static void Describe(platform::Type<ArrowSign>& type) {}
  int arrowState = 0;
  // Time stamps in the props are doubles. A float copy would grow coarse as the clock runs on:
  // near 100000 its neighbouring values lie about 0.008 apart.
  double lastTime = 0;
  double lastTimeBottomArrows = 0;
  platform::Handle<platform::Animator> animator;
  void Tap() override;

 private:
  void OnCreate() override;
  void OnFrame() override;
};

// Has no per-frame override, unlike ArrowSign and TrafficLight, so after creation its own code
// runs on a tap.
class BuildingSign : public platform::Behaviour, public EnvironmentProp {
  HRX_OBJECT(BuildingSign, platform::Behaviour, "UxZuvoDar::BuildingSign")

 public:
  static void Describe(platform::Type<BuildingSign>& type) {}
  bool hasFallen = false;
  platform::Handle<platform::Animator> animator;
  void Tap() override;

 private:
  void OnCreate() override;
};

class TrafficLight : public platform::Behaviour, public EnvironmentProp {
  HRX_OBJECT(TrafficLight, platform::Behaviour, "UxZuvoDar::TrafficLight")

 public:
  static void Describe(platform::Type<TrafficLight>& type);
  platform::Handle<platform::SceneObject> topColoredLight, middleColoredLight, bottomColoredLight;
  platform::Handle<platform::SceneObject> topGrayLight, middleGrayLight, bottomGrayLight;
  double lastTimeLightFlicked = 0;
  double lastTimeSlightRotation = 0;
  double lastTimeTap = 0;
  int tapStage = 0;
  // A member, so the tween stays reachable after the call that starts it has returned.
  platform::Tween lightsFlickers;
  platform::Handle<platform::Animator> animator;
  void Tap() override;

 private:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace UxZuvoDar
