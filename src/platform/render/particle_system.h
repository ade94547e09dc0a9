// Particles: a system emits small quads from a shape around its object and moves them on the frame loop (scaled
// time); a particle renderer on the same object draws them as quads that face the main camera. A system plays for
// `duration` seconds (and again while `loop` is on), emitting `rateOverTime` particles a second plus its bursts;
// each particle lives its own lifetime, falls with gravity, slows with drag, and blends from its start colour and
// size to the end colour and size. Stop ends the emission and lets the living particles die out (or clears them).
// Play, Stop and Clear reach the child systems too unless told not to. With `playOnAwake` a system starts afresh
// each time its object becomes active, as pooled effects do. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace platform {

// Where new particles start and which way they fly: from the object's origin in every direction, from within a
// sphere or the upper half of one outward, or from a disc of `radius` along the object's forward axis within
// `angle` degrees of it (a cone), or outwards in the object's XZ plane from the edge of a circle.
enum class ParticleShape : std::int32_t { kPoint = 0, kSphere = 1, kHemisphere = 2, kCone = 3, kCircle = 4 };
// Living particles move with the object (local) or stay where they were emitted (world).
enum class ParticleSpace : std::int32_t { kLocal = 0, kWorld = 1 };
enum class ParticleStop : std::int32_t { kStopEmitting = 0, kStopEmittingAndClear = 1 };

// `count` particles at once, `time` seconds into each cycle. Templates give one as vec2(time, count).
struct ParticleBurst {
  float time = 0;
  std::int32_t count = 10;
};

template <>
struct ValueTraits<ParticleBurst> {
  static constexpr FieldKind kKind = FieldKind::kVector2;
  static Value To(const ParticleBurst& burst) { return Vector2(burst.time, static_cast<float>(burst.count)); }
  static ParticleBurst From(const Value& v) {
    const Vector2 pair = v.As<Vector2>();
    // A count that is not a number reads as none.
    return {pair.x, pair.y >= 1 ? static_cast<std::int32_t>(std::min(pair.y, 1e6f)) : 0};
  }
};

struct Particle {
  Vector3 position;  // in the system's simulation space
  Vector3 velocity;  // units a second, same space
  float age = 0;     // seconds
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees about the view axis
  Color startColor = Color::White();
  std::uint32_t insideTriggers = 0;  // bit i: inside the trigger module's collider i after the last step
};

// Which physics world the collision module meets.
enum class ParticleCollisionWorld : std::int32_t { k3D = 0, k2D = 1 };
// What the trigger module does with particles inside its colliders, outside all of them, entering or leaving one.
enum class ParticleTriggerAction : std::int32_t { kIgnore = 0, kKill = 1, kCallback = 2 };
enum class ParticleTriggerEvent : std::int32_t { kInside = 0, kOutside = 1, kEnter = 2, kExit = 3 };

// What a particle met on its way in one step: where (world space), the surface's normal and the collider.
struct ParticleCollisionHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  Component* collider = nullptr;
};

// One collision of the last step, as the systems hand them out.
struct ParticleCollisionEvent {
  Vector3 intersection{0, 0, 0};  // world space
  Vector3 normal{0, 0, 0};
  Vector3 velocity{0, 0, 0};  // the particle's before the hit, world space
  Handle<Component> collider;
};

// The questions the collision and trigger modules ask of the physics worlds. The physics library lies above this
// one, so it installs the answers; without them particles pass through everything and no trigger sees them.
struct ParticlePhysicsQueries {
  // The first collider, not a trigger, on the segment from `from` to `to` (world space) whose object's layer is in
  // the mask; for the 2D world the segment's z is dropped.
  std::function<std::optional<ParticleCollisionHit>(Vector3 from, Vector3 to, std::uint32_t layerMask,
                                                    ParticleCollisionWorld world)>
      segmentCast;
  // Whether the world point lies inside the collider (3D or 2D, a trigger or not).
  std::function<bool(const Component& collider, Vector3 point)> contains;
};

class ParticleSystem : public Behaviour {
  HRX_OBJECT(ParticleSystem, Behaviour, "platform::ParticleSystem")

 public:
  static void Describe(Type<ParticleSystem>& type);

  static constexpr float kGravity = 9.81f;  // units a second squared, down the world's y
  // However many maxParticles asks for, a system holds no more than this.
  static constexpr std::int32_t kMostParticles = 100000;

