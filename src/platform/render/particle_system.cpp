/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Each frame OnFrame runs
 * Simulate, which ages and moves the particles, applies collisions and triggers, emits new ones
 * and sends messages last. After the late frame a hook rebuilds the mesh of each visible renderer
 * from its system's particles. Collisions and triggers go through queries that a physics library
 * installs; without them those steps do nothing. The list of renderers and the default material
 * are shared by all systems.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/moments.h"

namespace platform {

HRX_REGISTER(ParticleSystem);
HRX_REGISTER(ParticleSystemRenderer);

namespace {

constexpr float kShortestCycle = 0.01f;  // seconds; a shorter duration would loop without end
constexpr int kMostCyclesAStep = 64;     // a long step past many cycles emits only the last ones
constexpr float kDegrees = 3.14159265f / 180;

// A soft round dot drawn from the quad's texture coordinates, tinted by the particle and added to what lies behind.
constexpr const char* kDotFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  vec2 d = vUv * 2.0 - 1.0;
  float fall = clamp(1.0 - dot(d, d), 0.0, 1.0);
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  fragColor = vec4(c.rgb, c.a * fall * fall);
}
)";

// A renderer with the mesh made for it. The entry outlives the renderer until RebuildAllParticles
// finds the handle empty and releases the mesh.
struct ParticleEntry {
  Handle<ParticleSystemRenderer> renderer;
  Handle<Mesh> mesh;
};

void RebuildAllParticles();

struct ParticleState {
  std::vector<ParticleEntry> renderers;
  Handle<Material> material;
  Delegate<void()> hook;

