// A level of the race and the objects on its track. The level orders its roads into a chain at run start and
// measures how far a runner has come along it (the progress bar and the AI use it). Pickups, nitro bottles,
// obstacles, colour gates, push boxes, moving obstacles and the invisible triggers (finish line, deadly falls, slope
// tops, turn-around points, water and snow zones) act on the runners that touch them: every contact rule acts only
// on a collider whose object is on the runners' layer. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/action/vehiclerace/base.h"
#include "minigames/action/vehiclerace/player.h"
#include "minigames/action/vehiclerace/tables.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"

namespace mq::VuvozIvarIrezovo {

class Level : public BaseEntity {
  HRX_OBJECT(Level, BaseEntity, "mq::VuvozIvarIrezovo::Level")

 public:
  static void Describe(platform::Type<Level>& type);

  platform::Handle<platform::Transform> startPoint;
  bool isAiLevel = true;
  platform::Vector3 playerPosition{0, 0, 0};  // world positions of the runners at the start
  platform::Vector3 aiPosition{0, 0, 0};

  bool IsAiLevel() const { return isAiLevel; }
  float TotalDistance() const { return totalDistance; }
  const std::vector<platform::Handle<platform::Transform>>& Chain() const { return chain_; }

  // Orders the roads, tags the side walls and measures the track (run start).
  void OnStartGame();
  float CalculateCurDistance(platform::Transform& runner) const;
  platform::Transform* GetNearestTerrain(platform::Transform& runner) const;
  // Places the runners at their start positions (the AI runner only in an AI level; otherwise it is destroyed).
  void InitPlayer(platform::SceneObject& runner, platform::SceneObject* aiRunner);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  int ChainIndex(const platform::Transform* road) const;

  platform::Handle<platform::Transform> roads_;
  std::vector<platform::Handle<platform::Transform>> chain_;
  float totalDistance = 0;
};

// The runner behind a collider that entered a trigger: on the collider's object itself, or (`orParents`) on the
// nearest of its parents that has one. Null unless the object is on the runners' layer.
Player* RunnerOf(platform::Component& other, bool orParents);

// A part pickup.
class Collectable : public platform::Behaviour {
  HRX_OBJECT(Collectable, platform::Behaviour, "mq::VuvozIvarIrezovo::Collectable")

 public:
  static void Describe(platform::Type<Collectable>& type);

  std::int32_t configId = 0;  // the part row's id
  std::string partName;       // a body part's body model name

  PartRow StaticItem() const { return row_; }
  const std::string& PartName() const { return partName; }
  // Shows the "Upgrade" or "Downgrade" marker against the player's parts.
  void CheckParticleEffect(PlayerCollectable* player);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnTriggerEnter(platform::Component& other) override;

  PartRow row_ = nullptr;
  platform::Handle<platform::SceneObject> upgrade_;
  platform::Handle<platform::SceneObject> downgrade_;
};

// The obstacles' base: it takes its own collider when made.
class BaseObstacle : public platform::Behaviour {
  HRX_OBJECT(BaseObstacle, platform::Behaviour, "mq::VuvozIvarIrezovo::BaseObstacle")

 public:
  static void Describe(platform::Type<BaseObstacle>& type) {}

 protected:
  void OnCreate() override;
  platform::Handle<platform::Collider> collider_;
};

class CommonObstacle : public BaseObstacle {
  HRX_OBJECT(CommonObstacle, BaseObstacle, "mq::VuvozIvarIrezovo::CommonObstacle")

