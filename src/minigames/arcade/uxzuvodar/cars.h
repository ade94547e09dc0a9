// The cars of the car park and the touch surface that swipes them. A car is placed on the grid, set moving by a swipe,
// accelerates along its axis, bounces back to the grid from a crash, wobbles when hit, and leaves over a road: it waits
// while another leaving car passes, turns into the road and drives to the road's end. The game computes all motion;
// the car's body (layer 12) only reports contacts and road triggers. Main thread only.
#pragma once

#include "minigames/arcade/uxzuvodar/level_data.h"
#include "platform/async/task.h"
#include "platform/render/material_property_block.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Rigidbody;
}

namespace UxZuvoDar {

enum class FinishStage : int { WAITING = 0, MOVING_IN_PARKING = 1, ROTATING = 2, FINISHING = 3 };

struct FinishSnap {
  FinishStage stage = FinishStage::WAITING;
  platform::Vector3 position{0, 0, 0};
  platform::Vector3 euler{0, 0, 0};
  platform::Vector3 finishPosition{0, 0, 0};
  void Save(FinishStage newStage, platform::Vector3 newPosition, platform::Vector3 newEuler) {
    stage = newStage;
    position = newPosition;
    euler = newEuler;
  }
};

class MovableController : public platform::Behaviour {
  HRX_OBJECT(MovableController, platform::Behaviour, "UxZuvoDar::MovableController")

 public:
  static void Describe(platform::Type<MovableController>& type);
  static constexpr int kLayer = 12;

  struct State {
    platform::Vector3 position{0, 0, 0};
    platform::Vector3 euler{0, 0, 0};
    float speed = 0;
    platform::Vector3 offset{0, 0, 0};
    platform::Vector3 movementDirection{0, 0, 0};
    bool isMoving = false;
    bool isFinishing = false;
    bool isMovingBackwards = false;
    FinishSnap finishSnap;
  };

  float acceleration = 60;
  float maxSpeed = 20;
  platform::Handle<platform::Renderer> movableRenderer;
  platform::Handle<platform::Transform> collidablePart;
  platform::Handle<platform::ParticleSystem> exhaustParticle;
  platform::Handle<platform::ParticleSystem> hitParticle;

  float speed = 0;
  platform::Vector3 offset{0, 0, 0};
  platform::Vector3 movementDirection{0, 0, 0};
  bool isMoving = false;
  bool isMovingBackwards = false;
  bool isCollisionMovement = false;
  bool IsTilting = false;
  bool IsWaitingForOtherCarToPass = false;
  bool IsInteractable = true;
  platform::Handle<platform::Transform> Road;
  bool IsFinishing = false;
  MovableObjectData Data;
  FinishSnap finishSnap;
  // The car's own shader values, handed to its renderer whenever one changes.
  platform::MaterialPropertyBlock propertyBlock;

  platform::Vector3 Position() const;
  void SetPosition(platform::Vector3 p);
  platform::Vector3 Euler() const;
  float Yaw() const { return Euler().y; }
  void SetYaw(float degrees);
  platform::Vector3 Forward() const;
  platform::Vector3 ForwardPosition() const;
  platform::Vector3 BackPosition() const;
  int Length() const { return Data.movableObject ? Data.movableObject->size[1] : 0; }

  void Init(const MovableObjectData& data, platform::Color colour);
  void Init(const State& state, const MovableObjectData& data);
  State CreateState() const;
  void TryMove(platform::Vector2 delta);
  void Collide(platform::Vector3 direction);
  void SetInteractable(bool interactable);
  void Disable();

  // The contact with another body, and the entry into a road trigger.
  void HandleContact(platform::Component& other);
  void HandleRoad(platform::Transform& road);
  // Shader values as last set.
  float Grayscale() const { return grayscale_; }
  platform::Vector4 Albedo() const { return albedo_; }
  platform::Color Colour() const { return colour_; }

 private:
  void OnCreate() override;
  void OnFixedStep() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Component& other) override;

  void SetGrayscale(float value);
  void SetAlbedo(platform::Vector4 value);
  void SetColour(platform::Color value);
  void Flash();
  void ApplyBlock();
  platform::Task<void> Bounce(platform::Vector3 snapped);
  platform::Task<void> Wobble(platform::Vector3 direction);
  platform::Task<void> Leave(FinishStage from);
  platform::Task<void> DriveTo(platform::Vector3 target, bool finalMode);
  platform::Task<void> QuarterCircle();
  platform::Task<void> ReversingTurn();
  platform::Task<void> StopMovingNextFrame();

  float grayscale_ = 0;
  platform::Vector4 albedo_{0, 0, 0, 0};
  platform::Color colour_{1, 1, 1, 1};
};

class UITouchHandler : public platform::Behaviour {
  HRX_OBJECT(UITouchHandler, platform::Behaviour, "UxZuvoDar::UITouchHandler")

 public:
  static void Describe(platform::Type<UITouchHandler>& type) {}
  static constexpr int MoveableLayer = 12;
  static constexpr int ObstaclesLayer = 13;
  static constexpr int EnvironmentLayer = 14;
  static constexpr float kDragThreshold = 50;
  static constexpr float kRayLength = 200;

  static bool& Enabled();
  static bool& CanReplay();

  struct DragData {
    platform::Handle<MovableController> Movable;
    platform::Vector2 PressPosition{0, 0};
  };
  bool isMouseDown = false;
  DragData dragData;

  void Press(platform::Vector2 screen);
  void Drag(platform::Vector2 screen);
  void Release(platform::Vector2 screen);

 private:
  void OnFrame() override;
};

}  // namespace UxZuvoDar