  // After every behaviour's late frame, before drawing.
  ParticleState() {
    hook = [] { RebuildAllParticles(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<ParticleState> g_particles;

// A value drawn from the range; a range end that is not a finite number counts as `fallback`.
float Draw(Random& random, Vector2 range, float fallback) {
  const float low = std::isfinite(range.x) ? range.x : fallback;
  const float high = std::isfinite(range.y) ? range.y : fallback;
  // Ends may come in either order: (5, 2) draws between 2 and 5. Equal ends take no random number,
  // so turning a constant into a range shifts every later draw of a seeded system.
  return low == high ? low : random.Range(std::min(low, high), std::max(low, high));
}

Vector3 UnitVector(Random& random) {
  // Uniform on the sphere: a height and an angle round it.
  const float y = random.Range(-1.0f, 1.0f);
  const float turn = random.Range(0.0f, 360.0f) * kDegrees;
  // The ring's radius at that height: y = 0.6 gives 0.8. The max keeps rounding from putting a
  // negative number under the root.
  const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
  return {ring * std::cos(turn), y, ring * std::sin(turn)};
}

Vector2 InDisc(Random& random) {
  // Area grows with the square of the radius, so the root spreads points evenly: a draw of 0.25
  // gives 0.5, and a quarter of the points fall in the inner half, which has a quarter of the
  // area.
  const float reach = std::sqrt(random.Value());
  const float turn = random.Range(0.0f, 360.0f) * kDegrees;
  return {reach * std::cos(turn), reach * std::sin(turn)};
}

struct Spawn {
  Vector3 position;
  Vector3 direction;
};

// A start point and direction in the emitter's own space.
Spawn SpawnOf(ParticleShape shape, float radius, float angle, Random& random) {
  switch (shape) {
    case ParticleShape::kPoint:
      return {Vector3(0), UnitVector(random)};
    case ParticleShape::kSphere:
    case ParticleShape::kHemisphere: {
      Vector3 direction = UnitVector(random);
      // Mirroring the lower half upwards keeps the spread even without drawing again.
      if (shape == ParticleShape::kHemisphere) direction.y = std::abs(direction.y);
      // The cube root does for volume what the square root does for the disc: a draw of 0.125
      // lands at half the radius.
      return {direction * (radius * std::cbrt(random.Value())), direction};
    }
    case ParticleShape::kCone: {
      const Vector2 at = InDisc(random);
      // One disc point sets both the start and the tilt, so a particle in the middle flies
      // straight along +z and one at the rim leans by the full angle. The limit of 89 degrees
      // keeps the tangent finite and positive.
      const float spread = std::tan(std::clamp(angle, 0.0f, 89.0f) * kDegrees);
      return {Vector3(at.x * radius, at.y * radius, 0), Normalized(Vector3(at.x * spread, at.y * spread, 1))};
    }
    case ParticleShape::kCircle: {
      const float turn = random.Range(0.0f, 360.0f) * kDegrees;
      const Vector3 out(std::cos(turn), 0, std::sin(turn));
      return {out * radius, out};
    }
  }
  return {Vector3(0), vec::kForward};
}

// One factor for both sides of a quad, so uneven scaling doesn't stretch the particles: (1, -3, 2)
// gives 3.
float LargestScale(const Transform& transform) {
  const Vector3 s = transform.LossyScale();
  return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

void Build(Mesh& mesh, const ParticleSystemRenderer& renderer) {
  // Cleared first, so that each early return below leaves an empty mesh and not last frame's
  // particles.
  mesh.Clear();
  const auto* system = renderer.GetComponent<ParticleSystem>();
  if (!system || system->ParticleCount() == 0) return;
  const Matrix4 toWorld = renderer.Transform().LocalToWorld();
  // Quads are laid out in world space and then brought into the renderer's own space. A scale of
  // zero has no inverse, which shows up as entries that are not finite.
  const Matrix4 toLocal = glm::inverse(toWorld);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(toLocal[c][r])) return;  // scaled to nothing
    }
  }
  Camera* camera = Camera::Main();
  const Vector3 right = camera ? camera->Transform().Right() : vec::kRight;
  const Vector3 up = camera ? camera->Transform().Up() : vec::kUp;
  const Vector3 forward = camera ? camera->Transform().Forward() : vec::kForward;
  const Matrix4 toWorldOfSimulation = system->SimulationToWorld();
  const float scale = LargestScale(system->Transform());
  // Normals point back at the viewer; normalised because the inverse matrix can change the length.
  const Vector3 facing = Normalized(MultiplyVector(toLocal, -forward));

  const std::size_t count = system->Particles().size();
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(count * 4);
  normals.reserve(count * 4);
  uvs.reserve(count * 4);
  colors.reserve(count * 4);
  triangles.reserve(count * 6);
  constexpr Vector2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  constexpr Vector2 kUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Particle& p : system->Particles()) {
    const Vector3 centre = MultiplyPoint(toWorldOfSimulation, p.position);
    const float half = system->SizeOf(p) * scale * 0.5f;
    const float turn = p.rotation * kDegrees;
    // Rolls the quad in the camera's plane: at 90 degrees `across` points up and `along` points
    // left.
    const Vector3 across = (right * std::cos(turn) + up * std::sin(turn)) * half;
    const Vector3 along = (up * std::cos(turn) - right * std::sin(turn)) * half;
    const Color32 color = ToColor32(system->ColorOf(p));
    // Four vertices a particle, so the third one starts at 8 and its triangles are 8, 11, 10 and
    // 8, 10, 9.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (int k = 0; k < 4; ++k) {
      vertices.push_back(MultiplyPoint(toLocal, centre + across * kCorners[k].x + along * kCorners[k].y));
      normals.push_back(facing);
      uvs.push_back(kUvs[k]);
      colors.push_back(color);
    }
    // Clockwise as the camera sees them: bottom left, top left, top right; bottom left, top right, bottom right.
    triangles.insert(triangles.end(), {first, first + 3, first + 2, first, first + 2, first + 1});
  }
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::move(normals));
  mesh.SetUvs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
}

void BuildOne(ParticleEntry& e, ParticleSystemRenderer& renderer) {
  Mesh* own = e.mesh.Get();
  if (!own) {
    own = &Mesh::Create("Particles");
    e.mesh = own;
  }
  // A copy made from a template names its source's mesh until it draws its own.
  renderer.mesh = own;
  Build(*own, renderer);
}