 public:
  static void Describe(platform::Type<CommonObstacle>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class NosBottle : public BaseObstacle {
  HRX_OBJECT(NosBottle, BaseObstacle, "mq::VuvozIvarIrezovo::NosBottle")

 public:
  static void Describe(platform::Type<NosBottle>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

// A colour gate: the runner's body takes the gate's colour material.
class GateColor : public BaseObstacle {
  HRX_OBJECT(GateColor, BaseObstacle, "mq::VuvozIvarIrezovo::GateColor")

 public:
  static void Describe(platform::Type<GateColor>& type);

  platform::Handle<platform::Material> colorMaterial;

 private:
  void OnCreate() override;
  void OnTriggerEnter(platform::Component& other) override;
  platform::Handle<platform::AudioSource> audio_;
};

// A box that explodes when a runner hits it.
class Box : public platform::Behaviour {
  HRX_OBJECT(Box, platform::Behaviour, "mq::VuvozIvarIrezovo::Box")

 public:
  static void Describe(platform::Type<Box>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

// A box the runners push once one of them comes near; it stands still until then.
class PushBox : public platform::Behaviour {
  HRX_OBJECT(PushBox, platform::Behaviour, "mq::VuvozIvarIrezovo::PushBox")

 public:
  static void Describe(platform::Type<PushBox>& type) {}
  static constexpr float kWakeDistance = 5;

  bool Movable() const { return movable_; }

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnLateFrame() override;
  void OnRaceEnd();

  platform::Handle<platform::Rigidbody> body_;
  bool movable_ = false;
  platform::Vector3 position_{0, 0, 0};
  platform::Quaternion rotation_{1, 0, 0, 0};
};

// An obstacle that slides to and fro while it spins.
class RotatingTottem : public platform::Behaviour {
  HRX_OBJECT(RotatingTottem, platform::Behaviour, "mq::VuvozIvarIrezovo::RotatingTottem")

 public:
  static void Describe(platform::Type<RotatingTottem>& type);

  bool isLeftRight = false;  // slides along world z when set, else along world x
  float moveDistance = 10;
  float time = 1;  // seconds of one way

 private:
  void OnCreate() override;
  void OnFrame() override;

  platform::Vector3 start_{0, 0, 0};
  platform::Vector3 startAngles_{0, 0, 0};
  float clock_ = 0;
};

class EndTrigger : public platform::Behaviour {
  HRX_OBJECT(EndTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::EndTrigger")

 public:
  static void Describe(platform::Type<EndTrigger>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class DeathTrigger : public platform::Behaviour {
  HRX_OBJECT(DeathTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::DeathTrigger")

 public:
  static void Describe(platform::Type<DeathTrigger>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class WaterSnowTrigger : public platform::Behaviour {
  HRX_OBJECT(WaterSnowTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::WaterSnowTrigger")

 public:
  static void Describe(platform::Type<WaterSnowTrigger>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class EndWaterSnowTrigger : public platform::Behaviour {
  HRX_OBJECT(EndWaterSnowTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::EndWaterSnowTrigger")

 public:
  static void Describe(platform::Type<EndWaterSnowTrigger>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class SlopeTrigger : public platform::Behaviour {
  HRX_OBJECT(SlopeTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::SlopeTrigger")

 public:
  static void Describe(platform::Type<SlopeTrigger>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class TurnAroundTrigger : public platform::Behaviour {
  HRX_OBJECT(TurnAroundTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::TurnAroundTrigger")

 public:
  static void Describe(platform::Type<TurnAroundTrigger>& type);

  TurnAroundType turnType = TurnAroundType::Right;

 private:
  void OnCreate() override;
  void OnTriggerEnter(platform::Component& other) override;
  platform::Handle<platform::AudioSource> audio_;
};

// Plays every particle system under its parent when a runner passes.
class GateParticleTrigger : public platform::Behaviour {
  HRX_OBJECT(GateParticleTrigger, platform::Behaviour, "mq::VuvozIvarIrezovo::GateParticleTrigger")

 public:
  static void Describe(platform::Type<GateParticleTrigger>& type) {}

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

// A road piece: its road surfaces are pushed a hair away from the world origin, so that overlapping pieces do not
// flicker against each other.
class Road : public platform::Behaviour {
  HRX_OBJECT(Road, platform::Behaviour, "mq::VuvozIvarIrezovo::Road")

 public:
  static void Describe(platform::Type<Road>& type) {}

 private:
  void OnCreate() override;
};

// Spectators that stay where they were placed.
class StandsPeopleComponent : public platform::Behaviour {
  HRX_OBJECT(StandsPeopleComponent, platform::Behaviour, "mq::VuvozIvarIrezovo::StandsPeopleComponent")

 public:
  static void Describe(platform::Type<StandsPeopleComponent>& type) {}

 private:
  void OnCreate() override { position_ = Transform().Position(); }
  void OnLateFrame() override { Transform().SetPosition(position_); }
  platform::Vector3 position_{0, 0, 0};
};

}  // namespace mq::VuvozIvarIrezovo
