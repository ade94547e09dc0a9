/*
 * Keeps a list of the run's trails and, in the late-frame hook, turns the recorded positions of
 * the visible ones into band meshes. A trail enters the list in its constructor, and the first to
 * do so also makes the shared state that adds the hook. The rebuild drops entries whose trail is
 * gone, then calls Record and Build on each visible trail. Record has to run first, so that the
 * band is laid over this frame's positions.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/band_mesh.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(TrailRenderer);

// A friend of TrailRenderer, so that Build, a free function, can read the private points_.
struct TrailAccess {
  static std::vector<TrailRenderer::Point>& Points(TrailRenderer& trail) { return trail.points_; }
};

namespace {

struct TrailEntry {
  Handle<TrailRenderer> trail;
  Handle<Mesh> mesh;
};

void RebuildAllTrails();

struct TrailState {
  std::vector<TrailEntry> trails;
  Handle<Material> material;
  Delegate<void()> hook;

  // After every behaviour's late frame, so the positions of the frame are final, and before drawing.
  TrailState() {
    hook = [] { RebuildAllTrails(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<TrailState> g_trails;

// The band from the object (age 0) back to the oldest position, each point's width and colour by its age.
void Build(Mesh& mesh, TrailRenderer& trail) {
  const std::vector<TrailRenderer::Point>& points = TrailAccess::Points(trail);
  const double now = Time::SinceStart();
  // Keeps the division below finite when `time` is 0. With time 5, a point 2 seconds old gets t =
  // 0.4, which for widths 1 to 0 and a multiplier of 1 gives a width of 0.6.
  const float life = std::max(trail.time, 1e-4f);
  std::vector<BandPoint> band;
  band.reserve(points.size() + 1);
  const auto add = [&](Vector3 at, double born) {
    const float t = std::clamp(static_cast<float>((now - born) / life), 0.0f, 1.0f);
    const float width = (trail.startWidth + (trail.endWidth - trail.startWidth) * t) * trail.widthMultiplier;
    band.push_back({at, width, ToColor32(Lerp(trail.startColor, trail.endColor, t)), t});
  };
  const Vector3 head = trail.Transform().Position();
  // Record skips short moves, so the object's own place closes the gap here, unless Record has
  // just stored that same place. With emitting off, the band ends at the last recorded position.
  if (trail.emitting && (points.empty() || points.back().position != head)) add(head, now);
  for (auto it = points.rbegin(); it != points.rend(); ++it) add(it->position, it->born);
  BuildBand(mesh, band, false, BandViewForward(), trail.Transform().LocalToWorld());
}

void RebuildAllTrails() {
  auto& s = *g_trails;
  std::erase_if(s.trails, [](TrailEntry& e) {
    if (e.trail) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
  for (TrailEntry& e : s.trails) {
    TrailRenderer* trail = e.trail.Get();
    // A hidden trail records nothing and keeps its old points; Record drops the aged ones once it
    // is visible again.
    if (!trail->IsVisible()) continue;
    trail->Record();
    Mesh* own = e.mesh.Get();
    if (!own) {
      own = &Mesh::Create("Trail");
      e.mesh = own;
    }
    // A copy made from a template names its source's mesh until it draws its own.
    trail->mesh = own;
    Build(*own, *trail);
  }
}

}  // namespace

void TrailRenderer::Describe(Type<TrailRenderer>& type) {
  type.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting);
}

TrailRenderer::TrailRenderer() { g_trails->trails.push_back({Handle<TrailRenderer>(this), {}}); }

// The mesh keeps its old band until the next rebuild.
void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) throw IndexError("trail position index out of range");
  return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::Record() {
  const double now = Time::SinceStart();
  // A time that is not a number keeps nothing.
  std::erase_if(points_, [&](const Point& p) { return !(now - p.born <= time); });
  // Ageing comes before this test, so a trail that stopped emitting still shrinks.
  if (!emitting) return;
  const Vector3 at = Transform().Position();
  // A minVertexDistance of 0 stores a point on every call, even at rest.
  if (points_.empty() || !(Magnitude(at - points_.back().position) < minVertexDistance)) points_.push_back({at, now});
  // Past the limit the oldest positions go, as they lie at the front.
  if (points_.size() > static_cast<std::size_t>(kMostPositions)) {
    points_.erase(points_.begin(), points_.end() - kMostPositions);
  }
}

Material* TrailRenderer::DefaultMaterial() const {
  auto& s = *g_trails;
  if (Material* m = s.material.Get()) return m;
  Material& made = Material::Create(*Shader::Find("Unlit/Transparent"), "Default-Trail");
  s.material = &made;
  return &made;
}

}  // namespace platform