void RebuildAllParticles() {
  auto& s = *g_particles;
  // Dead entries go first, which lets the loop below use each renderer without a null check. A
  // renderer that isn't visible keeps its old mesh until it is seen again.
  std::erase_if(s.renderers, [](ParticleEntry& e) {
    if (e.renderer) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
  for (ParticleEntry& e : s.renderers) {
    ParticleSystemRenderer* renderer = e.renderer.Get();
    if (renderer->IsVisible()) BuildOne(e, *renderer);
  }
}

}  // namespace

void ParticleSystem::Describe(Type<ParticleSystem>& type) {
  type.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("collisionEnabled", &ParticleSystem::collisionEnabled)
      .Field("collisionWorld", &ParticleSystem::collisionWorld)
      .Field("collidesWith", &ParticleSystem::collidesWith)
      .Field("bounce", &ParticleSystem::bounce)
      .Field("dampen", &ParticleSystem::dampen)
      .Field("lifetimeLoss", &ParticleSystem::lifetimeLoss)
      .Field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
      .Field("triggerEnabled", &ParticleSystem::triggerEnabled)
      .Field("triggerColliders", &ParticleSystem::triggerColliders)
      .Field("triggerInside", &ParticleSystem::triggerInside)
      .Field("triggerOutside", &ParticleSystem::triggerOutside)
      .Field("triggerEnter", &ParticleSystem::triggerEnter)
      .Field("triggerExit", &ParticleSystem::triggerExit);
}

// This system comes first and is skipped among the children, so it appears once. The const_cast
// lets the const IsAlive share the list with the methods that change systems.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  std::vector<ParticleSystem*> family{const_cast<ParticleSystem*>(this)};
  for (ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>(true)) {
    if (child != this) family.push_back(child);
  }
  return family;
}

void ParticleSystem::Restart() {
  // A seed other than 0 replays the same random numbers on each restart; 0 takes a new seed from
  // the shared generator. Particles already in flight are kept.
  random_.Seed(randomSeed != 0 ? randomSeed : Random::Shared().NextU64());
  time_ = 0;
  delayLeft_ = std::max(0.0f, startDelay);
  emitDebt_ = 0;
  playing_ = true;
  stopped_ = false;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) {
    // A system that is still emitting is left alone, so calling Play again doesn't rewind it.
    if (!system->IsEmitting()) system->Restart();
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleStop behaviour) {
  for (ParticleSystem* system : Family(withChildren)) {
    system->stopped_ = true;
    if (behaviour == ParticleStop::kStopEmittingAndClear) system->particles_.clear();
    // With particles still in flight the system keeps playing; Simulate ends it once the last one
    // has died.
    if (system->particles_.empty()) system->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) system->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (const ParticleSystem* system : Family(withChildren)) {
    if (system->IsEmitting() || !system->particles_.empty()) return true;
  }
  return false;
}

int ParticleSystem::Room() const {
  const int most = std::clamp(maxParticles, 0, kMostParticles);
  // Lowering maxParticles below the current count gives 0, not a negative number; the surplus
  // particles live out their time.
  return std::max(0, most - static_cast<int>(particles_.size()));
}