  float duration = 1;  // seconds of one cycle
  bool loop = true;
  bool playOnAwake = true;
  // Moves on real time, so the particles keep moving while the game's time scale holds everything else.
  bool useUnscaledTime = false;
  float startDelay = 0;         // seconds before the first cycle
  Vector2 startLifetime{1, 1};  // seconds, drawn between x and y
  Vector2 startSpeed{5, 5};     // units a second
  Vector2 startSize{1, 1};      // world units across
  Vector2 startRotation{0, 0};  // degrees
  Color startColor = Color::White();
  Color endColor = Color::White();  // the colour at the end of a particle's life, times its start colour
  float endSize = 1;                // the size at the end of life, as a factor of the start size
  float gravityModifier = 0;
  float drag = 0;           // share of the speed lost per second
  float rateOverTime = 10;  // particles a second while emitting
  std::vector<ParticleBurst> bursts;
  std::int32_t maxParticles = 1000;
  ParticleShape shape = ParticleShape::kCone;
  float radius = 1;
  float angle = 25;  // degrees, the cone's half opening
  ParticleSpace simulationSpace = ParticleSpace::kLocal;
  std::uint32_t randomSeed = 0;  // 0: seeded from the shared random source at each play

  // The collision module: particles that meet a collider on their way bounce off it, keeping `bounce` of their
  // speed along its normal and losing `dampen` of the rest and `lifetimeLoss` of their lifetime (dying at nothing
  // left). With `sendCollisionMessages`, after each step the objects of the colliders met hear OnParticleCollision
  // with this system's object, and this system's object hears it once for each collider's object.
  bool collisionEnabled = false;
  ParticleCollisionWorld collisionWorld = ParticleCollisionWorld::k3D;
  std::uint32_t collidesWith = 0xffffffffu;  // layers
  float bounce = 1;
  float dampen = 0;
  float lifetimeLoss = 0;
  bool sendCollisionMessages = true;

  // The trigger module: the colliders whose volumes the particles are tested against each step (the first 32), and
  // what happens to particles inside one, outside all, entering one or leaving one. Any kCallback match raises
  // OnParticleTrigger on this system's object once after the step, where GetTriggerParticles hands out the matches.
  bool triggerEnabled = false;
  std::vector<Handle<Component>> triggerColliders;
  ParticleTriggerAction triggerInside = ParticleTriggerAction::kIgnore;
  ParticleTriggerAction triggerOutside = ParticleTriggerAction::kIgnore;
  ParticleTriggerAction triggerEnter = ParticleTriggerAction::kCallback;
  ParticleTriggerAction triggerExit = ParticleTriggerAction::kIgnore;

  static void SetPhysicsQueries(ParticlePhysicsQueries queries);
  static const ParticlePhysicsQueries& PhysicsQueries();
  // The collisions of the last step, in the order met.
  std::span<const ParticleCollisionEvent> CollisionEvents() const { return collisionEvents_; }
  // The collisions of the last step with one collider's object.
  std::vector<ParticleCollisionEvent> GetCollisionEvents(const SceneObject& other) const;
  // The particles of the last step that matched an event with kCallback, as they were after the step.
  std::span<const Particle> GetTriggerParticles(ParticleTriggerEvent event) const {
    return triggerParticles_[static_cast<std::size_t>(event)];
  }

  // Starts emitting from the beginning of a cycle (particles still alive stay); a playing system goes on.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStop behaviour = ParticleStop::kStopEmitting);
  // Removes every particle; emission is unchanged.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, playing or not (up to maxParticles).
  void Emit(int count);
  // Advances the system by `seconds` as the frame loop does (without children).
  void Simulate(float seconds);

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && !stopped_; }
  // Emitting, or with particles left (this system and its children).
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float Time() const { return time_; }
  std::span<const Particle> Particles() const { return particles_; }
  // A particle's colour and size at its age.
  Color ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;
  // The matrix from the simulation space to the world.
  Matrix4 SimulationToWorld() const;

 private:
  void OnEnable() override;
  void OnFrame() override;

  // The systems of this object and, with children, of its descendants.
  std::vector<ParticleSystem*> Family(bool withChildren) const;
  void EmitOne();
  void Restart();
  // How many more particles fit.
  int Room() const;

  // The collision and trigger modules, after the particles moved from `before` (simulation space).
  void Collide(std::vector<Vector3>& before);
  void TestTriggers();
  void SendMessages();

  std::vector<Particle> particles_;
  std::vector<ParticleCollisionEvent> collisionEvents_;
  std::vector<Particle> triggerParticles_[4];
  Random random_;
  float time_ = 0;  // seconds into the cycle, after the delay
  float delayLeft_ = 0;
  float emitDebt_ = 0;  // fractional particles owed to the rate
  bool playing_ = false;
  bool stopped_ = false;  // playing, but no longer emitting
};

// Draws the particles of the system on its object as quads facing the main camera, tinted by each particle's
// colour. The quads are a mesh of the renderer's own, rebuilt before drawing. Without a material it draws with an
// additive, soft round dot that needs no texture.
class ParticleSystemRenderer : public MeshRenderer {
  HRX_OBJECT(ParticleSystemRenderer, MeshRenderer, "platform::ParticleSystemRenderer")

 public:
  static void Describe(Type<ParticleSystemRenderer>& type);

  ParticleSystemRenderer();

  // Builds the quads now, facing the main camera (drawing does it by itself).
  void Rebuild();

 protected:
  Material* DefaultMaterial() const override;
};

}  // namespace platform
