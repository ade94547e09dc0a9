#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(LineRenderer);

namespace {

// A mitred corner is at most this many times wider than the band; sharper turns are cut short.
constexpr float kMaxMiter = 3;

// What a band was built from; a frame that finds any of it changed builds again.
struct Inputs {
  std::vector<Vector3> positions;
  float startWidth = 0;
  float endWidth = 0;
  float widthMultiplier = 0;
  Color startColor;
  Color endColor;
  bool loop = false;
  bool useWorldSpace = false;
  Matrix4 toWorld{1};
  Vector3 forward{0, 0, 1};
};

bool Same(const Inputs& built, const LineRenderer& line, const Matrix4& toWorld, Vector3 forward) {
  return built.startWidth == line.startWidth && built.endWidth == line.endWidth &&
         built.widthMultiplier == line.widthMultiplier && built.startColor == line.startColor &&
         built.endColor == line.endColor && built.loop == line.loop && built.useWorldSpace == line.useWorldSpace &&
         built.forward == forward && built.toWorld == toWorld && built.positions == line.GetPositions();
}

struct Entry {
  Handle<LineRenderer> line;
  Handle<Mesh> mesh;
  std::optional<Inputs> built;
};

void RebuildChanged();

struct LineState {
  std::vector<Entry> lines;
  Handle<Material> material;
  Delegate<void()> hook;

  // After every behaviour's late frame, before drawing.
  LineState() {
    hook = [] { RebuildChanged(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<LineState> g_lines;

Entry* EntryOf(const LineRenderer& line) {
  for (Entry& e : g_lines->lines) {
    if (e.line.Get() == &line) return &e;
  }
  return nullptr;
}

Vector3 ViewForward() {
  Camera* camera = Camera::Main();
  return camera ? camera->Transform().Forward() : Vector3(0, 0, 1);
}

Vector3 Normalized(Vector3 v) {
  const float length = Magnitude(v);
  return length > 1e-6f ? v / length : Vector3(0);
}

// The unit vector across a segment of direction `along`, in the plane that faces the camera; zero when the segment
// has no length or runs along the view.
Vector3 Across(Vector3 along, Vector3 forward) { return Normalized(Cross(forward, along)); }

// Any direction across the view, for a band whose segments give none.
Vector3 AnyAcross(Vector3 forward) {
  const Vector3 side = Across(Vector3(0, 1, 0), forward);
  return side == Vector3(0) ? Across(Vector3(1, 0, 0), forward) : side;
}

Color32 Mix(Color a, Color b, float t) { return ToColor32(Lerp(a, b, t)); }

void Build(Mesh& mesh, const Inputs& in) {
  mesh.Clear();
  std::vector<Vector3> points;
  points.reserve(in.positions.size() + 1);
  for (const Vector3& p : in.positions) points.push_back(in.useWorldSpace ? p : MultiplyPoint(in.toWorld, p));
  const bool closed = in.loop && points.size() >= 3;
  if (closed) points.push_back(points.front());
  const std::size_t count = points.size();
  if (count < 2) return;
  // A line that ends where it began, as the camera sees it, is joined there like a loop (no notch at the corner).
  const Vector3 gap = points.back() - points.front();
  const bool wraps = closed || (count >= 3 && Magnitude(gap - in.forward * Dot(gap, in.forward)) < 1e-4f);
  const Matrix4 toLocal = glm::inverse(in.toWorld);
  // An object scaled to nothing has no space to put the band in.
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(toLocal[c][r])) return;
    }
  }

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  vertices.reserve(count * 2);
  const Vector3 facing = -in.forward;
  for (std::size_t k = 0; k < count; ++k) {
    // The segments before and after the point; a closed line wraps round its first point.
    Vector3 before(0);
    Vector3 after(0);
    if (k > 0) {
      before = Across(points[k] - points[k - 1], in.forward);
    } else if (wraps) {
      before = Across(points[0] - points[count - 2], in.forward);
    }
    if (k + 1 < count) {
      after = Across(points[k + 1] - points[k], in.forward);
    } else if (wraps) {
      after = Across(points[1] - points[0], in.forward);
    }
    if (before == Vector3(0)) before = after;
    if (after == Vector3(0)) after = before;
    Vector3 side = Normalized(before + after);
    float miter = 1;
    if (side == Vector3(0)) {
      side = after == Vector3(0) ? AnyAcross(in.forward) : after;  // a turn right back, or no segments at all
    } else {
      miter = std::min(1 / std::max(Dot(side, after), 1e-6f), kMaxMiter);
    }
    const float t = static_cast<float>(k) / static_cast<float>(count - 1);
    const float width = (in.startWidth + (in.endWidth - in.startWidth) * t) * in.widthMultiplier;
    const Vector3 offset = side * (width * 0.5f * miter);
    const Color32 color = Mix(in.startColor, in.endColor, t);
    for (const float sign : {1.0f, -1.0f}) {
      vertices.push_back(MultiplyPoint(toLocal, points[k] + offset * sign));
      normals.push_back(Normalized(MultiplyVector(toLocal, facing)));
      uvs.emplace_back(t, sign > 0 ? 0.0f : 1.0f);
      colors.push_back(color);
    }
  }

  // Two triangles a segment, each wound to face the camera (clockwise on the screen).
  std::vector<std::uint32_t> triangles;
  triangles.reserve((count - 1) * 6);
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto world = [&](std::uint32_t i) { return MultiplyPoint(in.toWorld, vertices[i]); };
    const bool facesAway = Dot(Cross(world(b) - world(a), world(c) - world(a)), in.forward) > 0;
    triangles.insert(triangles.end(), {a, facesAway ? c : b, facesAway ? b : c});
  };
  for (std::uint32_t k = 0; k + 1 < count; ++k) {
    const std::uint32_t left = 2 * k;
    add(left, left + 2, left + 1);
    add(left + 1, left + 2, left + 3);
  }
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::move(normals));
  mesh.SetUvs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
}

void BuildIfChanged(Entry& e, LineRenderer& line, Vector3 forward, bool force) {
  Mesh* own = e.mesh.Get();
  if (!own) {
    own = &Mesh::Create("Line");
    e.mesh = own;
  }
  // A copy made from a template names its source's mesh until it draws its own.
  line.mesh = own;
  const Matrix4 toWorld = line.Transform().LocalToWorld();
  if (!force && e.built && Same(*e.built, line, toWorld, forward)) return;
  e.built = Inputs{line.GetPositions(), line.startWidth, line.endWidth,    line.widthMultiplier, line.startColor,
                   line.endColor,       line.loop,       line.useWorldSpace, toWorld,              forward};
  Build(*own, *e.built);
}

void RebuildChanged() {
  auto& s = *g_lines;
  std::erase_if(s.lines, [](Entry& e) {
    if (e.line) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
  const Vector3 forward = ViewForward();
  for (Entry& e : s.lines) {
    LineRenderer* line = e.line.Get();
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
  if (Entry* e = EntryOf(*this)) BuildIfChanged(*e, *this, ViewForward(), true);
}

Material* LineRenderer::DefaultMaterial() const {
  auto& s = *g_lines;
  if (Material* m = s.material.Get()) return m;
  Material& made = Material::Create(*Shader::Find("Unlit/Transparent"), "Default-Line");
  s.material = &made;
  return &made;
}

}  // namespace platform