void ParticleSystem::EmitOne() {
  if (Room() == 0) return;
  // The order of the draws, from here down to the speed, decides what a seed produces; moving one
  // changes every seeded effect.
  const Spawn spawn = SpawnOf(shape, std::isfinite(radius) ? radius : 0, std::isfinite(angle) ? angle : 0, random_);
  Particle p;
  // The floor keeps the lifetime above zero, since ColorOf and SizeOf divide by it.
  p.lifetime = std::max(Draw(random_, startLifetime, 1), 1e-3f);
  p.startSize = std::max(Draw(random_, startSize, 1), 0.0f);
  p.rotation = Draw(random_, startRotation, 0);
  p.startColor = startColor;
  const float speed = Draw(random_, startSpeed, 0);
  if (simulationSpace == ParticleSpace::kWorld) {
    p.position = Transform().TransformPoint(spawn.position);
    p.velocity = Transform().TransformDirection(spawn.direction) * speed;
  } else {
    p.position = spawn.position;
    p.velocity = spawn.direction * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, Room());
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
  if (!(seconds > 0)) return;  // a paused clock (or a bad step) freezes the particles
  // Gravity points down the world; a local simulation takes it into the object's turned space.
  Vector3 gravity(0, -kGravity * gravityModifier, 0);
  if (simulationSpace == ParticleSpace::kLocal) gravity = Rotate(glm::inverse(Transform().Rotation()), gravity);
  // Drag takes a share of the speed: drag 2 over 0.1 seconds keeps 0.8. Past a product of 1 the
  // particle stops instead of turning back.
  const float keep = std::max(0.0f, 1 - drag * seconds);
  // Runs before `before` is filled, because Collide matches start points to particles by position
  // in the list.
  std::erase_if(particles_, [&](Particle& p) {
    p.age += seconds;
    return p.age >= p.lifetime;
  });
  std::vector<Vector3> before;
  if (collisionEnabled) before.reserve(particles_.size());
  for (Particle& p : particles_) {
    if (collisionEnabled) before.push_back(p.position);
    // Velocity changes first and the new velocity moves the particle. Particles emitted further
    // down are not moved until the next step, so they first show at their start point.
    p.velocity = (p.velocity + gravity * seconds) * keep;
    p.position += p.velocity * seconds;
  }
  // Emptied even with the modules switched off, so that no events from an earlier step linger.
  collisionEvents_.clear();
  for (auto& list : triggerParticles_) list.clear();
  if (collisionEnabled) Collide(before);
  if (triggerEnabled) TestTriggers();

  float left = seconds;
  if (IsEmitting() && delayLeft_ > 0) {
    // The delay uses up only its part of the step: with 0.3 seconds to wait and a step of 0.5, the
    // last 0.2 still emit.
    const float waited = std::min(delayLeft_, left);
    delayLeft_ -= waited;
    left -= waited;
  }
  const float cycle = std::isfinite(duration) ? std::max(duration, kShortestCycle) : kShortestCycle;
  // Drops whole cycles but keeps one and the remainder: a cycle of 1 second and 100.25 seconds
  // left become 1.25. Keeping a full cycle lets a system that doesn't loop still reach its end.
  if (IsEmitting() && left > cycle * kMostCyclesAStep) left = std::fmod(left, cycle) + cycle;
  while (left > 0 && IsEmitting()) {
    // A piece never runs past the cycle's end: at 0.8 of a 1-second cycle, 0.5 seconds are split
    // into 0.2 and 0.3.
    const float step = std::min(left, cycle - time_);
    const float from = time_;
    const float to = time_ + step;
    const bool endsCycle = to >= cycle;
    for (const ParticleBurst& burst : bursts) {
      // The start of the piece counts and its end doesn't, so a burst on the border of two steps
      // fires once. The last piece includes its end, or a burst set exactly at the cycle's length
      // would be missed.
      if (burst.time >= from && (burst.time < to || (endsCycle && burst.time <= cycle))) Emit(burst.count);
    }
    // Fractions carry over between steps: a rate of 10 over 0.016 seconds adds 0.16, so a particle
    // comes out about every sixth or seventh step.
    emitDebt_ += std::max(0.0f, rateOverTime) * step;
    const auto room = static_cast<float>(Room());
    // Written as a negation so that NaN takes this branch as well; the cast to int in the other
    // one then sees only values below the room left.
    if (!(emitDebt_ < room)) {
      // Full (or a rate beyond counting): what does not fit is not owed later.
      Emit(static_cast<int>(room));
      emitDebt_ = 0;
    } else {
      const int owed = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(owed);
      Emit(owed);
    }
    time_ = to;
    left -= step;
    if (endsCycle) {
      if (loop) {
        time_ = 0;
      } else {
        time_ = cycle;
        stopped_ = true;
      }
    }
  }
  if (stopped_ && particles_.empty()) playing_ = false;
  SendMessages();
}

namespace {
// Wiring between libraries, set when the physics side loads, for the whole process (the queries hold no state).
ParticlePhysicsQueries& Queries() {
  // Built on first call, so the physics library can set it during static initialisation, whichever
  // source file is initialised first.
  static ParticlePhysicsQueries queries;
  return queries;
}
constexpr float kSurfaceGap = 1e-3f;  // how far a bounced particle is set off the surface
}  // namespace

void ParticleSystem::SetPhysicsQueries(ParticlePhysicsQueries queries) { Queries() = std::move(queries); }
const ParticlePhysicsQueries& ParticleSystem::PhysicsQueries() { return Queries(); }

