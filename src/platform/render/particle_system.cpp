#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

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

struct Entry {
  Handle<ParticleSystemRenderer> renderer;
  Handle<Mesh> mesh;
};

void RebuildAll();

struct ParticleState {
  std::vector<Entry> renderers;
  Handle<Material> material;
  Delegate<void()> hook;

  // After every behaviour's late frame, before drawing.
  ParticleState() {
    hook = [] { RebuildAll(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<ParticleState> g_particles;

float Draw(Random& random, Vector2 range) { return range.x == range.y ? range.x : random.Range(range.x, range.y); }

Vector3 UnitVector(Random& random) {
  // Uniform on the sphere: a height and an angle round it.
  const float y = random.Range(-1.0f, 1.0f);
  const float turn = random.Range(0.0f, 360.0f) * kDegrees;
  const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
  return {ring * std::cos(turn), y, ring * std::sin(turn)};
}

Vector2 InDisc(Random& random) {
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
      if (shape == ParticleShape::kHemisphere) direction.y = std::abs(direction.y);
      return {direction * (radius * std::cbrt(random.Value())), direction};
    }
    case ParticleShape::kCone: {
      const Vector2 at = InDisc(random);
      const float spread = std::tan(std::clamp(angle, 0.0f, 89.0f) * kDegrees);
      return {Vector3(at.x * radius, at.y * radius, 0),
              Normalized(Vector3(at.x * spread, at.y * spread, 1))};
    }
    case ParticleShape::kCircle: {
      const float turn = random.Range(0.0f, 360.0f) * kDegrees;
      const Vector3 out(std::cos(turn), 0, std::sin(turn));
      return {out * radius, out};
    }
  }
  return {Vector3(0), vec::kForward};
}

float LargestScale(const Transform& transform) {
  const Vector3 s = transform.LossyScale();
  return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

void Build(Mesh& mesh, const ParticleSystemRenderer& renderer) {
  mesh.Clear();
  const auto* system = renderer.GetComponent<ParticleSystem>();
  if (!system || system->ParticleCount() == 0) return;
  const Matrix4 toWorld = renderer.Transform().LocalToWorld();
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
    const Vector3 across = (right * std::cos(turn) + up * std::sin(turn)) * half;
    const Vector3 along = (up * std::cos(turn) - right * std::sin(turn)) * half;
    const Color32 color = ToColor32(system->ColorOf(p));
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

void BuildOne(Entry& e, ParticleSystemRenderer& renderer) {
  Mesh* own = e.mesh.Get();
  if (!own) {
    own = &Mesh::Create("Particles");
    e.mesh = own;
  }
  // A copy made from a template names its source's mesh until it draws its own.
  renderer.mesh = own;
  Build(*own, renderer);
}

void RebuildAll() {
  auto& s = *g_particles;
  std::erase_if(s.renderers, [](Entry& e) {
    if (e.renderer) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
  for (Entry& e : s.renderers) {
    ParticleSystemRenderer* renderer = e.renderer.Get();
    if (renderer->IsVisible()) BuildOne(e, *renderer);
  }
}

}  // namespace

void ParticleSystem::Describe(Type<ParticleSystem>& type) {
  type.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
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
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  std::vector<ParticleSystem*> family{const_cast<ParticleSystem*>(this)};
  for (ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>(true)) {
    if (child != this) family.push_back(child);
  }
  return family;
}

void ParticleSystem::Restart() {
  random_.Seed(randomSeed != 0 ? randomSeed : Random::Shared().NextU64());
  time_ = 0;
  delayLeft_ = std::max(0.0f, startDelay);
  emitDebt_ = 0;
  playing_ = true;
  stopped_ = false;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) {
    if (!system->IsEmitting()) system->Restart();
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleStop behaviour) {
  for (ParticleSystem* system : Family(withChildren)) {
    system->stopped_ = true;
    if (behaviour == ParticleStop::kStopEmittingAndClear) system->particles_.clear();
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

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  const Spawn spawn = SpawnOf(shape, radius, angle, random_);
  Particle p;
  p.lifetime = std::max(Draw(random_, startLifetime), 1e-3f);
  p.startSize = std::max(Draw(random_, startSize), 0.0f);
  p.rotation = Draw(random_, startRotation);
  p.startColor = startColor;
  const float speed = Draw(random_, startSpeed);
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
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
  if (!(seconds > 0)) return;  // a paused clock (or a bad step) freezes the particles
  // Gravity points down the world; a local simulation takes it into the object's turned space.
  Vector3 gravity(0, -kGravity * gravityModifier, 0);
  if (simulationSpace == ParticleSpace::kLocal) gravity = Rotate(glm::inverse(Transform().Rotation()), gravity);
  const float keep = std::max(0.0f, 1 - drag * seconds);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += seconds;
    if (p.age >= p.lifetime) return true;
    p.velocity = (p.velocity + gravity * seconds) * keep;
    p.position += p.velocity * seconds;
    return false;
  });

  float left = seconds;
  if (IsEmitting() && delayLeft_ > 0) {
    const float waited = std::min(delayLeft_, left);
    delayLeft_ -= waited;
    left -= waited;
  }
  const float cycle = std::max(duration, kShortestCycle);
  if (IsEmitting() && left > cycle * kMostCyclesAStep) left = std::fmod(left, cycle) + cycle;
  while (left > 0 && IsEmitting()) {
    const float step = std::min(left, cycle - time_);
    const float from = time_;
    const float to = time_ + step;
    const bool endsCycle = to >= cycle;
    for (const ParticleBurst& burst : bursts) {
      if (burst.time >= from && (burst.time < to || (endsCycle && burst.time <= cycle))) Emit(burst.count);
    }
    emitDebt_ += std::max(0.0f, rateOverTime) * step;
    const int owed = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(owed);
    Emit(owed);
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
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
  const float t = particle.age / particle.lifetime;
  const Color end = endColor * particle.startColor;
  return Lerp(particle.startColor, end, t);
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
  return particle.startSize * (1 + (endSize - 1) * t);
}

Matrix4 ParticleSystem::SimulationToWorld() const {
  return simulationSpace == ParticleSpace::kWorld ? Matrix4(1) : Transform().LocalToWorld();
}

void ParticleSystem::OnEnable() {
  if (!playOnAwake) return;
  particles_.clear();
  Restart();
}

void ParticleSystem::OnFrame() { Simulate(platform::Time::Delta()); }

void ParticleSystemRenderer::Describe(Type<ParticleSystemRenderer>& type) {}

ParticleSystemRenderer::ParticleSystemRenderer() { g_particles->renderers.push_back({Handle<ParticleSystemRenderer>(this), {}}); }

void ParticleSystemRenderer::Rebuild() {
  for (Entry& e : g_particles->renderers) {
    if (e.renderer.Get() == this) BuildOne(e, *this);
  }
}

Material* ParticleSystemRenderer::DefaultMaterial() const {
  auto& s = *g_particles;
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
