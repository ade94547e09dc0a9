/*
 * Builds and hit-tests the geometry of a UI element. BuildMesh has PopulateMesh write vertices and
 * indices into a VertexHelper, then passes the same helper through the mesh effects beside the
 * graphic, so an effect sees the result of those before it. The base shape is one quad over the
 * rect. HitTest works from the rect's corners, so mesh effects do not change what a point hits.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"

namespace platform {

HRX_REGISTER(Graphic);

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVertex(Vector3 position, Vector2 uv, Color32 color) {
  vertices_.push_back({position, uv, color});
}

void VertexHelper::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices_.insert(indices_.end(), {a, b, c});
}

// Indices start from the count of vertices already held, so quads can be appended to a part-filled
// helper: a second quad has base 4 and the triangles 4, 6, 5 and 4, 7, 6.
void VertexHelper::AddQuad(Rect p, Rect uv, Color32 color) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  AddVertex({p.x, p.y, 0}, {uv.x, uv.y}, color);
  AddVertex({p.xMax(), p.y, 0}, {uv.xMax(), uv.y}, color);
  AddVertex({p.xMax(), p.yMax(), 0}, {uv.xMax(), uv.yMax()}, color);
  AddVertex({p.x, p.yMax(), 0}, {uv.x, uv.yMax()}, color);
  AddTriangle(base, base + 2, base + 1);
  AddTriangle(base, base + 3, base + 2);
}

void Graphic::BuildMesh(VertexHelper& mesh) const {
  PopulateMesh(mesh);
  for (const auto& c : Owner().Components()) {
    if (c->IsDestroyed()) continue;
    auto* effect = dynamic_cast<const MeshEffect*>(c.get());
    if (!effect) continue;
    auto* b = dynamic_cast<const Behaviour*>(c.get());
    // An effect that is not a Behaviour has no enabled state to ask for and applies whenever it is
    // present.
    if (b && !b->IsActiveAndEnabled()) continue;
    effect->ModifyMesh(mesh, *this);
  }
}

void Graphic::Describe(Type<Graphic>& type) {
  type.Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("material", &Graphic::material);
}

UiRect* Graphic::RectTransform() const {
  platform::Transform& t = Transform();
  return t.IsUiRect() ? static_cast<UiRect*>(&t) : nullptr;
}

Material& Graphic::DrawMaterial() const {
  if (Material* m = material.Get()) return *m;
  return DefaultMaterials::Ui();
}

Color32 Graphic::VertexColor() const {
  Color c = color * tint;
  // Scales alpha alone: 0.5 halves it, and 1.5 counts as 1.
  c.a *= std::clamp(rendererAlpha, 0.0f, 1.0f);
  return ToColor32(c);
}

void Graphic::PopulateMesh(VertexHelper& mesh) const {
  const UiRect* rect = RectTransform();
  if (!rect) return;
  mesh.AddQuad(rect->LocalRect(), {0, 0, 1, 1}, VertexColor());
}

// The walk goes on to the root, so the outermost enabled canvas wins over nested ones; a disabled
// canvas is passed over.
Canvas* Graphic::GetCanvas() const {
  Canvas* found = nullptr;
  for (platform::Transform* t = &Transform(); t; t = t->Parent()) {
    if (auto* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) found = c;
  }
  return found;
}

bool Graphic::HitTest(Vector2 point, const Camera* camera) const {
  const UiRect* rect = RectTransform();
  if (!rect) return false;
  const Rect r = rect->LocalRect();
  const Matrix4 m = rect->LocalToWorld();
  const Vector3 local[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 world = MultiplyPoint(m, local[i]);
    const Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
    // One corner level with or behind the camera makes the whole graphic miss, since its
    // projection could not be compared with the others.
    if (camera && screen.z <= 0) return false;
    s[i] = {screen.x, screen.y};
  }
  // Inside a convex quad: on the same side of every edge (edges included).
  float sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector2 a = s[i];
    const Vector2 b = s[(i + 1) % 4];
    const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    if (cross == 0) continue;
    if (sign == 0) sign = cross;
    if ((cross > 0) != (sign > 0)) return false;
  }
  // The sign is still 0 when no edge gave a side, as with a rect shrunk to a point; then just the
  // first corner counts as a hit.
  return sign != 0 || (point == s[0]);
}

}  // namespace platform