void ParticleSystem::Collide(std::vector<Vector3>& before) {
  const ParticlePhysicsQueries& physics = Queries();
  if (!physics.segmentCast) return;
  const Matrix4 toWorld = SimulationToWorld();
  const Matrix4 toSimulation = glm::inverse(toWorld);
  // Normals are carried by the inverse transpose of the matrix that carries points. Points go by
  // the inverse of toWorld, which leaves its plain transpose; using toSimulation here would tilt
  // normals under uneven scale.
  const glm::mat3 normalToSimulation = glm::transpose(glm::mat3(toWorld));
  std::size_t index = 0;
  std::erase_if(particles_, [&](Particle& p) {
    // The cast runs in world space whatever the simulation space. `before` has to hold one entry
    // per particle, in list order.
    const Vector3 from = MultiplyPoint(toWorld, before[index++]);
    const Vector3 to = MultiplyPoint(toWorld, p.position);
    const auto hit = physics.segmentCast(from, to, collidesWith, collisionWorld);
    if (!hit || !hit->collider) return false;
    const Vector3 worldVelocity = MultiplyVector(toWorld, p.velocity);
    // The event records the velocity before the bounce, in world space.
    collisionEvents_.push_back({hit->point, hit->normal, worldVelocity, Handle<Component>(hit->collider)});
    Vector3 n = normalToSimulation * hit->normal;
    const float length = glm::length(n);
    n = length > 0 ? n / length : Vector3(0, 1, 0);
    const Vector3 along = n * glm::dot(p.velocity, n);
    // The part along the normal is turned round and scaled by bounce, the rest loses dampen. With
    // the normal up and both at 0.5, (3, -4, 0) becomes (1.5, 2, 0).
    p.velocity = ((p.velocity - along) * (1 - dampen) - along * bounce);
    p.position = MultiplyPoint(toSimulation, hit->point) + n * kSurfaceGap;
    // The loss is a share of the whole lifetime, not of what remains: 4 seconds with a loss of
    // 0.25 become 3, and a particle already 3 seconds old dies at once.
    p.lifetime -= p.lifetime * std::clamp(lifetimeLoss, 0.0f, 1.0f);
    return p.age >= p.lifetime;
  });
}

void ParticleSystem::TestTriggers() {
  const ParticlePhysicsQueries& physics = Queries();
  if (!physics.contains) return;
  const Matrix4 toWorld = SimulationToWorld();
  // insideTriggers has one bit per collider, so those past the first 32 are ignored. Bit i stands
  // for list position i, so reordering the list between steps mixes up enter and exit.
  const std::size_t colliders = std::min<std::size_t>(triggerColliders.size(), 32);
  const auto act = [&](ParticleTriggerAction action, ParticleTriggerEvent event, const Particle& p) {
    if (action == ParticleTriggerAction::kCallback) triggerParticles_[static_cast<std::size_t>(event)].push_back(p);
    return action == ParticleTriggerAction::kKill;
  };
  std::erase_if(particles_, [&](Particle& p) {
    const Vector3 at = MultiplyPoint(toWorld, p.position);
    std::uint32_t inside = 0;
    for (std::size_t i = 0; i < colliders; ++i) {
      const Component* collider = triggerColliders[i].Get();
      // A collider that has been destroyed counts as outside, so particles that were in it report
      // an exit.
      if (collider && physics.contains(*collider, at)) inside |= 1u << i;
    }
    // Going from colliders 0 and 1 (binary 011) to 1 and 2 (110) gives entered 100 and left 001.
    const std::uint32_t entered = inside & ~p.insideTriggers;
    const std::uint32_t left = p.insideTriggers & ~inside;
    p.insideTriggers = inside;
    bool kill = false;
    // `|=` evaluates each call even when the particle is already to be killed, so its callback
    // lists are still filled. A particle that enters is reported as inside in the same step too.
    if (entered) kill |= act(triggerEnter, ParticleTriggerEvent::kEnter, p);
    if (left) kill |= act(triggerExit, ParticleTriggerEvent::kExit, p);
    kill |= inside ? act(triggerInside, ParticleTriggerEvent::kInside, p)
                   : act(triggerOutside, ParticleTriggerEvent::kOutside, p);
    return kill;
  });
}

std::vector<ParticleCollisionEvent> ParticleSystem::GetCollisionEvents(const SceneObject& other) const {
  std::vector<ParticleCollisionEvent> out;
  for (const ParticleCollisionEvent& e : collisionEvents_) {
    // Compares object addresses; events whose collider has since been destroyed are skipped.
    if (const Component* c = e.collider.Get(); c && &c->Owner() == &other) out.push_back(e);
  }
  return out;
}

