/*
 * Keeps a band mesh for each line renderer and rebuilds it when its inputs change. Every renderer
 * enters itself in a run-wide list on construction; a late-frame hook walks that list, drops
 * entries whose renderer is gone and compares each visible line with the inputs its mesh was last
 * built from. Build turns those inputs into world-space points with width and colour, and
 * BuildBand makes the mesh from them. Rebuild takes the same path at once, without the comparison.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/band_mesh.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(LineRenderer);

Color ColorGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // The first key at or after t ends the segment. With keys at 0.2 and 0.6, t = 0.3 gives f =
    // 0.25. Two keys at the same time make a hard step: the earlier colour holds at that time, the
    // later one just past it.
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
    return Lerp(keys[i - 1].color, keys[i].color, f);
  }
  return keys.back().color;
}

namespace {

// What a band was built from; a frame that finds any of it changed builds again.
struct LineInputs {
  std::vector<Vector3> positions;
  float startWidth = 0;
  float endWidth = 0;
  float widthMultiplier = 0;
  Color startColor;
  Color endColor;
  bool loop = false;
  ColorGradient gradient;
  bool useWorldSpace = false;
  Matrix4 toWorld{1};
  Vector3 forward{0, 0, 1};
};

// Must compare every field of LineInputs: one left out would let a change to it go undrawn. Floats
// are compared exactly, so the smallest movement counts. The object's place counts for world-space
// lines as well, since BuildBand is handed it either way.
bool Same(const LineInputs& built, const LineRenderer& line, const Matrix4& toWorld, Vector3 forward) {
  return built.startWidth == line.startWidth && built.endWidth == line.endWidth &&
         built.widthMultiplier == line.widthMultiplier && built.startColor == line.startColor &&
         built.endColor == line.endColor && built.loop == line.loop && built.useWorldSpace == line.useWorldSpace &&
         built.gradient == line.colorGradient && built.forward == forward && built.toWorld == toWorld &&
         built.positions == line.GetPositions();
}

// The handle to the line does not keep it alive; its going empty is what tells the late-frame pass
// to release the mesh. `built` is empty until the first build.
struct LineEntry {
  Handle<LineRenderer> line;
  Handle<Mesh> mesh;
  std::optional<LineInputs> built;
};

void RebuildChangedLines();

struct LineState {
  std::vector<LineEntry> lines;
  Handle<Material> material;
  Delegate<void()> hook;

  // After every behaviour's late frame, before drawing.
  LineState() {
    hook = [] { RebuildChangedLines(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<LineState> g_lines;

// The pointer leads into the list's vector, so it is good only until a line is added or entries
// are erased.
LineEntry* EntryOf(const LineRenderer& line) {
  for (LineEntry& e : g_lines->lines) {
    if (e.line.Get() == &line) return &e;
  }
  return nullptr;
}

void Build(Mesh& mesh, const LineInputs& in) {
  std::vector<Vector3> points;
  points.reserve(in.positions.size() + 1);
  for (const Vector3& p : in.positions) points.push_back(in.useWorldSpace ? p : MultiplyPoint(in.toWorld, p));
  // Tested before the first point is repeated, so a looping line of two positions stays open
  // instead of running back over itself.
  const bool closed = in.loop && points.size() >= 3;
  if (closed) points.push_back(points.front());
  const std::size_t count = points.size();
  if (count < 2) {
    mesh.Clear();
    return;
  }
  // A line that ends where it began, as the camera sees it, is joined there like a loop (no notch at the corner).
  const Vector3 gap = points.back() - points.front();
  // Takes out the part of the gap along the view direction, which must be of unit length for this.
  // Ends at (1, 2, 0) and (1, 2, 5) seen along (0, 0, 1) leave no gap, so the line is joined
  // although its ends differ in depth.
  const bool wraps = closed || (count >= 3 && Magnitude(gap - in.forward * Dot(gap, in.forward)) < 1e-4f);
  std::vector<BandPoint> band;
  band.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // Goes by index, not distance, and count is at least 2 here, so the divisor is never zero. A
    // closed triangle has 4 points, at 0, 1/3, 2/3 and 1, so its first corner comes up with both
    // the start and the end values.
    const float t = static_cast<float>(k) / static_cast<float>(count - 1);
    const float width = (in.startWidth + (in.endWidth - in.startWidth) * t) * in.widthMultiplier;
    const Color color = in.gradient.keys.empty() ? Lerp(in.startColor, in.endColor, t) : in.gradient.Evaluate(t);
    band.push_back({points[k], width, ToColor32(color), t});
  }
  BuildBand(mesh, band, wraps, in.forward, in.toWorld);
}

void BuildIfChanged(LineEntry& e, LineRenderer& line, Vector3 forward, bool force) {
  Mesh* own = e.mesh.Get();
  if (!own) {
    own = &Mesh::Create("Line");
    e.mesh = own;
  }
  // A copy made from a template names its source's mesh until it draws its own.
  line.mesh = own;
  const Matrix4 toWorld = line.Transform().LocalToWorld();
  if (!force && e.built && Same(*e.built, line, toWorld, forward)) return;
  // Build reads this snapshot and not the line, so what is remembered is exactly what the mesh was
  // made from.
  e.built = LineInputs{line.GetPositions(), line.startWidth, line.endWidth, line.widthMultiplier,
                       line.startColor,     line.endColor,   line.loop,     line.colorGradient,
                       line.useWorldSpace,  toWorld,         forward};
  Build(*own, *e.built);
}

void RebuildChangedLines() {
  auto& s = *g_lines;
  // Done before the loop below, which uses each line's pointer without testing it.
  std::erase_if(s.lines, [](LineEntry& e) {
    if (e.line) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
  const Vector3 forward = BandViewForward();
  for (LineEntry& e : s.lines) {
    LineRenderer* line = e.line.Get();
    // A hidden line keeps its old snapshot, so changes made meanwhile are found once it is visible
    // again.
    if (line->IsVisible()) BuildIfChanged(e, *line, forward, false);
  }
}

}  // namespace

void LineRenderer::Describe(Type<LineRenderer>& type) {
  type.Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("positions", &LineRenderer::positions_)
      .Property("positionCount", &LineRenderer::PositionCount, &LineRenderer::SetPositionCount)
      .Method("SetPosition",
              [](LineRenderer& self, std::span<const Value> args) {
                // Guards the reads of args; the index itself is checked by SetPosition, which
                // raises the same error type.
                if (args.size() < 2) throw IndexError("SetPosition takes an index and a position");
                self.SetPosition(static_cast<int>(args[0].As<std::int64_t>()), args[1].As<Vector3>());
                return Value();
              })
      .Method("GetPosition", [](LineRenderer& self, std::span<const Value> args) {
        if (args.empty()) throw IndexError("GetPosition takes an index");
        return Value(self.GetPosition(static_cast<int>(args[0].As<std::int64_t>())));
      });
}

LineRenderer::LineRenderer() { g_lines->lines.push_back({Handle<LineRenderer>(this), {}, std::nullopt}); }

// A negative count empties the line, and a smaller one drops positions from the end.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) throw IndexError("line position index out of range");
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount()) throw IndexError("line position index out of range");
  positions_[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::Rebuild() {
  // The snapshot is renewed too, so the late-frame pass does not build again unless something
  // changes after this.
  if (LineEntry* e = EntryOf(*this)) BuildIfChanged(*e, *this, BandViewForward(), true);
}

Material* LineRenderer::DefaultMaterial() const {
  auto& s = *g_lines;
  // One material serves all lines without their own, so changing it changes every one of them.
  if (Material* m = s.material.Get()) return m;
  Material& made = Material::Create(*Shader::Find("Unlit/Transparent"), "Default-Line");
  s.material = &made;
  return &made;
}

}  // namespace platform
