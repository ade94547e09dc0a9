/*
 * Keeps a band mesh up to date for each polyline in a shared list that the constructor adds to. A
 * late-frame hook first drops entries whose line is gone, then takes a snapshot of the inputs of
 * each visible line and rebuilds its mesh only when that snapshot differs from the last one built.
 * Setters therefore just change the stored points, colours and widths, and the next pass notices.
 * Rebuild goes through the same path but skips the comparison.
 */
#include "platform/render/polyline.h"

#include <optional>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/band_mesh.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Polyline);

namespace {

// Everything the mesh depends on, by value. An input left out of here could change without
// triggering a rebuild.
struct PolylineInputs {
  std::vector<Vector3> points;
  std::vector<Color> colors;
  std::vector<float> widths;
  float lineWidth = 0;
  bool closed = false;
  Matrix4 toWorld{1};

  friend bool operator==(const PolylineInputs&, const PolylineInputs&) = default;
};

struct PolylineEntry {
  Handle<Polyline> line;
  Handle<Mesh> mesh;
  // Empty until the first build, which makes that build happen whatever the inputs are.
  std::optional<PolylineInputs> built;
};

void RebuildChangedPolylines();

struct PolylineState {
  std::vector<PolylineEntry> lines;
  Handle<Material> material;
  Delegate<void()> hook;

  PolylineState() {
    hook = [] { RebuildChangedPolylines(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<PolylineState> g_polylines;

void Build(Mesh& mesh, const PolylineInputs& in) {
  const std::size_t count = in.points.size();
  // A band needs two points; with fewer, the old geometry is cleared so that it doesn't stay on
  // screen.
  if (count < 2) {
    mesh.Clear();
    return;
  }
  std::vector<BandPoint> band;
  band.reserve(count + 1);
  for (std::size_t k = 0; k < count; ++k) {
    // Dividing by the count leaves room for a ring's closing segment: four points get 0, 0.25, 0.5
    // and 0.75, and the repeated first point gets 1.
    const float u = static_cast<float>(k) / static_cast<float>(count);
    band.push_back({MultiplyPoint(in.toWorld, in.points[k]), in.lineWidth * in.widths[k], ToColor32(in.colors[k]), u});
  }
  // Two points marked closed still make an open band.
  const bool ring = in.closed && count >= 3;
  if (ring) {
    BandPoint first = band.front();
    first.u = 1;
    band.push_back(first);
  }
  // The band lies in the object's plane: it faces along the object's z axis.
  Vector3 forward = MultiplyVector(in.toWorld, Vector3(0, 0, 1));
  // A zero scale can collapse the axis to nothing, and normalising that would give NaNs.
  forward = Magnitude(forward) > 0 ? glm::normalize(forward) : Vector3(0, 0, 1);
  BuildBand(mesh, band, ring, forward, in.toWorld);
}

void BuildIfChanged(PolylineEntry& e, Polyline& line, bool force) {
  Mesh* own = e.mesh.Get();
  if (!own) {
    own = &Mesh::Create("Polyline");
    e.mesh = own;
  }
  line.mesh = own;
  PolylineInputs now{line.Points(), {}, {}, line.lineWidth, line.closed, line.Transform().LocalToWorld()};
  // The accessors fill in missing colours and widths, so both lists end up as long as the points,
  // as Build's indexing requires.
  for (int i = 0; i < line.PointCount(); ++i) {
    now.colors.push_back(line.PointColor(i));
    now.widths.push_back(line.PointWidth(i));
  }
  if (!force && e.built && *e.built == now) return;
  e.built = std::move(now);
  Build(*own, *e.built);
}

void RebuildChangedPolylines() {
  auto& s = *g_polylines;
  // Dead lines must go before the loop below, which uses each line pointer without a null check.
  std::erase_if(s.lines, [](PolylineEntry& e) {
    if (e.line) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
  for (PolylineEntry& e : s.lines) {
    Polyline* line = e.line.Get();
    // A hidden line keeps its old snapshot, so changes made meanwhile are picked up once it is
    // visible.
    if (line->IsVisible()) BuildIfChanged(e, *line, false);
  }
}

}  // namespace

void Polyline::Describe(Type<Polyline>& type) {
  type.Field("lineWidth", &Polyline::lineWidth)
      .Field("closed", &Polyline::closed)
      .Field("color", &Polyline::color)
      .Field("points", &Polyline::points_)
      .Field("colors", &Polyline::colors_)
      .Field("widths", &Polyline::widths_);
}

Polyline::Polyline() { g_polylines->lines.push_back({Handle<Polyline>(this), {}, std::nullopt}); }

void Polyline::Check(int index) const {
  if (index < 0 || index >= PointCount()) throw IndexError("polyline point index out of range");
}

void Polyline::AddPoint(Vector3 point) { AddPoint(point, color, 1); }

void Polyline::AddPoint(Vector3 point, Color pointColor, float width) {
  // Points read from a template may come without colours or widths; those take the defaults.
  colors_.resize(points_.size(), color);
  // Padding comes before the push so the new values land at the new point's index: with three
  // points and one width, two 1s are added and the new width becomes the fourth.
  widths_.resize(points_.size(), 1.0f);
  points_.push_back(point);
  colors_.push_back(pointColor);
  widths_.push_back(width);
}

Vector3 Polyline::Point(int index) const {
  Check(index);
  return points_[static_cast<std::size_t>(index)];
}

void Polyline::SetPoint(int index, Vector3 point) {
  Check(index);
  points_[static_cast<std::size_t>(index)] = point;
}

Color Polyline::PointColor(int index) const {
  Check(index);
  const auto i = static_cast<std::size_t>(index);
  return i < colors_.size() ? colors_[i] : color;
}

void Polyline::SetPointColor(int index, Color pointColor) {
  Check(index);
  colors_.resize(points_.size(), color);
  colors_[static_cast<std::size_t>(index)] = pointColor;
}

float Polyline::PointWidth(int index) const {
  Check(index);
  const auto i = static_cast<std::size_t>(index);
  return i < widths_.size() ? widths_[i] : 1.0f;
}

void Polyline::SetPointWidth(int index, float width) {
  Check(index);
  widths_.resize(points_.size(), 1.0f);
  widths_[static_cast<std::size_t>(index)] = width;
}

// Also replaces the default, so points added later without a colour take this one.
void Polyline::SetColor(Color pointColor) {
  colors_.assign(points_.size(), pointColor);
  color = pointColor;
}

void Polyline::ClearPoints() {
  points_.clear();
  colors_.clear();
  widths_.clear();
}

// Builds at once, even if the line is hidden or unchanged.
void Polyline::Rebuild() {
  for (PolylineEntry& e : g_polylines->lines) {
    if (e.line.Get() == this) BuildIfChanged(e, *this, true);
  }
}

Material* Polyline::DefaultMaterial() const {
  auto& s = *g_polylines;
  // One material serves all polylines without their own; it is made on first request and again if
  // the handle no longer resolves.
  if (Material* m = s.material.Get()) return m;
  Material& made = Material::Create(*Shader::Find("Unlit/Transparent"), "Default-Polyline");
  s.material = &made;
  return &made;
}

}  // namespace platform