// The moments of the step, after the particles are settled: a call may change or destroy this system.
void ParticleSystem::SendMessages() {
  const bool triggered = std::any_of(std::begin(triggerParticles_), std::end(triggerParticles_),
                                     [](const std::vector<Particle>& list) { return !list.empty(); });
  // Gathered before the first message, as a handler may change collisionEvents_. Each object is
  // listed once, however many particles hit it.
  std::vector<Handle<SceneObject>> hitObjects;
  if (sendCollisionMessages) {
    for (const ParticleCollisionEvent& e : collisionEvents_) {
      const Component* c = e.collider.Get();
      if (!c) continue;
      Handle<SceneObject> object(&c->Owner());
      if (std::find(hitObjects.begin(), hitObjects.end(), object) == hitObjects.end()) hitObjects.push_back(object);
    }
  }
  if (hitObjects.empty() && !triggered) return;
  const Handle<SceneObject> self(&Owner());
  for (const auto& object : hitObjects) {
    // Handles are resolved again for each object and between the two messages, since any handler
    // may have destroyed either side. From the first message on only locals are used, not members.
    SceneObject* hit = object.Get();
    SceneObject* own = self.Get();
    if (!hit || !own) continue;
    RaiseMoment(*hit, "OnParticleCollision", [own](Behaviour& b) { b.OnParticleCollision(*own); });
    if (SceneObject* again = self.Get(); again && object) {
      RaiseMoment(*again, "OnParticleCollision", [hit](Behaviour& b) { b.OnParticleCollision(*hit); });
    }
  }
  if (triggered) {
    if (SceneObject* own = self.Get())
      RaiseMoment(*own, "OnParticleTrigger", [](Behaviour& b) { b.OnParticleTrigger(); });
  }
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
  const float t = particle.age / particle.lifetime;
  // endColor multiplies the start colour, so white with alpha 0 fades a particle out without
  // changing its tint.
  const Color end = endColor * particle.startColor;
  return Lerp(particle.startColor, end, t);
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
  // endSize is a factor, not a size: a start of 2 with endSize 0.5 is 1.5 halfway through and 1 at
  // the end.
  return particle.startSize * (1 + (endSize - 1) * t);
}

Matrix4 ParticleSystem::SimulationToWorld() const {
  return simulationSpace == ParticleSpace::kWorld ? Matrix4(1) : Transform().LocalToWorld();
}

void ParticleSystem::OnEnable() {
  if (!playOnAwake) return;
  // Enabling the object again starts from an empty system; with playOnAwake off, particles and
  // clock stay as they were.
  particles_.clear();
  Restart();
}

void ParticleSystem::OnFrame() {
  Simulate(useUnscaledTime ? platform::Time::UnscaledDelta() : platform::Time::Delta());
}

void ParticleSystemRenderer::Describe(Type<ParticleSystemRenderer>& type) {}

ParticleSystemRenderer::ParticleSystemRenderer() {
  // The entry has no mesh until BuildOne first needs one.
  g_particles->renderers.push_back({Handle<ParticleSystemRenderer>(this), {}});
}

// Builds at once, visible or not, without waiting for the late-frame hook.
void ParticleSystemRenderer::Rebuild() {
  for (ParticleEntry& e : g_particles->renderers) {
    if (e.renderer.Get() == this) BuildOne(e, *this);
  }
}

Material* ParticleSystemRenderer::DefaultMaterial() const {
  auto& s = *g_particles;
  // Shared by all renderers and made again if the material has gone. The shader is looked up by
  // name first, so it is registered only when missing. Additive blending gives the same sum in any
  // order, so Build's unsorted quads draw correctly with it.
  if (Material* m = s.material.Get()) return m;
  Shader* shader = Shader::Find("Particles/Additive");
  if (!shader) {
    shader = &Shader::Register("Particles/Additive", Shader::CommonVertexSource(), kDotFragment,
                               {BlendMode::kAdditive, CullMode::kOff, false, true, kTransparentQueue});
    shader->SetTag("RenderType", "Transparent");
  }
  Material& made = Material::Create(*shader, "Default-Particle");
  s.material = &made;
  return &made;
}

}  // namespace platform
